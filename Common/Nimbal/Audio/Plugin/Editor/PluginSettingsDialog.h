#pragma once
// The modal settings window: tabs "General", "MIDI Input", "MIDI Output" and
// "Automation Output" over working copies that the caller owns, and "Ok" and
// "Cancel". The dialog never touches live settings: the caller copies the
// working copies back when ShowModal answers true (Ok). Cancel, the close box
// and Escape answer false. Its own state ("v", "tab": the page shown, among
// the pages present) travels through Serialize and DeSerialize. Pages are
// present only for what there is to edit: "MIDI Input" with input settings,
// "MIDI Output" and "Automation Output" with output settings. [main]

#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/Plugin/AutomationSetting.h"
#include "Nimbal/Audio/Plugin/Editor/AutomationSettingsPane.h"
#include "Nimbal/Audio/Plugin/Editor/GeneralSettingsPane.h"
#include "Nimbal/Audio/Plugin/Editor/MIDICCSettingsPane.h"
#include "Nimbal/GUI/Widgets/Button.h"
#include "Nimbal/GUI/Widgets/TabWidget.h"
#include "Nimbal/GUI/Window.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

class CPluginSettingsDialog : public virtual Serialization::ISerializable,
                              public GUI::CWindow,
                              public GUI::CWidgetEventsTarget {
public:
  // Everything is borrowed and must outlive the dialog; the last five may be
  // null (their controls are then left out).
  CPluginSettingsDialog(IConstMIDICCMessage& lastMessage, DataModel::CCaptureText& skinPath,
                        const OutputParams& inputParams, Containers::IVector<IMIDICCSetting>& inputSettings,
                        const OutputParams& outputParams, Containers::IVector<IMIDICCSetting>& outputSettings,
                        Containers::IVector<IAutomationSetting>& automationSettings,
                        Core::TValue<double>* refreshRate, Core::TValue<bool>* useGlobalSkin,
                        Core::TValue<bool>* useGlobalInput, Core::TValue<bool>* useGlobalOutput,
                        Core::TValue<bool>* useGlobalAutomation);
  ~CPluginSettingsDialog() override;

  // Runs the modal loop; true when it ended with Ok.
  virtual bool ShowModal();
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Selects the saved tab; false (nothing changes) without "v" and "tab".
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;

  bool OnCreate(GUI::IWindowCreateEvent& event) override;
  void OnDestroy(GUI::IEvent& event) override;

  void OnOk();
  void OnCancel();

  GUI::Widgets::CTabWidget& GetTabs() { return m_tabs; }
  // The labels of the pages present, in tab order.
  const std::vector<std::string>& GetTabLabels() const { return m_tabLabels; }
  CGeneralSettingsPane& GetGeneralPane() { return m_general; }
  CMIDICCSettingsPane& GetMIDIInputPane() { return m_midiInput; }
  CMIDICCSettingsPane& GetMIDIOutputPane() { return m_midiOutput; }
  CAutomationSettingsPane& GetAutomationPane() { return m_automation; }
  GUI::Widgets::CButton& GetOkButton() { return m_ok; }
  GUI::Widgets::CButton& GetCancelButton() { return m_cancel; }

protected:
  bool CreateNativeWindow(Platform::Native::CWindow* parent) override { return Create(parent); }
  GUI::IWidgetEventsTarget& GetEventsHandler() override { return *this; }

private:
  void AddPage(GUI::IWidget& page, const char* label);
  bool BuildContent(GUI::IWindowCreateEvent& event);

  Containers::IVector<IMIDICCSetting>& m_inputSettings;
  Containers::IVector<IMIDICCSetting>& m_outputSettings;
  GUI::Widgets::CTabWidget m_tabs;
  CGeneralSettingsPane m_general;
  CMIDICCSettingsPane m_midiInput;
  CMIDICCSettingsPane m_midiOutput;
  CAutomationSettingsPane m_automation;
  GUI::Widgets::CButton m_ok;
  GUI::Widgets::CButton m_cancel;
  bool m_result = false;
  std::unique_ptr<Core::TCommand<CPluginSettingsDialog>> m_okCommand;
  std::unique_ptr<Core::TCommand<CPluginSettingsDialog>> m_cancelCommand;
  std::unique_ptr<Layout::CWidgetLayoutCell> m_column;
  std::vector<std::string> m_tabLabels;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
