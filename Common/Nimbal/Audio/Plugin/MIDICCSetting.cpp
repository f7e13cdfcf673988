/*
 * Holds one controller mapping in atomics, announces changes to it, and saves and loads it under
 * named fields. The setters notify only when a value really changes, whereas CopyFrom stores
 * without notifying. Loading writes the fields directly and announces the result once at the end.
 * CopyMIDICCSettings goes through the setters instead, so that listeners of the target mappings
 * hear of the change.
 */
#include "Nimbal/Audio/Plugin/MIDICCSetting.h"

#include <algorithm>
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

using Nimbal::DataModel::Objects::EParamValueCurve;
using Nimbal::DataModel::Objects::eParamValueCurveLinear;

const char* const CMIDICCSetting::kClassId = Nimbal::Runtime::ClassIds::CMIDICCSetting;

namespace {
// Initialising this constant is what registers the class, before the object factory is asked for
// it by id.
[[maybe_unused]] const bool s_registered = Nimbal::Runtime::RegisterClass<CMIDICCSetting>();

// Used for the integer and boolean fields. The float bounds are compared by hand, because a NaN
// differs from itself and would count as a change each time.
template <class T>
bool Change(std::atomic<T>& member, T value) {
  return member.exchange(value, std::memory_order_relaxed) != value;
}
}  // namespace

CMIDICCSetting::CMIDICCSetting()
    : m_channel(0), m_number(0), m_enabled(false), m_min(0.0f), m_max(0.0f), m_curve(eParamValueCurveLinear) {}

CMIDICCSetting::CMIDICCSetting(const IMIDICCSetting& other) : CMIDICCSetting() { CopyFrom(other); }

// Atomics cannot be copied, so the copy is written out: the default constructor sets up the
// members, then CopyFrom fills them. Listeners of other are not carried over.
CMIDICCSetting::CMIDICCSetting(const CMIDICCSetting& other) : CMIDICCSetting() { CopyFrom(other); }

CMIDICCSetting& CMIDICCSetting::operator=(const IMIDICCSetting& other) {
  CopyFrom(other);
  return *this;
}

CMIDICCSetting& CMIDICCSetting::operator=(const CMIDICCSetting& other) {
  CopyFrom(other);
  return *this;
}

// The fields are stored one by one, so a concurrent reader may see some old and some new.
void CMIDICCSetting::CopyFrom(const IMIDICCSetting& other) {
  m_channel.store(other.GetChannel(), std::memory_order_relaxed);
  m_number.store(other.GetNumber(), std::memory_order_relaxed);
  m_enabled.store(other.IsEnabled(), std::memory_order_relaxed);
  m_curve.store(other.GetCurve(), std::memory_order_relaxed);
  m_min.store(other.GetMin(), std::memory_order_relaxed);
  m_max.store(other.GetMax(), std::memory_order_relaxed);
}

void CMIDICCSetting::SetEnabled(bool enabled) {
  if (!Change(m_enabled, enabled)) return;
  // Listeners to the enabled flag alone hear first, then those that follow the whole mapping; both
  // find the new flag already stored.
  m_enableChanged.Notify();
  m_changed.Notify();
}

void CMIDICCSetting::SetChannel(int channel) {
  if (Change(m_channel, channel)) m_changed.Notify();
}

void CMIDICCSetting::SetNumber(int number) {
  if (Change(m_number, number)) m_changed.Notify();
}

void CMIDICCSetting::SetCurve(EParamValueCurve curve) {
  // The cast gives both arguments the same type, which the template needs to deduce T.
  if (Change(m_curve, static_cast<int>(curve))) m_changed.Notify();
}

// A NaN fails to equal itself and is dropped. The bound is not compared with the maximum, so the
// order of SetMin and SetMax calls does not matter.
void CMIDICCSetting::SetMin(float min) {
  if (min != min || min == GetMin()) return;
  m_min.store(min, std::memory_order_relaxed);
  m_changed.Notify();
}

void CMIDICCSetting::SetMax(float max) {
  if (max != max || max == GetMax()) return;
  m_max.store(max, std::memory_order_relaxed);
  m_changed.Notify();
}

