#pragma once
// A string whose text, when written, becomes the item texts of an enumeration
// parameter: "Low;Mid;High" written to a builder over a parameter of minimum 1
// makes 1 read Low, 2 Mid and 3 High. The first item stands for the record's
// minimum plus 0.5 truncated toward zero (saturated to the int range; a NaN
// minimum numbers from 0).
//
// Each store installs an owned clone of the formatter in the record, so the
// record and the builder may be destroyed in either order. The record is not
// touched until a text different from the current one is written.

#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

// Belongs to its owner's thread; no locks.
class CParamTextEnumValueBuilderString : public CCaptureString {
public:
  // info is borrowed and may be null (then only the text is kept).
  explicit CParamTextEnumValueBuilderString(IParamInfo* info);

  void StoreValue(const char* text) override;  // [main]
  const CEnumToText& GetValueToText() const { return m_valueToText; }

private:
  CEnumToText m_valueToText;
  IParamInfo* m_targetInfo;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
