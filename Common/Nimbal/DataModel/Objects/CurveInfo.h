#pragma once
// The description of a curve: name, comment, one parameter record per axis and
// a default curve.
//
// The default curve is the explicit one when the record has it; otherwise a
// flat curve at the y axis's default, made on first use and kept until an axis
// record changes. A record filled by CopyFrom keeps the source's default curve
// of that moment as its explicit one.
//
// Any change of an axis record, through the setters here or through the record
// itself, notifies the curve's changed event. Name and comment setters notify
// on every call; CopyFrom notifies once. Texts never given read as null.
//
// No locks: a record belongs to the thread of its owner.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/CoreUtilities/Collection.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/DataModel/ObjectInfo.h"
#include "Nimbal/DataModel/Objects/NullableText.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class IConstCurveInfo : public virtual IConstObjectInfo {
public:
  // The axis records; through the writable ones a change reaches the curve's event.  [main]
  virtual const IConstParamInfo& GetXInfo() const = 0;
  virtual IParamInfo& GetXInfo() = 0;
  virtual const IConstParamInfo& GetYInfo() const = 0;  // [main]
  virtual IParamInfo& GetYInfo() = 0;
  // Owned by the record: valid until it next changes. Clone it to keep it.  [main]
  virtual const Math::IFunction& GetDefaultCurve() const = 0;
};

class CCurveInfo : public IConstCurveInfo {
public:
  // Default axis records; no explicit default curve.
  explicit CCurveInfo(const char* name = nullptr, const char* comment = nullptr);
  // Axes copied from x and y; a given default curve is cloned.
  CCurveInfo(const char* name, const char* comment, const IConstParamInfo& x, const IConstParamInfo& y,
             const Math::IFunction* defaultCurve);
  // Axes, texts and a clone of the explicit default curve; the cached flat
  // curve is not copied. The copy's events have no listener.
  CCurveInfo(const CCurveInfo& other);
  // CopyFrom: one notification.
  CCurveInfo& operator=(const CCurveInfo& other) {
    CopyFrom(other);
    return *this;
  }
  CCurveInfo& Assign(const IConstCurveInfo& other) {
    CopyFrom(other);
    return *this;
  }
  ~CCurveInfo() override;

  const char* GetName() const override { return m_name.Get(); }
  const char* GetComment() const override { return m_comment.Get(); }
  Core::IEventProvider& GetChangedEvent() const override { return m_changedEvent; }
  const IConstParamInfo& GetXInfo() const override { return m_xInfo; }
  IParamInfo& GetXInfo() override { return m_xInfo; }
  const IConstParamInfo& GetYInfo() const override { return m_yInfo; }
  IParamInfo& GetYInfo() override { return m_yInfo; }
  const Math::IFunction& GetDefaultCurve() const override;
  // The explicit default curve, or null.
  const Math::IFunction* GetExplicitDefaultCurve() const { return m_defaultCurve; }

  // CopyFrom into the axis record; its notification reaches the curve's event.  [main]
  void SetXInfo(const IConstParamInfo& info) { m_xInfo.CopyFrom(info); }
  void SetYInfo(const IConstParamInfo& info) { m_yInfo.CopyFrom(info); }
  // Null stays null. Notify always.  [main]
  void SetName(const char* name);
  void SetComment(const char* comment);

  // Both axes, comment and name, and the source's current default curve as the
  // explicit one; then one notification. The source may be this record.  [main]
  void CopyFrom(const IConstCurveInfo& source);

private:
  void ConnectAxisInfos();
  void DisconnectAxisInfos();
  void OnAxisInfoChanged();
  void NotifyChanged() const { m_changedEvent.Notify(); }

  CParamInfo m_xInfo;
  CParamInfo m_yInfo;
  CNullableText m_name;
  CNullableText m_comment;
  mutable Core::CEventProvider m_changedEvent;
  Core::TCommand<CCurveInfo> m_axisChanged;
  Math::IFunction* m_defaultCurve;
  mutable Math::IFunction* m_cachedDefaultCurve;
};

using CCurveInfoDynamicCollection = CoreUtilities::TDynamicCollection<
    CCurveInfo, IConstCurveInfo, Containers::IVector<IConstCurveInfo>,
    Core::TDynamicVector<CCurveInfo, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>;
using CCurveInfoCollection = CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo>;

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
