#pragma once
// Magnitude of what a chain of crossovers gives back once its bands are added
// up again, each band scaled by its own gain curve, as a function of a
// frequency in Hz. With c crossovers, each a low-pass A applied twice and an
// all-pass C with A's poles, and complex responses on the unit circle:
//
//   low part  L_j = A_j · A_j          high part  H_j = C_j − L_j
//   band b < c:  L_b · H_0 ··· H_(b−1)        band c:  H_0 ··· H_(c−1)
//   sum = g_0 · band 0;  sum = C_b · sum + g_b · band b  (0 < b < c);  sum = sum + g_c · band c
//   result |sum|
//
// which is the summation the band splitter plays, step for step, for
// crossovers in any order (ties included): every band reaches the sum through
// every crossover below it. With every gain 1 the sum is the cascade of the
// all-passes, 1 everywhere. Each crossover is held and evaluated once, so a
// total costs (and records, see DescribeShape) in proportion to the number of
// crossovers. Above half the sample rate it is 0 once a crossover is in use.
//
// The members are the band gains g_b (null: a silent band), evaluated at the
// frequency as plain factors; members beyond c + 1 are not read. The
// crossovers' coefficients are values of this object, in room made at
// construction: taking new ones and copying into a clone of the same room
// allocate nothing.
//
// Stored form: the aggregate's "functions", then data "crossovers" (the
// values DescribeShape records, native byte order).

#include <memory>

#include "Nimbal/Math/FunctionsAggregate.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

template <class T>
class TFiltersCascade;

class CCrossoverSumResponse : public Math::TNFunctionsAggregate<Math::IFunction> {
public:
  // The most crossovers, and sections per cascade, that a stored or recorded
  // object may ask room for.
  static constexpr int kMaxRoom = 256;

  static const char* GetStaticClassId();

  // Room for `crossovers` crossovers of up to `sections` second-order sections
  // per cascade (each held within 0 … kMaxRoom); no crossover in use, no member.
  // Made by its factory: no room.  [main]
  explicit CCrossoverSumResponse(int crossovers = 0, int sections = 0, bool owned = false);
  // The same room and values; owns clones of the source's members.  [any] but not [audio]
  CCrossoverSumResponse(const CCrossoverSumResponse& other);
  CCrossoverSumResponse& operator=(const CCrossoverSumResponse&) = delete;
  ~CCrossoverSumResponse() override;

  // Crossover j takes the coefficients of its low-pass A and all-pass C (as
  // many sections as there is room for); outside the room nothing changes.  [audio]
  void SetCrossover(int crossover, const TFiltersCascade<float>& lowPass, const TFiltersCascade<float>& allPass);
  // How many crossovers are in use, held within the room.  [audio]
  void SetActiveCrossovers(int count);
  // 1 / rate; a rate of 0 keeps the previous one.  [audio]
  void SetSampleRate(double sampleRate);
  // Every active crossover of a crossover bank (any bank with
  // GetActiveCrossoverCount and GetCrossover(j).GetLowPassA() / GetAllPassC()).  [audio]
  template <class Bank>
  void TakeCrossovers(const Bank& bank, double sampleRate) {
    const int active = bank.GetActiveCrossoverCount();
    for (int j = 0; j < active && j < m_crossoverRoom; ++j) {
      SetCrossover(j, bank.GetCrossover(j).GetLowPassA(), bank.GetCrossover(j).GetAllPassC());
    }
    SetActiveCrossovers(active);
    SetSampleRate(sampleRate);
  }

  int GetActiveCrossovers() const { return m_active; }     // [any]
  int GetCrossoverRoom() const { return m_crossoverRoom; }  // [any]
  int GetSectionRoom() const { return m_sectionRoom; }      // [any]

  const char* GetTypeId() const override;  // [any]
  float Evaluate(float x) const override;  // [any]
  Math::IFunction* Clone() const override;  // [any]
  Math::TNFunctionsAggregate<Math::IFunction>* CloneAggregate() const override;  // [any]
  // No member, no crossover in use, the same room.  [any]
  Math::TNFunctionsAggregate<Math::IFunction>* CreateEmptyAggregate(bool owned) const override;

  bool Serialize(Serialization::IWriteDataStream& stream) const override;  // [any]
  // Members, then the crossovers; data that is missing, of the wrong length or
  // asking more room than kMaxRoom fails and leaves no crossover in use.  [main]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;

  // The members' shapes, and room for the source's crossovers in use.  [audio]
  bool HasShapeOf(const Math::IFunction& source) const override;
  void CopyValuesFrom(const Math::IFunction& source) override;
  // The node with the member count, the room, the crossovers in use and the
  // rate, then the members.  [audio]
  void DescribeShape(Math::CFunctionShape& shape) const override;
  // The recorded room and crossovers, then count members.  [any] but not [audio]
  bool AdoptShape(int count, Math::CFunctionShape::CReader& reader) override;

  // A crossover's coefficients as held: its low-pass and its all-pass, each
  // a cascade of second-order sections and a first-order stage.
  struct SSection {
    double b0, b1, b2, a1, a2;
  };
  struct SCascade {
    int sections;  // second-order sections in use
    int odd;       // 1: the first-order stage is in use
    double b0, b1, a1;  // the first-order stage
  };

private:
  void Allocate(int crossovers, int sections);
  // The values of the other's crossovers in use; within this object's room.
  void CopyCrossovers(const CCrossoverSumResponse& other);
  // Cascade i's sections (crossover i / 2; even i its low-pass, odd its all-pass).
  SSection* Sections(int i) { return m_sections.get() + size_t(i) * size_t(m_sectionRoom); }
  const SSection* Sections(int i) const { return m_sections.get() + size_t(i) * size_t(m_sectionRoom); }
  template <class Sink>
  void WriteValues(Sink& sink) const;
  template <class Source>
  bool ReadValues(Source& source);

  int m_crossoverRoom = 0;
  int m_sectionRoom = 0;
  int m_active = 0;
  double m_invSampleRate = 0.0;
  // Per crossover: its low-pass, then its all-pass; and their sections, each
  // cascade's m_sectionRoom entries in the same order.
  std::unique_ptr<SCascade[]> m_cascades;
  std::unique_ptr<SSection[]> m_sections;
};

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
