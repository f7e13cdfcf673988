// Each product in a real host: jalv on a JACK server of the test's own (the
// dummy driver, a private server name), running in real time for a couple of
// seconds with controls set, then told to quit as a user's Ctrl-C does. Both
// programs are started and stopped by their process ids.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LV2TestHost.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace NimbalTest {
namespace {

TEST(Jalv, RunsEachProductWithControlsSetAndQuitsCleanly) {
  CTempFolder folder;
  CJackServer server(NIMBAL_JACKD, NIMBAL_JACK_WAIT, folder.Join("jackd.log"));
  ASSERT_TRUE(server.WaitUntilRunning(folder.Join("check.log"))) << ReadTextFile(folder.Join("jackd.log"));
  std::vector<std::string> env = server.GetEnvironment();
  env.push_back("LV2_PATH=" NIMBAL_LV2_PATH);
  env.push_back("XDG_CONFIG_HOME=" + folder.GetPath());
  // Bundles built with the address sanitizer need its runtime first in a host
  // that has none; the host's own leaks are not ours to report.
  if (*NIMBAL_SANITIZER_RUNTIME) {
    env.push_back("LD_PRELOAD=" NIMBAL_SANITIZER_RUNTIME);
    env.push_back("ASAN_OPTIONS=detect_leaks=0:intercept_tls_get_addr=0");
  }
  for (const char* product : {"TarnixMono", "TarnixDual", "TarnixStereo"}) {
    SCOPED_TRACE(product);
    // jalv's console reads commands until its input ends: the test holds it open.
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const std::string log = folder.Join(std::string(product) + ".log");
    const pid_t jalv = StartProgram({NIMBAL_JALV, "-c", "bands=3", "-c", "b1_mute=1", "-c", "freq_1_2=150", "-c",
                              "enabled=1", PluginURI(product)},
                             env, log, input[0]);
    close(input[0]);
    ASSERT_GT(jalv, 0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Still running: it took the plug-in and the controls and plays in real time.
    EXPECT_EQ(waitpid(jalv, nullptr, WNOHANG), 0) << ReadTextFile(log);
    kill(jalv, SIGINT);
    EXPECT_EQ(WaitForExit(jalv, 60.0), 0) << ReadTextFile(log);
    close(input[1]);
    const std::string text = ReadTextFile(log);
    EXPECT_NE(text.find("bands = 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;
    EXPECT_EQ(text.find("AddressSanitizer"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace NimbalTest
