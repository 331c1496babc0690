// `make run` as a newcomer runs it, twice on one data folder: the script that starts the local
// services, points the client at them and stops them (scripts/run-demo, on this build's
// programs and CDN). The first run downloads and installs the hot fix, the second finds it
// installed and downloads nothing; both end with the scripts talking to the game server.

#include <gtest/gtest.h>

#include <string>

#include "apps/support/ChildProcess.h"
#include "support/TempDir.h"

namespace vg::test {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(RunDemoTest, TheFirstRunInstallsTheHotFixAndTheSecondDownloadsNothing) {
  TempDir folder;
  const std::string archive = std::string("GET /uploads/diff/1/linux/") + VG_APP_VERSION_TEXT +
                              "/1.0.0.1/firstpkg_1.0.0.1.zip -> 200";
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    // Real time at the build's 30 frames per second: the road, then a few seconds of scripts
    // (a sanitizer build may run behind that rate, hence the longer wait).
    ChildProcess demo(VG_RUN_DEMO_SCRIPT, folder, {VG_BUILD_DIR, folder.Join("data"), "--frames", "240"},
                      "run" + std::to_string(run) + "-");
    ASSERT_EQ(demo.Wait(std::chrono::seconds(120)), 0) << demo.Stdout() << demo.Stderr();
    const std::string out = demo.Stdout();
    EXPECT_EQ(Has(out, archive), run == 1) << out;
    EXPECT_EQ(Has(out, "[vgclient] ON_DOWNLOAD_ZIP download_zip_end firstpkg"), run == 1) << out;
    EXPECT_EQ(Has(out, "/uploads/diff/"), run == 1) << "the second run downloads nothing";
    EXPECT_TRUE(Has(out, "[vgclient] ON_VERSION_CHECK_END result true, update type " + std::string(run == 1 ? "2" : "0") +
                             ", res_ver 1.0.0.1, installed 1.0.0.1"))
        << out;
    EXPECT_TRUE(Has(out, "[PatchDemo] this script came with the hot fix: resources 1.0.0.1")) << out;
    EXPECT_TRUE(Has(out, "[vgclient] ON_PRELOAD_END"));
    EXPECT_TRUE(Has(out, "[NetDemo] the game server answered command 2001")) << out;
    EXPECT_TRUE(Has(out, "[vgservices] stopped")) << "the services are stopped before the script ends";
  }
}

// A frame count too short for start-up: the script passes on the client's status 3 with its one
// line, and still stops the services.
TEST(RunDemoTest, AStartUpCutShortByTheFrameCountEndsWithStatusThree) {
  TempDir folder;
  ChildProcess demo(VG_RUN_DEMO_SCRIPT, folder, {VG_BUILD_DIR, folder.Join("data"), "--frames", "3"}, "short-");
  ASSERT_EQ(demo.Wait(std::chrono::seconds(60)), 3) << demo.Stdout() << demo.Stderr();
  EXPECT_TRUE(Has(demo.Stderr(), "run-demo: the client's start-up did not finish within its frames (status 3)\n"))
      << demo.Stderr();
  EXPECT_TRUE(Has(demo.Stdout(), "[vgservices] stopped")) << demo.Stdout();
}

}  // namespace
}  // namespace vg::test
