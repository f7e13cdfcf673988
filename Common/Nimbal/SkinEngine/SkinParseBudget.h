#pragma once
// What one skin parse may create from little input: elements played from
// recorded content (templates, REPEAT bodies, collection items, at any depth of
// nested collections) and text produced by expanding variables and template
// parameters. A parse owns one budget; the parsers that build its collection
// items share it, so nesting cannot multiply it. The first refusal of each kind
// logs one error naming the element; what is refused is dropped and the parse
// fails.
//
// Collection items give back what they charged when they are destroyed, so a
// skin whose counts change at run time keeps within the same bound.
//
// Used on the thread that parses and owns the skin model; no lock.

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/InputLimits.h"
#include "Nimbal/Core/MessageLog.h"

namespace Nimbal {
namespace SkinEngine {

class CSkinParseBudget {
public:
  explicit CSkinParseBudget(int maxElements = Core::InputLimits::kMaxCreatedElements,
                            long long maxExpandedBytes = Core::InputLimits::kMaxExpandedBytes);
  CSkinParseBudget(const CSkinParseBudget&) = delete;
  CSkinParseBudget& operator=(const CSkinParseBudget&) = delete;

  // Where refusals are reported (not owned); null: nowhere.  [main]
  void SetLog(Core::IMessageLog* log) { m_log = log; }

  // Counts `count` elements about to be created; false (nothing counted) when
  // that would pass the limit.  [main]
  bool ChargeElements(const char* element, int count = 1);
  // Gives back elements counted for something destroyed since.  [main]
  void RefundElements(int count);
  int GetElementCount() const { return m_elements; }
  int GetMaxElements() const { return m_maxElements; }

  // Replaces the references to `variables` in every value of `attributes`.
  // A value that would grow beyond kMaxExpandedLength, or beyond what is left
  // of the parse's expansion bound, is left as written (and an error logged);
  // false then.  [main]
  bool ExpandAttributes(const char* element, const Containers::IConstNamedAttributes& variables,
                        Containers::INamedAttributes& attributes);
  long long GetExpandedBytes() const { return m_expandedBytes; }

  // Whether anything was ever refused.
  bool IsExceeded() const { return GetRefusals() > 0; }
  // Refusals so far: a caller compares two readings to learn whether its own
  // work met the bound.
  int GetRefusals() const { return m_elementRefusals + m_expansionRefusals; }
  int GetElementRefusals() const { return m_elementRefusals; }
  // True the first time it is asked once an element was refused, false after:
  // a caller that shows refusals itself (once the parse has ended the budget
  // logs nowhere) shows one per budget.  [main]
  bool TakeElementRefusalReport();

private:
  void Log(const char* element, const char* format, long long limit);

  Core::IMessageLog* m_log = nullptr;
  int m_maxElements;
  long long m_maxExpandedBytes;
  int m_elements = 0;
  long long m_expandedBytes = 0;
  int m_elementRefusals = 0;
  int m_expansionRefusals = 0;
  // Each kind is reported once.
  bool m_elementsReported = false;
  bool m_expansionReported = false;
  bool m_refusalTaken = false;
};

}  // namespace SkinEngine
}  // namespace Nimbal
