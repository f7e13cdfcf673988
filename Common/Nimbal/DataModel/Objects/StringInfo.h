#pragma once
// The description of a string object: name, comment and default text. Texts
// read as "" when unset. Setters notify on every call; CopyFrom of another
// string record notifies once.
//
// No locks: a record belongs to the thread of its owner.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/DataModel/ObjectInfo.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class IConstStringInfo : public virtual IConstObjectInfo {
public:
  // Never null.  [main]
  virtual const char* GetDefault() const = 0;
};

class CStringInfo : public CObjectInfo, public virtual IConstStringInfo {
public:
  explicit CStringInfo(const char* name = nullptr, const char* comment = nullptr, const char* defaultText = nullptr);
  // Copies the three texts without notifying; the copy's event has no listener.
  CStringInfo(const CStringInfo& other);
  // CopyFrom: one notification.
  CStringInfo& operator=(const CStringInfo& other) {
    CopyFrom(static_cast<const IConstStringInfo&>(other));
    return *this;
  }
  ~CStringInfo() override {}

  const char* GetDefault() const override { return m_default.GetString(); }
  // Null gives "". Notifies always.  [main]
  void SetDefault(const char* text);

  // Name and comment only, as for every description.
  using CObjectInfo::CopyFrom;
  // Name, comment and default text, then one notification. The source may be
  // this record.  [main]
  void CopyFrom(const IConstStringInfo& source);

private:
  Core::CCharString m_default;
};

using CStringInfoDynamicCollection = CoreUtilities::TDynamicCollection<
    CStringInfo, IConstStringInfo, Containers::IVector<IConstStringInfo>,
    Core::TDynamicVector<CStringInfo, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>;

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
