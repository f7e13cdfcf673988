/*
 * Sizes a controller's setting vectors together, so output and automation settings get the same
 * count and a negative count gives none.
 */
#include "Nimbal/Audio/Plugin/MIDIController.h"

#include <algorithm>

namespace Nimbal {
namespace Audio {
namespace Plugin {

void CMIDIController::SetCounts(int inputs, int outputs) {
  m_inputs.m_vector.Resize(std::max(inputs, 0), true);
  m_outputs.m_vector.Resize(std::max(outputs, 0), true);
  m_automation.m_vector.Resize(std::max(outputs, 0), true);
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
