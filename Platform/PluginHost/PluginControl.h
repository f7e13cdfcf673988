#pragma once
// A host control as the library sees it: the plug-in derives from CPluginControl
// to describe one of its parameters (identifier, steps, default, names, value
// texts); the library keeps the control's current value. Controls are added to
// a process, which owns them; they are numbered from 1 in the order added.
//
// The value is an atomic int32 (see ControlValue.h for its mapping): the audio
// thread may set it while the main thread reads it, and nothing blocks.

#include <atomic>
#include <cstdint>

namespace PluginHost {

// A control as a number in its own unit, for hosts that show and set controls
// that way rather than as control values (the workstations' plug-in standard).
struct SControlDescription {
  enum EKind {
    eContinuous,  // any number in [min, max]
    eToggle,      // off at min, on at max
    eList,        // the integers min … max, each with its own text
    eTrigger      // set to max to fire, back to min by the host
  };
  EKind kind = eContinuous;
  double min = 0.0;
  double max = 1.0;
  double defaultValue = 0.0;
  // The unit the plug-in shows ("Hz", "dB", "%"; "" for none); owned by the control.
  const char* unit = "";
  // A frequency or the like: hosts draw it on a logarithmic scale.
  bool logarithmic = false;
  // The plug-in writes the control (a meter); hosts only read it.
  bool output = false;
};

class CPluginControl {
public:
  CPluginControl() = default;
  CPluginControl(const CPluginControl&) = delete;
  CPluginControl& operator=(const CPluginControl&) = delete;
  virtual ~CPluginControl() {}

  // The control's identifier as the host keeps it.  [main]
  virtual uint32_t GetID() const = 0;
  virtual int32_t GetDefaultValue() const = 0;  // [main]
  // Number of distinct values; -1 for a continuous control.  [main]
  virtual int32_t GetNumSteps() const = 0;
  // The control value that a typed text stands for.  [main]
  virtual int32_t GetValueOfText(const char* text) const = 0;
  // The name, fitted into `capacity` bytes with its terminator.  [main]
  virtual void GetNameOfLength(char* name, int32_t capacity) const = 0;
  virtual bool IsContinuous() const = 0;  // [main]
  // The text of `value`, fitted into `capacity` bytes with its terminator.  [main]
  virtual void GetValueText(char* text, int32_t capacity, int32_t value) const = 0;
  // Whether the host may record automation of the control in the given
  // context (the base: always 1).  [main]
  virtual int32_t IsAutomatable(int32_t context) const { return 1; }
  // How a host draws the control: orientation 0 is the host's default; group
  // 0 is no group.  [main]
  virtual int32_t GetOrientation() const { return 0; }
  virtual int32_t GetGroup() const { return 0; }
  // 1 when the user may change the control.  [main]
  virtual int32_t IsEnabled() const { return 1; }

  // The control in its own unit; false when the plug-in gives no such
  // description (the base), and the host then keeps to control values.  [main]
  virtual bool Describe(SControlDescription* description) const { return false; }
  // The control value of a number in the control's own unit and back, for
  // described controls; the base maps [0, 1].  [any]
  virtual int32_t ControlValueOfNumber(double number) const;
  virtual double NumberOfControlValue(int32_t value) const;

  // The current value as the library keeps it.  [any]
  int32_t GetValue() const { return m_value.load(std::memory_order_relaxed); }
  // Stores without telling anybody; the process's set-control and
  // control-changed operations use it.  [any]
  void StoreValue(int32_t value) { m_value.store(value, std::memory_order_relaxed); }

private:
  std::atomic<int32_t> m_value{0};
};

// Copies `text` into `destination` of `capacity` bytes: whole when it fits with
// its terminator, else cut to capacity - 1 characters and terminated. Nothing
// for a null destination or capacity < 1; a null text counts as "".  [any]
void CopyTextOfLength(const char* text, char* destination, int32_t capacity);

// An on/off control. Off is the lowest control value and on the highest, so
// that "value > 0" means on. Names are line-feed separated, longest first; the
// longest that fits is given.
class CPluginControl_OnOff : public CPluginControl {
public:
  // `automatable` and the two texts are kept for the host; null texts read as
  // "Off" and "On".
  CPluginControl_OnOff(uint32_t id, const char* names, bool defaultOn, bool automatable = true,
                       const char* offText = nullptr, const char* onText = nullptr);
  ~CPluginControl_OnOff() override;

  uint32_t GetID() const override { return m_id; }
  int32_t GetDefaultValue() const override;
  int32_t GetNumSteps() const override { return 2; }
  // "on", "1" or any positive number is on.
  int32_t GetValueOfText(const char* text) const override;
  void GetNameOfLength(char* name, int32_t capacity) const override;
  bool IsContinuous() const override { return false; }
  void GetValueText(char* text, int32_t capacity, int32_t value) const override;

  int32_t IsAutomatable(int32_t) const override { return m_automatable ? 1 : 0; }
  // A toggle, off at 0 and on at 1; any number above 0 is on.
  bool Describe(SControlDescription* description) const override;
  int32_t ControlValueOfNumber(double number) const override { return ValueOf(number > 0.0); }
  double NumberOfControlValue(int32_t value) const override { return value > 0 ? 1.0 : 0.0; }
  // The value of on or off.  [any]
  static int32_t ValueOf(bool on);

private:
  uint32_t m_id;
  char* m_names;
  bool m_defaultOn;
  bool m_automatable;
  char* m_offText;
  char* m_onText;
};

}  // namespace PluginHost
