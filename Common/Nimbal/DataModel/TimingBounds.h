#pragma once
// Bounds of the timing settings of the timer-driven data objects (proxies,
// timed links, animators, recorders). The settings come from skins, so they
// are clamped here rather than trusted:
//   refresh period   1 .. 60,000 ms (a timer is never started with 0)
//   duration         0 .. 3,600,000 ms (one hour)
//   recorder history at most 65,536 values, or 4,096 recorded curves

#include <algorithm>

namespace Nimbal {
namespace DataModel {

constexpr int kMinRefreshTimeMs = 1;
constexpr int kMaxRefreshTimeMs = 60000;
constexpr int kMaxDurationMs = 3600000;
constexpr int kMaxRecordedValues = 1 << 16;
constexpr int kMaxRecordedCurves = 1 << 12;

inline int ClampRefreshTime(int ms) { return std::min(std::max(ms, kMinRefreshTimeMs), kMaxRefreshTimeMs); }
inline int ClampDuration(int ms) { return std::min(std::max(ms, 0), kMaxDurationMs); }

}  // namespace DataModel
}  // namespace Nimbal
