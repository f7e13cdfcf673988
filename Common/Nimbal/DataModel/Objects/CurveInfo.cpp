/*
 * Keeps a curve's description in step with its two axis records. Both records' changed events run
 * m_axisChanged, which drops the cached flat curve and raises the curve's own event. The
 * constructors end by connecting that command, and the destructor starts by disconnecting it.
 */
#include "Nimbal/DataModel/Objects/CurveInfo.h"

#include "Nimbal/Math/Constant.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CCurveInfo::CCurveInfo(const char* name, const char* comment)
    : m_name(name),
      m_comment(comment),
      m_axisChanged(this, &CCurveInfo::OnAxisInfoChanged),
      m_defaultCurve(nullptr),
      m_cachedDefaultCurve(nullptr) {
  ConnectAxisInfos();
}

CCurveInfo::CCurveInfo(const char* name, const char* comment, const IConstParamInfo& x, const IConstParamInfo& y,
                       const Math::IFunction* defaultCurve)
    : m_xInfo(x),
      m_yInfo(y),
      m_name(name),
      m_comment(comment),
      m_axisChanged(this, &CCurveInfo::OnAxisInfoChanged),
      m_defaultCurve(defaultCurve != nullptr ? defaultCurve->Clone() : nullptr),
      m_cachedDefaultCurve(nullptr) {
  ConnectAxisInfos();
}

// The command is bound to this record instead of being copied, so changes of the copy's axes do
// not run the other record's handler.
CCurveInfo::CCurveInfo(const CCurveInfo& other)
    : IConstObjectInfo(),
      IConstCurveInfo(),
      m_xInfo(other.m_xInfo),
      m_yInfo(other.m_yInfo),
      m_name(other.m_name),
      m_comment(other.m_comment),
      m_axisChanged(this, &CCurveInfo::OnAxisInfoChanged),
      m_defaultCurve(other.m_defaultCurve != nullptr ? other.m_defaultCurve->Clone() : nullptr),
      m_cachedDefaultCurve(nullptr) {
  ConnectAxisInfos();
}

CCurveInfo::~CCurveInfo() {
  // m_axisChanged is destroyed before the axis records, so their events must let go of it first.
  DisconnectAxisInfos();
  delete m_defaultCurve;
  delete m_cachedDefaultCurve;
}

const Math::IFunction& CCurveInfo::GetDefaultCurve() const {
  if (m_defaultCurve != nullptr) return *m_defaultCurve;
  // With a y default of 0.5 this is a flat curve at 0.5.
  if (m_cachedDefaultCurve == nullptr) m_cachedDefaultCurve = new Math::CConstantFunction(m_yInfo.GetDefault());
  return *m_cachedDefaultCurve;
}

void CCurveInfo::SetName(const char* name) {
  m_name.Assign(name);
  NotifyChanged();
}

void CCurveInfo::SetComment(const char* comment) {
  m_comment.Assign(comment);
  NotifyChanged();
}

void CCurveInfo::CopyFrom(const IConstCurveInfo& source) {
  // Cloned first: the source's default curve may be one of ours, and it does
  // not depend on this record's axes.
  Math::IFunction* curve = source.GetDefaultCurve().Clone();
  // While connected, each axis copy would run OnAxisInfoChanged and show listeners a half-copied
  // record.
  DisconnectAxisInfos();
  m_xInfo.CopyFrom(source.GetXInfo());
  m_yInfo.CopyFrom(source.GetYInfo());
  m_comment.Assign(source.GetComment());
  m_name.Assign(source.GetName());
  // The handler is disconnected, so the cache is dropped by hand, and only after the clone, which
  // may have been made from it.
  delete m_cachedDefaultCurve;
  m_cachedDefaultCurve = nullptr;
  delete m_defaultCurve;
  // A flat curve becomes explicit too: copied at a y default of 0.5, it stays at 0.5 when that
  // default later moves to 0.8.
  m_defaultCurve = curve;
  ConnectAxisInfos();
  NotifyChanged();
}

void CCurveInfo::DisconnectAxisInfos() {
  m_xInfo.GetChangedEvent().Disconnect(&m_axisChanged);
  m_yInfo.GetChangedEvent().Disconnect(&m_axisChanged);
}

void CCurveInfo::ConnectAxisInfos() {
  // Keeps a repeated call from connecting the command twice.
  DisconnectAxisInfos();
  m_xInfo.GetChangedEvent().Connect(m_axisChanged);
  m_yInfo.GetChangedEvent().Connect(m_axisChanged);
}

void CCurveInfo::OnAxisInfoChanged() {
  delete m_cachedDefaultCurve;
  m_cachedDefaultCurve = nullptr;
  NotifyChanged();
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