bool CMIDICCSetting::Serialize(Nimbal::Serialization::IWriteDataStream& stream) const {
  // Here and below, the write stands left of && ok, so a failed field does not keep the later ones
  // from being written.
  bool ok = stream.WriteInt("channel", GetChannel());
  ok = stream.WriteInt("version", kVersion) && ok;
  ok = stream.WriteInt("number", GetNumber()) && ok;
  ok = stream.WriteBool("enabled", IsEnabled()) && ok;
  // The curve is saved by name, not by number. A curve without a name writes no field and makes
  // the result false.
  const char* curveName = Nimbal::DataModel::Objects::GetParamValueCurveName(GetCurve());
  ok = (curveName != nullptr && stream.WriteString("curve", curveName)) && ok;
  ok = stream.WriteFloat("min", GetMin()) && ok;
  ok = stream.WriteFloat("max", GetMax()) && ok;
  return ok;
}

bool CMIDICCSetting::DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) {
  // The old values are kept so that the end of the method can tell whether anything changed.
  const int channel = GetChannel(), number = GetNumber(), curve = GetCurve();
  const bool enabled = IsEnabled();
  const float min = GetMin(), max = GetMax();

  int version = 0;
  // A stream without a version makes the result false, but the other fields are still loaded.
  const bool versionRead = stream.ReadInt("version", &version);
  // Each field is read into a copy of its own value: a text that holds no
  // number leaves the field as it was, never the value of another field.
  int channelValue = channel;
  bool channelRead = stream.ReadInt("channel", &channelValue);
  // An out-of-range channel counts as unread: the old one stays and the result is false. The
  // number below follows the same rule.
  channelRead = channelRead && channelValue >= 0 && channelValue <= kMaxChannel;
  if (channelRead) m_channel.store(channelValue, std::memory_order_relaxed);
  int numberValue = number;
  bool numberRead = stream.ReadInt("number", &numberValue);
  numberRead = numberRead && numberValue >= 0 && numberValue <= kMaxNumber;
  if (numberRead) m_number.store(numberValue, std::memory_order_relaxed);
  bool flag = enabled;
  const bool enabledRead = stream.ReadBool("enabled", &flag);
  m_enabled.store(flag, std::memory_order_relaxed);

  // Unlike the other fields, a missing curve does not keep the old one but falls back to linear.
  EParamValueCurve newCurve = eParamValueCurveLinear;
  char* name = nullptr;
  bool curveRead = stream.ReadString("curve", &name);
  curveRead = curveRead && Nimbal::DataModel::Objects::FindParamValueCurve(name, &newCurve);
  // The stream hands over the name as an array to be freed here, after the lookup has read it;
  // with no name this deletes null, which does nothing.
  delete[] name;
  m_curve.store(newCurve, std::memory_order_relaxed);

  float minValue = min;
  const bool minRead = stream.ReadFloat("min", &minValue);
  // A NaN bound is skipped and the old one stays, though the field still counts as read.
  if (minRead && minValue == minValue) m_min.store(minValue, std::memory_order_relaxed);
  float maxValue = max;
  const bool maxRead = stream.ReadFloat("max", &maxValue);
  if (maxRead && maxValue == maxValue) m_max.store(maxValue, std::memory_order_relaxed);

  // Notification waits until all fields are stored, so that listeners see the complete mapping. It
  // also happens after a partly failed load if a field changed.
  if (IsEnabled() != enabled) m_enableChanged.Notify();
  if (GetChannel() != channel || GetNumber() != number || IsEnabled() != enabled || GetMin() != min ||
      GetMax() != max || GetCurve() != curve) {
    m_changed.Notify();
  }
  return versionRead && channelRead && numberRead && enabledRead && curveRead && minRead && maxRead;
}

// Mappings are paired by index up to the shorter list: with 3 in the source and 5 in the target,
// the target's last two stay as they are. Each setter acts on its own, so a listener called
// between them can meet a half-copied mapping.
void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                        Containers::IVector<IMIDICCSetting>& target) {
  const int count = std::min(source.GetCount(), target.GetCount());
  for (int i = 0; i < count; ++i) {
    const IMIDICCSetting& from = source.GetAt(i);
    IMIDICCSetting& to = target.GetAt(i);
    to.SetChannel(from.GetChannel());
    to.SetEnabled(from.IsEnabled());
    to.SetNumber(from.GetNumber());
    to.SetCurve(from.GetCurve());
    to.SetMax(from.GetMax());
    to.SetMin(from.GetMin());
  }
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
