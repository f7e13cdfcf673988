#pragma once
// The editor in the host's window. The library asks the effect process for a
// view (CRTASPluginView, which only records the editor) and for its size, then
// hands over the host's view to show it in. The helper opens the editor in a
// container view of its own inside the host's view, keeps the host told of the
// editor's size and opacity, and passes the key presses no widget of the
// editor used back to the host, whose shortcuts (transport, saving) must work
// while the editor has the focus. Main thread only.

#include "Nimbal/Audio/Plugin/PluginGUI.h"
#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Core/Command.h"
#include "Platform/Native/View.h"
#include "Platform/PluginHost/CustomView.h"
#include "Platform/PluginHost/EffectProcess.h"

namespace NimbalExt {
namespace RTASPlugin {

class CRTASPluginView : public PluginHost::CCustomView {
public:
  explicit CRTASPluginView(Nimbal::Audio::Plugin::IPluginGUI* editor) : m_editor(editor) {}
  Nimbal::Audio::Plugin::IPluginGUI* GetEditor() const { return m_editor; }

private:
  Nimbal::Audio::Plugin::IPluginGUI* m_editor;  // borrowed
};

class CRTASPluginViewHelper {
public:
  // Both borrowed; they outlive the helper.  [main]
  CRTASPluginViewHelper(Nimbal::Audio::Plugin::IPluginGUI& editor, PluginHost::CProcess& process);
  CRTASPluginViewHelper(const CRTASPluginViewHelper&) = delete;
  CRTASPluginViewHelper& operator=(const CRTASPluginViewHelper&) = delete;
  ~CRTASPluginViewHelper();

  // The host's view (a native view) to show the editor in; null closes it.  [main]
  void Attach(void* hostView);
  // The editor's size from the top-left corner; the editor is opened out of
  // sight first when it is not shown yet, so that its skin knows its size.  [main]
  void GetViewSize(PluginHost::SRect* rect);
  bool IsAttached() const { return m_attached; }
  // The view that holds the editor inside the host's view (null before Attach).
  Platform::Native::CView* GetContainer() const { return m_container; }

private:
  void OnEditorSizeChanged();
  void OnEditorOpacityChanged();
  // Puts the container at the host view's top-left corner with the editor's size.
  void PlaceContainer(const Nimbal::Core::C2DPoint& size);
  static void OnKeyDown(Platform::Native::CObject* self, Platform::Native::Selector selector,
                        Platform::Native::CMessage& message);

  Nimbal::Core::TCommand<CRTASPluginViewHelper> m_sizeCommand;
  Nimbal::Audio::Plugin::IPluginGUI& m_editor;
  PluginHost::CProcess& m_process;
  Platform::Native::CView* m_placeholder = nullptr;  // owned
  Platform::Native::CView* m_container = nullptr;    // owned
  Nimbal::Core::C2DPoint m_lastSize;
  Nimbal::Core::TCommand<CRTASPluginViewHelper> m_opacityCommand;
  bool m_attached = false;
};

}  // namespace RTASPlugin
}  // namespace NimbalExt
