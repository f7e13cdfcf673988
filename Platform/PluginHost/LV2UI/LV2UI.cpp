/*
 * Implements the LV2 UI entry points on top of a foreign view. Instantiate finds the running
 * instance through the host's features and builds a CUI, whose address is the handle for the later
 * calls. The host's idle calls then drive everything: control changes queued in the instance's
 * reports go out to the ports, and the editor gets its turn. Sizes travel separately, from the
 * view's callback to the host's resize feature.
 */
#include "Platform/PluginHost/LV2UI/LV2UI.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Platform/PluginHost/LV2/LV2ControlReports.h"
#include "Platform/PluginHost/LV2/LV2Description.h"
#include "Platform/PluginHost/LV2UI/ForeignView.h"
#include "lv2/instance-access/instance-access.h"

namespace PluginHost {
namespace LV2UI {

namespace {

// The list ends with a null pointer; a null list counts as empty.
const LV2_Feature* FindFeature(const LV2_Feature* const* features, const char* uri) {
  for (const LV2_Feature* const* f = features; f && *f; ++f) {
    if (std::strcmp((*f)->URI, uri) == 0) return *f;
  }
  return nullptr;
}

class CUI {
public:
  CUI(CProcess& process, LV2::CControlReports& reports, LV2UI_Write_Function write, LV2UI_Controller controller)
      : m_view(process), m_reports(reports), m_write(write), m_controller(controller) {}

  bool Open(unsigned long parent, const LV2_Feature* const* features) {
    if (const LV2_Feature* f = FindFeature(features, LV2_UI__resize)) m_resize = static_cast<LV2UI_Resize*>(f->data);
    if (const LV2_Feature* f = FindFeature(features, LV2_UI__touch)) m_touch = static_cast<LV2UI_Touch*>(f->data);
    if (!m_view.Open(parent, nullptr, &CUI::OnSizeChanged, this)) return false;
    int32_t width = 0, height = 0;
    m_view.GetSize(&width, &height);
    // The view reports no sizes while it opens, so the first one is sent from here.
    OnSizeChanged(this, width, height);
    return true;
  }
  unsigned long Widget() const { return m_view.GetXWindow(); }

  int Idle() {
    // Sends what changed since the last turn before the editor handles new input.
    ReportControls();
    m_view.Idle();
    // What the turn's input changed goes out in the same call.
    ReportControls();
    // Zero tells the host that the UI is still open.
    return 0;
  }

private:
  static void OnSizeChanged(void* user, int32_t width, int32_t height) {
    CUI* self = static_cast<CUI*>(user);
    if (self->m_resize && self->m_resize->ui_resize) self->m_resize->ui_resize(self->m_resize->handle, width, height);
  }

  // The plug-in's own changes, to the host's ports, each between the
  // gesture's touch and release where the host offers them.
  void ReportControls() {
    // Kept as a member so that its capacity is reused from turn to turn.
    m_taken.clear();
    m_reports.Take(&m_taken);
    const bool touch = m_touch && m_touch->touch;
    for (const LV2::CControlReports::SReport& report : m_taken) {
      // One report can carry a whole gesture, so the order matters: touch, then value, then
      // release. Format 0 in the write means a plain float for a control port.
      if (report.begun && touch) m_touch->touch(m_touch->handle, report.port, true);
      if (report.valued && m_write) m_write(m_controller, report.port, sizeof(float), 0, &report.value);
      if (report.ended && touch) m_touch->touch(m_touch->handle, report.port, false);
    }
  }

  CForeignView m_view;
  LV2::CControlReports& m_reports;
  LV2UI_Write_Function m_write;
  LV2UI_Controller m_controller;
  LV2UI_Resize* m_resize = nullptr;
  LV2UI_Touch* m_touch = nullptr;
  std::vector<LV2::CControlReports::SReport> m_taken;
};

LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
  const LV2_Feature* parent = FindFeature(features, LV2_UI__parent);
  const LV2_Feature* instance = FindFeature(features, LV2_INSTANCE_ACCESS_URI);
  // Without a parent window or access to the instance there is nothing to show, so both features
  // are required here.
  if (!parent || !parent->data || !instance || !instance->data || !widget) return nullptr;
  const LV2::SInstanceAccess access = LV2::AccessInstance(static_cast<LV2_Handle>(instance->data));
  if (!access.process || !access.reports) return nullptr;
  std::unique_ptr<CUI> ui(new (std::nothrow) CUI(*access.process, *access.reports, write, controller));
  // The parent feature's data is the X window id itself, not a pointer to one. If opening fails,
  // the unique_ptr destroys the CUI.
  if (!ui || !ui->Open(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent->data)), features)) return nullptr;
  *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(ui->Widget()));
  // The host now owns the object, until it calls Cleanup.
  return ui.release();
}

void Cleanup(LV2UI_Handle ui) { delete static_cast<CUI*>(ui); }

// Host port changes reach the instance at its run (see the header).
void PortEvent(LV2UI_Handle, uint32_t, uint32_t, uint32_t, const void*) {}

int Idle(LV2UI_Handle ui) { return static_cast<CUI*>(ui)->Idle(); }

const void* ExtensionData(const char* uri) {
  // Static, because the host keeps using the returned pointer after the call.
  static const LV2UI_Idle_Interface idle = {Idle};
  if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idle;
  return nullptr;
}

// The descriptor's URI points into the string beside it, so the two are kept in one heap object
// that stays in place.
struct SUIDescriptor {
  std::string uri;
  LV2UI_Descriptor descriptor{};
};

}  // namespace

const LV2UI_Descriptor* GetUIDescriptor(uint32_t index, ProcessGroupFactory factory) {
  // Built once, on the first call and with that call's factory; later calls get the same result,
  // even if it was null.
  static const std::unique_ptr<SUIDescriptor> made = [factory] {
    std::unique_ptr<SUIDescriptor> ui;
    const LV2_Descriptor* first = LV2::GetDescriptor(0, factory);
    if (!first) return ui;
    ui.reset(new SUIDescriptor);
    ui->uri = LV2::UIURIOf(first->URI);
    ui->descriptor = LV2UI_Descriptor{ui->uri.c_str(), Instantiate, Cleanup, PortEvent, ExtensionData};
    return ui;
  }();
  return index == 0 && made ? &made->descriptor : nullptr;
}

}  // namespace LV2UI
}  // namespace PluginHost
