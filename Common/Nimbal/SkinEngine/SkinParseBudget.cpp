/*
 * Keeps two running totals for a skin, elements and bytes of expanded attribute text, and refuses
 * what would take either past its limit. Elements are charged by count and can be refunded; text
 * is charged as attributes are expanded. The caller learns of a refusal from the return value,
 * while flags hold back repeated log messages so that one oversized skin does not flood the log.
 */
#include "Nimbal/SkinEngine/SkinParseBudget.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace SkinEngine {

using Core::InputLimits::kMaxExpandedLength;

CSkinParseBudget::CSkinParseBudget(int maxElements, long long maxExpandedBytes)
    : m_maxElements(maxElements), m_maxExpandedBytes(maxExpandedBytes) {}

void CSkinParseBudget::Log(const char* element, const char* format, long long limit) {
  if (m_log == nullptr) return;
  Core::CCharString text;
  text.Format(format, element ? element : "", limit);
  m_log->Log(Core::IMessageLog::kError, text.GetString(), 0);
}

bool CSkinParseBudget::ChargeElements(const char* element, int count) {
  if (count <= 0) return true;
  // Subtracting from the limit avoids the overflow that m_elements + count could have. With a
  // limit of 100 and 90 used, 10 is granted, 11 is refused with nothing charged, and a later 5
  // still fits.
  if (count <= m_maxElements - m_elements) {
    m_elements += count;
    return true;
  }
  ++m_elementRefusals;
  if (!m_elementsReported) {
    m_elementsReported = true;
    Log(element, "%s: the skin would create more than %lld elements from templates, REPEAT and collections; the rest is ignored",
        m_maxElements);
  }
  return false;
}

// Clamped at both ends: a negative count changes nothing, and a refund above the total brings it
// to zero, not below.
void CSkinParseBudget::RefundElements(int count) { m_elements -= std::min(std::max(count, 0), m_elements); }

// True once, on the first call after a refusal; later calls give false however many refusals
// follow.
bool CSkinParseBudget::TakeElementRefusalReport() {
  if (m_elementRefusals == 0 || m_refusalTaken) return false;
  m_refusalTaken = true;
  return true;
}

bool CSkinParseBudget::ExpandAttributes(const char* element, const Containers::IConstNamedAttributes& variables,
                                        Containers::INamedAttributes& attributes) {
  bool result = true;
  bool tooLongReported = false;
  std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.CreateNameIterator());
  std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes.CreateValueIterator());
  if (!names || !values) return true;
  // Collected first: setting a value while iterating would disturb the iterators.
  std::vector<std::pair<Core::CCharString, Core::CCharString>> expanded;
  for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next()) {
    Core::CCharString value(values->GetCurrent());
    const long long left = m_maxExpandedBytes - m_expandedBytes;
    // The smaller limit applies. A bound under kMaxExpandedLength shows further down that the
    // skin's budget was the tighter one, which selects the message.
    const int bound = static_cast<int>(std::min<long long>(kMaxExpandedLength, std::max(left, 0LL)));
    bool tooLong = false;
    if (Containers::CNamedAttributes::ExpandVariables(variables, value, '$', bound, &tooLong)) {
      // The whole resulting text is charged, not only its growth.
      m_expandedBytes += value.GetLength();
      expanded.emplace_back(Core::CCharString(names->GetCurrent()), value);
    } else if (tooLong) {
      result = false;
      ++m_expansionRefusals;
      if (bound < kMaxExpandedLength) {
        if (!m_expansionReported) {
          m_expansionReported = true;
          Log(element, "%s: variables and template parameters would expand to more than %lld bytes in this skin; the rest is left as written",
              m_maxExpandedBytes);
        }
      } else if (!tooLongReported) {
        tooLongReported = true;
        Log(element, "%s: an attribute would be longer than %lld bytes with its variables expanded; it is left as written",
            kMaxExpandedLength);
      }
    }
  }
  // Attributes that expanded are still set when another one was refused and the result is false.
  for (const auto& pair : expanded) attributes.SetAttribute(pair.first.GetString(), pair.second.GetString());
  return result;
}

}  // namespace SkinEngine
}  // namespace Nimbal
