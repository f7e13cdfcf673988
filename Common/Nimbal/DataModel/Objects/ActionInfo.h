#pragma once
// The record of an action: name and comment (what a menu entry shows) and an
// optional enable object that the record may own. The enable object is
// independent of the action's own enabled flag.

#include "Nimbal/Core/Enable.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/DataModel/ObjectInfo.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class IConstActionInfo : public virtual IConstObjectInfo {
public:
  // The enable object, or null.  [main]
  virtual Core::IConstEnable* GetEnable() const = 0;
};

class IActionInfo : public virtual IConstActionInfo, public virtual IObjectInfo {};

// Belongs to its owner's thread.
class CActionInfo : public CObjectInfo, public virtual IActionInfo {
public:
  // Texts as for CObjectInfo; with owned the record deletes enable.
  explicit CActionInfo(const char* name = nullptr, const char* comment = nullptr,
                       Core::IConstEnable* enable = nullptr, bool owned = false);
  CActionInfo(const CActionInfo&) = delete;
  CActionInfo& operator=(const CActionInfo&) = delete;
  ~CActionInfo() override {}

  Core::IConstEnable* GetEnable() const override { return m_enable.Get(); }
  // Replaces the enable object (deleting an owned previous one); notifies nothing.  [main]
  void SetEnable(Core::IConstEnable* enable, bool owned) { m_enable.Set(enable, owned); }

private:
  Core::TOwnership<Core::IConstEnable> m_enable;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
