#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

// A module whose ordinary static writes to a lasting record while the module
// goes (tests/hostexit/LastingProbeModule.cpp): the record must still be there
// then, and go itself before the module is unmapped, at every unload.
TEST(LastingInstance, OutlivesTheModuleStaticsAndGoesWithEveryUnload) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::string seen;
    void* module = dlopen(NIMBAL_LASTING_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    auto start = reinterpret_cast<void (*)(std::string*)>(dlsym(module, "LastingProbeStart"));
    ASSERT_NE(nullptr, start);
    start(&seen);
    EXPECT_EQ("", seen);
    ASSERT_EQ(0, dlclose(module));
    EXPECT_EQ("started;static gone;destroyed;", seen);
  }
}
