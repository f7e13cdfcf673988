// Runs before any test: the skin windows draw text, and fontconfig reads its
// configuration on first use; the suite sees the same few fonts as the GUI
// tests (and the system configuration's parser leaks nothing into the check).
#include <cstdlib>

namespace {
[[maybe_unused]] const bool s_fontsPinned = setenv("FONTCONFIG_FILE", NIMBAL_TEST_FIXTURES "/graphics/fonts.conf", 1) == 0;
}  // namespace
