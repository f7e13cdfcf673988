#pragma once
// Controller messages onto input parameters: each enabled input setting that
// listens to the message's channel (0: any) and controller number gives its
// parameter min + (max - min) * F(value / 127), F being the setting's curve.
// The result passes CheckParamValue like every other incoming value, so a
// mapping range wider than the parameter's, or one that overflows, cannot
// leave it.

#include "Nimbal/Audio/Plugin/InputParamValue.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

class IMIDICCSetting;

// The unchecked mapping of one controller value (0..127) through a setting. [any]
float MapMIDIControllerValue(const IMIDICCSetting& setting, int value);

// Applies one three-byte message. False, with nothing changed, for a message
// that is no controller change (status 0xB0 to 0xBF). Settings and parameters
// are paired by index over the smaller count. [audio]
bool ApplyMIDIControllerInput(const Containers::IConstVector<IMIDICCSetting>& settings, InputParams& params,
                              unsigned char status, unsigned char data1, unsigned char data2);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
