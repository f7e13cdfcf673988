#pragma once
// One MIDI continuous-controller mapping of a parameter: on/off, channel
// (1..16, 0 for any), controller number, response curve and the parameter range
// the controller sweeps. The render reads the members on the audio thread while
// the editor writes them, so every member is an atomic; the events are locked
// providers notified on the writer's thread.

#include <atomic>

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/DataModel/Objects/ParamValueCurve.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/System/MTEventProvider.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

class IMIDICCSetting : public virtual Nimbal::Core::IEnable {
public:
  // Getters [any]; setters [main], notifying only on a change.
  virtual int GetChannel() const = 0;
  virtual void SetChannel(int channel) = 0;
  virtual int GetNumber() const = 0;
  virtual void SetNumber(int number) = 0;
  virtual Nimbal::DataModel::Objects::EParamValueCurve GetCurve() const = 0;
  virtual void SetCurve(Nimbal::DataModel::Objects::EParamValueCurve curve) = 0;
  virtual float GetMin() const = 0;
  virtual void SetMin(float min) = 0;
  virtual float GetMax() const = 0;
  virtual void SetMax(float max) = 0;
  virtual Nimbal::Core::IEventProvider& GetChangedEvent() = 0;  // [any]
};

class CMIDICCSetting : public virtual IMIDICCSetting, public virtual Nimbal::Serialization::ITypeSerializable {
public:
  static constexpr int kVersion = 1;
  static constexpr int kMaxChannel = 16;
  static constexpr int kMaxNumber = 127;
  static const char* const kClassId;
  // The identifier stored data names the class by; the class registers itself
  // with the object factory under it as class and interface.
  static const char* GetStaticClassId() { return kClassId; }

  CMIDICCSetting();
  // Copies take the values only, with fresh events, and notify nothing.
  CMIDICCSetting(const IMIDICCSetting& other);
  CMIDICCSetting(const CMIDICCSetting& other);
  CMIDICCSetting& operator=(const IMIDICCSetting& other);
  CMIDICCSetting& operator=(const CMIDICCSetting& other);
  ~CMIDICCSetting() override {}

  bool IsEnabled() const override { return m_enabled.load(std::memory_order_relaxed); }
  Nimbal::Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableChanged; }
  void SetEnabled(bool enabled) override;
  int GetChannel() const override { return m_channel.load(std::memory_order_relaxed); }
  void SetChannel(int channel) override;
  int GetNumber() const override { return m_number.load(std::memory_order_relaxed); }
  void SetNumber(int number) override;
  // Any code may be set; codes outside 0..12 are not stored by Serialize and
  // act as the identity curve.
  Nimbal::DataModel::Objects::EParamValueCurve GetCurve() const override {
    return static_cast<Nimbal::DataModel::Objects::EParamValueCurve>(m_curve.load(std::memory_order_relaxed));
  }
  void SetCurve(Nimbal::DataModel::Objects::EParamValueCurve curve) override;
  float GetMin() const override { return m_min.load(std::memory_order_relaxed); }
  void SetMin(float min) override;  // a NaN is neither stored nor notified
  float GetMax() const override { return m_max.load(std::memory_order_relaxed); }
  void SetMax(float max) override;
  Nimbal::Core::IEventProvider& GetChangedEvent() override { return m_changed; }

  // "channel", "version", "number", "enabled", "curve" (its name, only for
  // codes 0..12), "min", "max"; false when a write failed or the curve has no
  // name. [main]
  bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override;
  // Reads what is present and valid; a channel outside 0..16 or a number
  // outside 0..127 keeps the current value. An unknown curve name gives
  // "Linear". Notifies once after reading; true only when every value was read
  // and valid. [main]
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) override;
  const char* GetTypeId() const override { return kClassId; }

private:
  void CopyFrom(const IMIDICCSetting& other);

  std::atomic<int> m_channel;
  std::atomic<int> m_number;
  std::atomic<bool> m_enabled;
  std::atomic<float> m_min;
  std::atomic<float> m_max;
  std::atomic<int> m_curve;
  Nimbal::System::CMTEventProvider m_enableChanged;
  Nimbal::System::CMTEventProvider m_changed;
};

// Copies channel, on/off, CC number, curve, maximum and minimum, in that
// order, over the smaller count; counts stay and the rest keeps its values.  [main]
void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                        Containers::IVector<IMIDICCSetting>& target);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
