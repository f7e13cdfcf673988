#include "Tools/PluginHostTool/Signals.h"

#include <algorithm>
#include <cmath>

namespace Tools {
namespace PluginHostTool {

namespace {

enum { kNoise, kSweep, kImpulse, kDemo, kUnknown };
const char* const kKinds[] = {"noise", "sweep", "impulse", "demo"};
const double kPi = 3.14159265358979323846;

int KindOf(const std::string& kind) {
  for (int k = 0; k < kUnknown; ++k) {
    if (kind == kKinds[k]) return k;
  }
  return kUnknown;
}

}  // namespace

bool IsSignalKind(const std::string& kind) { return KindOf(kind) != kUnknown; }

CSignalGenerator::CSignalGenerator(const std::string& kind, double sampleRate, int64_t totalFrames)
    : m_kind(KindOf(kind)), m_rate(sampleRate), m_total(totalFrames) {
  for (int c = 0; c < 8; ++c) m_noise[c] = 0x9E3779B9u * uint32_t(c + 1);
}

// xorshift32: cheap and the same on every machine.
float CSignalGenerator::Noise(int channel) {
  uint32_t& x = m_noise[channel & 7];
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  // The reciprocal's product rounds to the same float as the quotient for
  // every state, and spares a division per sample.
  return float(double(x) * (1.0 / 4294967295.0) - 0.5);
}

void CSignalGenerator::Fill(float* const* channels, int channelCount, int64_t start, int frames) {
  // One loop per kind: small blocks make this a per-block cost of the render.
  for (int c = 0; c < channelCount; ++c) {
    float* out = channels[c];
    switch (m_kind) {
      case kNoise:
        for (int s = 0; s < frames; ++s) out[s] = float(Noise(c));
        break;
      case kSweep: {
        const double top = std::min(20000.0, 0.45 * m_rate);
        const double length = double(std::max<int64_t>(m_total, 1)) / m_rate;
        const double ratio = std::log(top / 20.0);
        for (int s = 0; s < frames; ++s) {
          const double t = double(start + s) / m_rate;
          // Phase of an exponential sweep: 2 pi f0 L / ln(f1/f0) (e^(t ln(f1/f0) / L) - 1).
          out[s] = float(0.5 * std::sin(2.0 * kPi * 20.0 * length / ratio * (std::exp(t * ratio / length) - 1.0)));
        }
        break;
      }
      case kImpulse:
        for (int s = 0; s < frames; ++s) out[s] = start + s == 0 ? 1.0f : 0.0f;
        break;
      case kDemo:
        for (int s = 0; s < frames; ++s) {
          const double t = double(start + s) / m_rate;
          out[s] = float(0.15 * std::sin(2.0 * kPi * 100.0 * t) + 0.15 * std::sin(2.0 * kPi * 1000.0 * t) +
                         0.15 * std::sin(2.0 * kPi * 6000.0 * t) + 0.05 * Noise(c));
        }
        break;
      default:
        for (int s = 0; s < frames; ++s) out[s] = 0.0f;
        break;
    }
  }
}

}  // namespace PluginHostTool
}  // namespace Tools
