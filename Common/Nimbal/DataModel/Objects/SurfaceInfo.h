#pragma once
// The description of a surface: name, comment and one parameter record per
// axis (x, y, z). Any change of an axis record notifies the surface's changed
// event; name and comment setters notify on every call; CopyFrom notifies once.
// Texts never given read as null.
//
// No locks: a record belongs to the thread of its owner.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/DataModel/ObjectInfo.h"
#include "Nimbal/DataModel/Objects/NullableText.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class IConstSurfaceInfo : public virtual IConstObjectInfo {
public:
  // The axis records; through the writable ones a change reaches the surface's event.  [main]
  virtual const IConstParamInfo& GetXInfo() const = 0;
  virtual IParamInfo& GetXInfo() = 0;
  virtual const IConstParamInfo& GetYInfo() const = 0;  // [main]
  virtual IParamInfo& GetYInfo() = 0;
  virtual const IConstParamInfo& GetZInfo() const = 0;  // [main]
  virtual IParamInfo& GetZInfo() = 0;
};

class CSurfaceInfo : public IConstSurfaceInfo {
public:
  // Three default axis records.
  explicit CSurfaceInfo(const char* name = nullptr, const char* comment = nullptr);
  // Axes and texts; the copy's events have no listener.
  CSurfaceInfo(const CSurfaceInfo& other);
  // CopyFrom: one notification.
  CSurfaceInfo& operator=(const CSurfaceInfo& other) {
    CopyFrom(other);
    return *this;
  }
  ~CSurfaceInfo() override;

  const char* GetName() const override { return m_name.Get(); }
  const char* GetComment() const override { return m_comment.Get(); }
  Core::IEventProvider& GetChangedEvent() const override { return m_changedEvent; }
  const IConstParamInfo& GetXInfo() const override { return m_xInfo; }
  IParamInfo& GetXInfo() override { return m_xInfo; }
  const IConstParamInfo& GetYInfo() const override { return m_yInfo; }
  IParamInfo& GetYInfo() override { return m_yInfo; }
  const IConstParamInfo& GetZInfo() const override { return m_zInfo; }
  IParamInfo& GetZInfo() override { return m_zInfo; }

  // CopyFrom into the axis record; its notification reaches the surface's event.  [main]
  void SetXInfo(const IConstParamInfo& info) { m_xInfo.CopyFrom(info); }
  void SetYInfo(const IConstParamInfo& info) { m_yInfo.CopyFrom(info); }
  void SetZInfo(const IConstParamInfo& info) { m_zInfo.CopyFrom(info); }
  // Null stays null. Notify always.  [main]
  void SetName(const char* name);
  void SetComment(const char* comment);

  // The three axes, comment and name, then one notification. The source may be
  // this record.  [main]
  void CopyFrom(const IConstSurfaceInfo& source);

private:
  void ConnectAxisInfos();
  void DisconnectAxisInfos();
  void OnAxisInfoChanged() { NotifyChanged(); }
  void NotifyChanged() const { m_changedEvent.Notify(); }

  CParamInfo m_xInfo;
  CParamInfo m_yInfo;
  CParamInfo m_zInfo;
  CNullableText m_name;
  CNullableText m_comment;
  mutable Core::CEventProvider m_changedEvent;
  Core::TCommand<CSurfaceInfo> m_axisChanged;
};

using CSurfaceInfoDynamicCollection = CoreUtilities::TDynamicCollection<
    CSurfaceInfo, IConstSurfaceInfo, Containers::IVector<IConstSurfaceInfo>,
    Core::TDynamicVector<CSurfaceInfo, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>;

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
