#pragma once
// The per-instance MIDI and automation settings: one controller-input setting
// per input parameter, one controller-output and one automation setting per
// output parameter, and the last controller message received. The plug-in
// internals size the vectors when they build the controller.

#include "Nimbal/Audio/Plugin/AutomationSetting.h"
#include "Nimbal/Audio/Plugin/MIDICCMessage.h"
#include "Nimbal/Audio/Plugin/MIDICCSetting.h"
#include "Nimbal/Containers/Vector.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

class IMIDIController {
public:
  virtual const Containers::IConstVector<IMIDICCSetting>& GetInputSettings() const = 0;  // [any]
  virtual Containers::IVector<IMIDICCSetting>& GetInputSettings() = 0;                   // [any]
  virtual const Containers::IConstVector<IMIDICCSetting>& GetOutputSettings() const = 0;  // [any]
  virtual Containers::IVector<IMIDICCSetting>& GetOutputSettings() = 0;                   // [any]
  virtual const Containers::IConstVector<IAutomationSetting>& GetAutomationSettings() const = 0;  // [any]
  virtual Containers::IVector<IAutomationSetting>& GetAutomationSettings() = 0;                   // [any]
  virtual IMIDICCMessage& GetLastMessage() = 0;  // [any]
  virtual ~IMIDIController() {}
};

template <class C, class I>
class TSettingsCollection : public CoreUtilities::TDynamicCollection<C, I> {
public:
  using CoreUtilities::TDynamicCollection<C, I>::GetAt;
  I& GetAt(int index) override { return this->m_vector[index]; }
};

class CMIDIController : public IMIDIController {
public:
  typedef TSettingsCollection<CMIDICCSetting, IMIDICCSetting> MIDISettings;
  typedef TSettingsCollection<CAutomationSetting, IAutomationSetting> AutomationSettings;

  CMIDIController() {}
  CMIDIController(const CMIDIController&) = delete;
  CMIDIController& operator=(const CMIDIController&) = delete;
  ~CMIDIController() override {}

  // Sizes the vectors; new settings take their defaults. [main]
  void SetCounts(int inputs, int outputs);

  const Containers::IConstVector<IMIDICCSetting>& GetInputSettings() const override { return m_inputs; }
  Containers::IVector<IMIDICCSetting>& GetInputSettings() override { return m_inputs; }
  const Containers::IConstVector<IMIDICCSetting>& GetOutputSettings() const override { return m_outputs; }
  Containers::IVector<IMIDICCSetting>& GetOutputSettings() override { return m_outputs; }
  const Containers::IConstVector<IAutomationSetting>& GetAutomationSettings() const override { return m_automation; }
  Containers::IVector<IAutomationSetting>& GetAutomationSettings() override { return m_automation; }
  IMIDICCMessage& GetLastMessage() override { return m_lastMessage; }
  Core::IEventProvider& GetEvent() { return m_event; }

private:
  MIDISettings m_inputs;
  MIDISettings m_outputs;
  AutomationSettings m_automation;
  CMIDICCMessage m_lastMessage;
  Core::CEventProvider m_event;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
