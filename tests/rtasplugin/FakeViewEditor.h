#pragma once
// An editor of one plain view and a process that shows it through the
// adapter's view helper, for the tests of the editor in a host's window.

#include <cstdint>
#include <vector>

#include "Nimbal/Audio/Plugin/PluginGUI.h"
#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Core/EventProvider.h"
#include "NimbalExt/RTASPlugin/RTASPluginView.h"
#include "Platform/Native/View.h"

namespace RTASPluginTest {

// An editor that fills its parent with one plain view of its size.
class CFakeEditor : public Nimbal::Audio::Plugin::CNullPluginGUI {
public:
  ~CFakeEditor() override { Close(); }
  bool Open(void* parent) override {
    opened.push_back(parent);
    Close();
    view = Platform::Native::CreateView(Platform::Native::ViewClass(), Platform::Native::MakeRect(0, 0, size.x, size.y));
    Platform::Native::AddSubview(Platform::Native::AsView(static_cast<Platform::Native::CObject*>(parent)), view);
    return true;
  }
  void Close() override {
    if (view == nullptr) return;
    Platform::Native::RemoveFromSuperview(view);
    Platform::Native::Release(view);
    view = nullptr;
  }
  Nimbal::Core::C2DPoint GetSize() const override { return size; }
  float GetOpacity() const override { return opacity; }
  Nimbal::Core::IEventProvider& GetSizeChangedEvent() override { return sizeChanged; }
  Nimbal::Core::IEventProvider& GetOpacityChangedEvent() override { return opacityChanged; }

  void Resize(const Nimbal::Core::C2DPoint& newSize) {
    size = newSize;
    sizeChanged.Notify();
  }

  Nimbal::Core::CEventProvider sizeChanged;
  Nimbal::Core::CEventProvider opacityChanged;
  Nimbal::Core::C2DPoint size{120, 80};
  float opacity = 0.5f;
  Platform::Native::CView* view = nullptr;
  std::vector<void*> opened;
};

class CViewProcess : public PluginHost::CProcess {
public:
  CViewProcess() : helper(editor, *this) {}
  void GetViewSize(PluginHost::SRect* rect) override { helper.GetViewSize(rect); }
  PluginHost::CCustomView* CreateCustomView() override { return new NimbalExt::RTASPlugin::CRTASPluginView(&editor); }
  void SetViewPort(void* port) override {
    PluginHost::CProcess::SetViewPort(port);
    helper.Attach(port);
  }
  CFakeEditor editor;
  NimbalExt::RTASPlugin::CRTASPluginViewHelper helper;
};

}  // namespace RTASPluginTest
