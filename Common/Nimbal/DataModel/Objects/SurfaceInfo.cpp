/*
 * Funnels the changes of three axis records into one event of the surface. A single command,
 * m_axisChanged, is subscribed to all three axis events and ends in NotifyChanged. The
 * constructors connect it, the destructor disconnects it, and CopyFrom takes it off while it
 * writes.
 */
#include "Nimbal/DataModel/Objects/SurfaceInfo.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CSurfaceInfo::CSurfaceInfo(const char* name, const char* comment)
    : m_name(name), m_comment(comment), m_axisChanged(this, &CSurfaceInfo::OnAxisInfoChanged) {
  ConnectAxisInfos();
}

// The command is built for the new object and subscribed afresh; a copied one would report the
// copy's axis changes to the original.
CSurfaceInfo::CSurfaceInfo(const CSurfaceInfo& other)
    : IConstObjectInfo(),
      IConstSurfaceInfo(),
      m_xInfo(other.m_xInfo),
      m_yInfo(other.m_yInfo),
      m_zInfo(other.m_zInfo),
      m_name(other.m_name),
      m_comment(other.m_comment),
      m_axisChanged(this, &CSurfaceInfo::OnAxisInfoChanged) {
  ConnectAxisInfos();
}

CSurfaceInfo::~CSurfaceInfo() { DisconnectAxisInfos(); }

void CSurfaceInfo::SetName(const char* name) {
  m_name.Assign(name);
  NotifyChanged();
}

void CSurfaceInfo::SetComment(const char* comment) {
  m_comment.Assign(comment);
  NotifyChanged();
}

void CSurfaceInfo::CopyFrom(const IConstSurfaceInfo& source) {
  // Left connected, each axis copy would notify through the surface before the texts are in.
  DisconnectAxisInfos();
  m_xInfo.CopyFrom(source.GetXInfo());
  m_yInfo.CopyFrom(source.GetYInfo());
  m_zInfo.CopyFrom(source.GetZInfo());
  m_comment.Assign(source.GetComment());
  m_name.Assign(source.GetName());
  ConnectAxisInfos();
  NotifyChanged();
}

void CSurfaceInfo::DisconnectAxisInfos() {
  m_xInfo.GetChangedEvent().Disconnect(&m_axisChanged);
  m_yInfo.GetChangedEvent().Disconnect(&m_axisChanged);
  m_zInfo.GetChangedEvent().Disconnect(&m_axisChanged);
}

void CSurfaceInfo::ConnectAxisInfos() {
  // Disconnecting first keeps a repeated call from subscribing the command twice to one axis.
  DisconnectAxisInfos();
  m_xInfo.GetChangedEvent().Connect(m_axisChanged);
  m_yInfo.GetChangedEvent().Connect(m_axisChanged);
  m_zInfo.GetChangedEvent().Connect(m_axisChanged);
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
