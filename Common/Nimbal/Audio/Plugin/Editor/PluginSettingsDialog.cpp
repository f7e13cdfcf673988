/*
 * Puts the settings pages and the Ok and Cancel buttons into a modal window. OnCreate fills the
 * window through BuildContent, and a button stores the answer in m_result and destroys the window,
 * whereupon ShowModal returns it. Pages, tabs and buttons are members that outlast the native
 * window; OnDestroy empties the pages and the tabs, and BuildContent can fill them again.
 */
#include "Nimbal/Audio/Plugin/Editor/PluginSettingsDialog.h"

#include "Nimbal/GUI/Cursor.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/Layout/WidgetLayoutCell.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Platform/Native/Window.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {

// UpdateSize runs at once, so a caller gives the widget its size or title first, as BuildContent
// does.
Layout::CWidgetLayoutCell* LeafFor(GUI::IWidget& widget) {
  auto* cell = new Layout::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kLayoutVertical);
  cell->UpdateSize();
  return cell;
}

}  // namespace

CPluginSettingsDialog::CPluginSettingsDialog(
    IConstMIDICCMessage& lastMessage, DataModel::CCaptureText& skinPath, const OutputParams& inputParams,
    Containers::IVector<IMIDICCSetting>& inputSettings, const OutputParams& outputParams,
    Containers::IVector<IMIDICCSetting>& outputSettings, Containers::IVector<IAutomationSetting>& automationSettings,
    Core::TValue<double>* refreshRate, Core::TValue<bool>* useGlobalSkin, Core::TValue<bool>* useGlobalInput,
    Core::TValue<bool>* useGlobalOutput, Core::TValue<bool>* useGlobalAutomation)
    : GUI::CWidgetEventsTarget(m_eventsHandler),
      m_inputSettings(inputSettings),
      m_outputSettings(outputSettings),
      m_general(skinPath, useGlobalSkin, refreshRate),
      m_midiInput(lastMessage, inputParams, inputSettings, useGlobalInput),
      m_midiOutput(lastMessage, outputParams, outputSettings, useGlobalOutput),
      m_automation(outputParams, automationSettings, useGlobalAutomation) {
  // Must come before the window exists, because the page reads the mode while it builds its
  // headings and channel range.
  m_midiOutput.SetOutputMode(true);
  SetWindowFlag(true);
}

CPluginSettingsDialog::~CPluginSettingsDialog() {
  // The window goes first, while the pages it shows still exist.
  Destroy();
  // The commands exist only once BuildContent has run to its end, hence the tests.
  if (m_okCommand) m_ok.GetPushedEvent().Disconnect(m_okCommand.get());
  if (m_cancelCommand) m_cancel.GetPushedEvent().Disconnect(m_cancelCommand.get());
  m_column.reset();
}

bool CPluginSettingsDialog::ShowModal() {
  RunModal();
  return m_result;
}

bool CPluginSettingsDialog::Serialize(Serialization::IWriteDataStream& stream) const {
  const int version = 0;
  const int tab = const_cast<GUI::Widgets::CTabWidget&>(m_tabs).GetSelectedTab();
  // Both writes are tried even if the first fails, which a single && expression would cut short.
  const bool wroteVersion = stream.WriteInt("v", version);
  const bool wroteTab = stream.WriteInt("tab", tab);
  return wroteVersion && wroteTab;
}

bool CPluginSettingsDialog::DeSerialize(const Serialization::IReadDataStream& stream) {
  int version = 0;
  int tab = 0;
  // Both values are read before the tab is touched, so a stream lacking either leaves the
  // selection alone.
  if (!stream.ReadInt("v", &version) || !stream.ReadInt("tab", &tab)) return false;
  m_tabs.SelectTab(tab);
  return true;
}

void CPluginSettingsDialog::AddPage(GUI::IWidget& page, const char* label) {
  // Sized to fit inside the 680 by 540 tab widget before it is added. m_tabLabels grows in step
  // with the tabs, so both share one order.
  page.SetSize(Core::C2DPoint(665, 510));
  m_tabs.AddTab(page, label);
  m_tabLabels.push_back(label);
}

