// The scripts' package zip downloader: outcome fields and forwarded callbacks.

#include "startup/update/Downloader.h"

#include <gtest/gtest.h>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup {
namespace {

class RoutineHost final : public engine::Behaviour {};

class DownloaderTest : public test::EngineTest {};

TEST_F(DownloaderTest, WithoutAnExpectedCodeTheDownloadFailsClearlyAndTheOutcomeIsKept) {
  test::LoopbackHttpServer http;
  http.ServeFile("/pkg.zip", std::make_shared<const std::string>("PK not checked"));
  http.Start();
  auto* host = engine::Scenode::Create("Host")->AddComponent<RoutineHost>();
  for (const bool withCallbacks : {false, true}) {
    DownloaderConfig config;
    config.ShowUrlDialog = withCallbacks;
    std::vector<assets::DownloadFinishRecord> finishes;
    std::vector<assets::DownloadErrorRecord> errors;
    if (withCallbacks) {
      config.DownloadFinishCallback = [&](const assets::DownloadFinishRecord& r) { finishes.push_back(r); };
      config.DownloadErrorCallback = [&](const assets::DownloadErrorRecord& r) { errors.push_back(r); };
    }
    Downloader downloader(config);
    downloader.DownloadSuccess = true;  // replaced by the finish record
    auto routine = host->StartRoutine(downloader.Download(http.Url("/pkg.zip"), data.Join("pkg"), "pkg.zip"));
    ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return !routine.IsRunning(); }));
    EXPECT_FALSE(downloader.DownloadSuccess);
    EXPECT_EQ(downloader.ErrorInfo, "File code is empty, the archive cannot be verified");
    EXPECT_TRUE(http.Requests().empty());
    if (withCallbacks) {
      ASSERT_EQ(finishes.size(), 1u);
      EXPECT_FALSE(finishes[0].succeeded);
      EXPECT_EQ(finishes[0].fileName, "");
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].errorText, downloader.ErrorInfo);
    }
  }
}

}  // namespace
}  // namespace vg::startup
