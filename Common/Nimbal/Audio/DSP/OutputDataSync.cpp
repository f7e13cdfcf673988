#include "Nimbal/Audio/DSP/OutputDataSync.h"

#include <climits>

namespace Nimbal {
namespace Audio {
namespace DSP {

void COutputDataSync::SetRefreshRate(double refreshRate) {
  m_refreshRate = refreshRate;
  UpdatePeriod();
}

void COutputDataSync::SetSampleRate(double sampleRate) {
  m_sampleRate = sampleRate;
  UpdatePeriod();
  m_counter = m_period;
}

void COutputDataSync::AddProcessedSamples(int count) {
  if (count <= 0) return;
  m_counter = m_counter > INT_MAX - count ? INT_MAX : m_counter + count;
}

void COutputDataSync::UpdatePeriod() {
  // Rate 0 refreshes after every block. A period that does not fit an int (or
  // is not a number) is held within [0, INT_MAX] instead of overflowing.
  if (m_refreshRate == 0.0) {
    m_period = 0;
    return;
  }
  const double period = m_sampleRate / m_refreshRate;
  if (!(period > 0.0)) {
    m_period = 0;
  } else if (period >= static_cast<double>(INT_MAX)) {
    m_period = INT_MAX;
  } else {
    m_period = static_cast<int>(period);
  }
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
