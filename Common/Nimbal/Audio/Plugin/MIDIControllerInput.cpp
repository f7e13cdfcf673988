/*
 * Splits a raw controller message into channel, number and value, then lets every matching setting
 * map that value for its own parameter.
 */
#include "Nimbal/Audio/Plugin/MIDIControllerInput.h"

#include "Nimbal/Audio/Plugin/MIDICCSetting.h"
#include "Nimbal/Math/TransformPair.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

float MapMIDIControllerValue(const IMIDICCSetting& setting, int value) {
  Math::IFunction* forward = nullptr;
  Math::IFunction* inverse = nullptr;
  Math::SelectTransformPair(setting.GetCurve(), forward, inverse);
  const float min = setting.GetMin(), max = setting.GetMax();
  // With the identity curve, min 200 and max 100, value 0 gives 200 and 127 gives 100: a reversed
  // range sweeps downwards.
  return min + (max - min) * forward->Evaluate(static_cast<float>(value) / 127.0f);
}

bool ApplyMIDIControllerInput(const Containers::IConstVector<IMIDICCSetting>& settings, InputParams& params,
                              unsigned char status, unsigned char data1, unsigned char data2) {
  if ((status & 0xF0) != 0xB0) return false;
  // Status 0xB2 gives channel 3, as settings count from 1 and keep 0 for any.
  const int channel = (status & 0x0F) + 1, number = data1 & 0x7F, value = data2 & 0x7F;
  const int count = settings.GetCount() < params.GetCount() ? settings.GetCount() : params.GetCount();
  for (int i = 0; i < count; ++i) {
    const IMIDICCSetting& setting = settings.GetAt(i);
    if (!setting.IsEnabled() || setting.GetNumber() != number) continue;
    if (setting.GetChannel() != 0 && setting.GetChannel() != channel) continue;
    SetInputParamValue(params.GetAt(i), MapMIDIControllerValue(setting, value));
  }
  // True even when no setting matched: it tells the message's kind, not that a parameter changed.
  return true;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
