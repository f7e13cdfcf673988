#pragma once
// The text of an enumeration value: one item per integer value, from a
// ';'-separated list ("Off;On"), item 0 standing for the first value.
//
// A value is taken to the nearest integer (halves rounded up: floor(x + 0.5)); a
// value outside the list, or not a number, shows "Out Of Bounds".
//
// No locks: a formatter belongs to the thread of its owner.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class CEnumToText : public virtual IParamValueToText {
public:
  static const char* const kOutOfBounds;

  // Items split at every ';': "a;;b" has three items, "a;b;" too; "" or null none.
  explicit CEnumToText(const char* items = nullptr, int firstValue = 0);
  CEnumToText(const CEnumToText& other);
  CEnumToText& operator=(const CEnumToText& other);
  ~CEnumToText() override {}

  void ToText(float value, char** text) const override;
  IParamValueToText* Clone() const override;

  // Replaces the items and the first value.  [main]
  void SetItems(const char* items, int firstValue);

  int GetItemCount() const { return m_items.GetCount(); }
  // 0 <= index < GetItemCount().
  const char* GetItem(int index) const { return m_items[index].GetString(); }
  int GetFirstValue() const { return m_firstValue; }
  // The item index that value shows, or -1 when it shows kOutOfBounds.
  int GetIndex(float value) const;

private:
  Core::TDynamicVector<Core::CCharString, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> m_items;
  int m_firstValue;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
