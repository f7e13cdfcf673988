/*
 * Holds one process-wide list of screen frames behind a mutex and hands out copies, so callers
 * never hold a reference into it. The list always has at least one frame.
 */
#include "Platform/Native/Screen.h"

#include <mutex>

#include "Platform/Native/LayerLifetime.h"

namespace Platform {
namespace Native {

namespace {
struct CScreens {
  std::mutex lock;
  std::vector<NRect> frames{MakeRect(0, 0, 1920, 1080)};
};
CScreens& All() {
  static CScreens* const screens = LayerTable(new CScreens);
  return *screens;
}
}  // namespace

std::vector<NRect> Screens() {
  std::lock_guard<std::mutex> guard(All().lock);
  return All().frames;
}

void SetScreens(const std::vector<NRect>& screens) {
  std::lock_guard<std::mutex> guard(All().lock);
  // Swapping an empty list for the default frame is what lets MainScreenFrame call front()
  // unchecked.
  All().frames = screens.empty() ? std::vector<NRect>{MakeRect(0, 0, 1920, 1080)} : screens;
}

NRect MainScreenFrame() {
  std::lock_guard<std::mutex> guard(All().lock);
  return All().frames.front();
}

}  // namespace Native
}  // namespace Platform
