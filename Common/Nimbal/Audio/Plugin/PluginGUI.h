#pragma once
// The editor object a plug-in instance owns: it is handed the instance's
// connections record, shows the editor inside the host's view and keeps its
// own part of the saved state (the "GUI" child). CNullPluginGUI stands in
// while an instance has no editor: it shows nothing and stores nothing.

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Core/2DRectangle.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

class IPluginGUIConnections;

class IPluginGUI : public virtual Serialization::ISerializable {
public:
  // The instance's record, or null to detach the editor from it. [main]
  virtual void SetConnections(IPluginGUIConnections* connections) = 0;
  // Attaches the editor inside the host's native view (a view of the native
  // layer) and shows its skin; false only without a parent. [main]
  virtual bool Open(void* parentView) = 0;
  virtual void Close() = 0;           // [main]
  virtual void Show(bool show) = 0;   // [main]
  // Places the editor in its parent: position and size. [main]
  virtual void SetBounds(const Core::C2DRectangle& bounds) = 0;
  virtual void Redraw() = 0;                                // [main]
  virtual Core::C2DPoint GetSize() const = 0;              // [main]
  virtual const char* GetInfoText() const = 0;              // [main]
  // The native view holding the editor; null while it is not open. [main]
  virtual void* GetNativeView() const = 0;
  virtual Core::IEventProvider& GetSizeChangedEvent() = 0;  // [main]
  // Notified after the skin's model or the settings changed through the editor. [main]
  virtual Core::IEventProvider& GetModelChangedEvent() = 0;
  virtual float GetOpacity() const = 0;                     // [main]
  virtual Core::IEventProvider& GetOpacityChangedEvent() = 0;  // [main]
  virtual void OnIdle() = 0;                                   // [main]
};

class CNullPluginGUI : public virtual IPluginGUI {
public:
  void SetConnections(IPluginGUIConnections* connections) override { m_connections = connections; }
  bool Open(void* parentView) override { return parentView != nullptr; }
  void Close() override {}
  void Show(bool) override {}
  void SetBounds(const Core::C2DRectangle&) override {}
  void Redraw() override {}
  Core::C2DPoint GetSize() const override { return Core::C2DPoint(); }
  const char* GetInfoText() const override { return ""; }
  void* GetNativeView() const override { return nullptr; }
  Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChanged; }
  Core::IEventProvider& GetModelChangedEvent() override { return m_modelChanged; }
  void OnIdle() override {}
  float GetOpacity() const override { return 1.0f; }
  Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChanged; }
  // Nothing to keep: writes nothing, and reading any object succeeds.
  bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }

  IPluginGUIConnections* GetConnections() const { return m_connections; }

private:
  IPluginGUIConnections* m_connections = nullptr;
  Core::CEventProvider m_sizeChanged;
  Core::CEventProvider m_modelChanged;
  Core::CEventProvider m_opacityChanged;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
