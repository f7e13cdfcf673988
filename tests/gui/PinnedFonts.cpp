// Runs before any test: fontconfig reads its configuration on first use. The
// GUI tests see the same few fonts as the graphics tests, so text metrics are
// the same on every machine (and the system configuration's parser leaks
// nothing into the leak check).
#include <cstdlib>

namespace {
[[maybe_unused]] const bool s_fontsPinned = setenv("FONTCONFIG_FILE", NIMBAL_TEST_FIXTURES "/graphics/fonts.conf", 1) == 0;
}  // namespace