bool CPluginSettingsDialog::OnCreate(GUI::IWindowCreateEvent& event) {
  // The working cursor while the pages are built; the former one comes back after.
  Platform::Native::CCursor* former = GUI::OSXGUIUtils::GetCurrentNativeCursor();
  std::unique_ptr<GUI::CCursor> working(GUI::CCursor::CreateSystemCursor(GUI::kCursorWorking));
  if (working) GUI::OSXGUIUtils::SetNativeCursor(working->GetNativeCursor());
  // The result is held back so that the former cursor returns after a failed build too.
  const bool built = BuildContent(event);
  if (working) GUI::OSXGUIUtils::SetNativeCursor(former);
  return built;
}

bool CPluginSettingsDialog::BuildContent(GUI::IWindowCreateEvent& event) {
  GUI::CWidgetEventsTarget::OnCreate(event);
  GUI::IWidget* content = GetContentWidget();
  if (content == nullptr) return false;
  m_column.reset(new Layout::CWidgetLayoutCell(content, 4, 4, 4, Layout::kLayoutVertical));
  m_column->SetFitWidth(true);
  m_column->SetFitHeight(true);
  m_tabs.CreateInWidget(*content);
  // Sized before the pages go in, so that each is laid out once, in its place.
  m_tabs.SetSize(Core::C2DPoint(680, 540));
  m_tabLabels.clear();
  AddPage(m_general, "General");
  // Leaving out a page moves the later ones up: without input settings "MIDI Output" is the second
  // tab, not the third, and a saved tab index counts accordingly.
  if (m_inputSettings.GetCount() > 0) AddPage(m_midiInput, "MIDI Input");
  if (m_outputSettings.GetCount() > 0) {
    AddPage(m_midiOutput, "MIDI Output");
    AddPage(m_automation, "Automation Output");
  }
  m_column->AddCell(LeafFor(m_tabs), Layout::CLayoutOptions(), 1);

  m_ok.CreateInWidget(*content);
  m_cancel.CreateInWidget(*content);
  // A button takes its title once its native view exists.
  m_ok.SetText("Ok");
  m_cancel.SetText("Cancel");
  auto* buttons = new Layout::CGroupLayoutCell(-1, -1, 2, 2, 5, Layout::kLayoutHorizontal);
  buttons->SetFitWidth(true);
  buttons->SetFitHeight(true);
  buttons->AddCell(LeafFor(m_ok), Layout::CLayoutOptions(), 1);
  buttons->AddCell(LeafFor(m_cancel), Layout::CLayoutOptions(), 1);
  Layout::CLayoutOptions right;
  right.SetHAlign(Core::Align::kHAlignRight);
  m_column->AddCell(buttons, right, 1);
  m_column->Layout(Core::C2DPoint(0, 0));

  // The buttons outlive the window, so a command connected on an earlier creation is still in
  // place; connecting another would run OnOk twice for one click.
  if (!m_okCommand) {
    m_okCommand.reset(new Core::TCommand<CPluginSettingsDialog>(this, &CPluginSettingsDialog::OnOk));
    m_ok.GetPushedEvent().Connect(*m_okCommand);
  }
  if (!m_cancelCommand) {
    m_cancelCommand.reset(new Core::TCommand<CPluginSettingsDialog>(this, &CPluginSettingsDialog::OnCancel));
    m_cancel.GetPushedEvent().Connect(*m_cancelCommand);
  }
  return true;
}

void CPluginSettingsDialog::OnDestroy(GUI::IEvent& event) {
  // The pages tear down their widgets while their views still exist.
  m_general.Destroy();
  m_midiInput.Destroy();
  m_midiOutput.Destroy();
  m_automation.Destroy();
  m_tabs.RemoveAllTabs();
  GUI::CWidgetEventsTarget::OnDestroy(event);
}

void CPluginSettingsDialog::OnOk() {
  // A value still being typed ends its edit, and is written, before the caller reads it.
  Platform::Native::MakeFirstResponder(GetNativeHandle(), nullptr);
  // Set before Destroy, which closes the window and lets ShowModal return this value.
  m_result = true;
  Destroy();
}

// Edits stay in the working copies; it is the false answer that tells the caller to leave them
// there.
void CPluginSettingsDialog::OnCancel() {
  m_result = false;
  Destroy();
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
