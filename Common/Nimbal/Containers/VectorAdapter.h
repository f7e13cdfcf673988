#pragma once
// A list of A seen as a list of B: each element goes through the converter,
// by default TIdentityConverter (an A seen as its base B). The adapter may show
// a window of the source: `count` elements from `first` (count < 0: all the
// rest). The source is borrowed and must outlive the adapter.
//
// A converter offers `static B& Convert(A&)` and `static const B& Convert(const A&)`
// (a read-only adapter needs only the second).

#include "Nimbal/Containers/Vector.h"

namespace Nimbal {
namespace Containers {

template <class A, class B>
struct TIdentityConverter {
  static B& Convert(A& item) { return item; }
  static const B& Convert(const A& item) { return item; }
};

template <class A, class B, class VA = IConstVector<A>, class Converter = TIdentityConverter<A, B>>
class TConstVectorAdapter : public IConstVector<B> {
public:
  explicit TConstVectorAdapter(const VA* source, int first = 0, int count = -1)
      : m_source(source), m_first(first), m_count(count) {}
  ~TConstVectorAdapter() override {}

  int GetCount() const override {
    if (m_count >= 0) return m_count;
    const int rest = m_source->GetCount() - m_first;
    return rest > 0 ? rest : 0;
  }
  const B& GetAt(int index) const override { return Converter::Convert(m_source->GetAt(m_first + index)); }

private:
  const VA* m_source;
  int m_first;
  int m_count;
};

template <class A, class B, class VA = IVector<A>, class Converter = TIdentityConverter<A, B>>
class TVectorAdapter : public IVector<B> {
public:
  explicit TVectorAdapter(VA* source, int first = 0, int count = -1)
      : m_source(source), m_first(first), m_count(count) {}
  ~TVectorAdapter() override {}

  int GetCount() const override {
    if (m_count >= 0) return m_count;
    const int rest = m_source->GetCount() - m_first;
    return rest > 0 ? rest : 0;
  }
  const B& GetAt(int index) const override {
    const VA* source = m_source;
    return Converter::Convert(source->GetAt(m_first + index));
  }
  B& GetAt(int index) override { return Converter::Convert(m_source->GetAt(m_first + index)); }

private:
  VA* m_source;
  int m_first;
  int m_count;
};

}  // namespace Containers
}  // namespace Nimbal
