// The developer download test screen: a download that fails twice and then succeeds, and the
// photo picker's answers.

#include "startup/devtest/IOSDownloadTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/log/GLog.h"
#include "engine/render/ImageConversion.h"
#include "engine/scene/NodeBuilder.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/DataFolders.h"
#include "startup/ClientServices.h"
#include "startup/download/DownloadManager.h"
#include "startup/support/TransferQuiet.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup {
namespace {

namespace fs = std::filesystem;

// Builds the screen component on a small node tree, drives it through its own click and
// picker-callback methods, and reads back the text, slider, button and preview it controls. SetUp
// gives each test a fresh tree with one frame already stepped. The download tests serve their
// answers from a loopback server and run frames until isDownloading clears, while the picker test
// feeds result strings straight in. The download manager is reached through a shared instance, so
// TearDown cancels its transfers and waits for them to end before the engine is torn down.
class DownloadTestScreenTest : public vg::test::EngineTest {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  void SetUp() override {
    EngineTest::SetUp();
    RegisterClientServices();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    // The tests fetch the input field by the child name given here, so renaming that node breaks
    // them.
    const nlohmann::json description = {
        {"name", "Screen"},
        {"components", {{{"type", "IOSDownloadTest"}}}},
        {"children",
         {{{"name", "ProgressText"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}},
          {{"name", "Slider"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Slider"}}}}},
          {{"name", "DownloadButton"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "Button"}}}}},
          {{"name", "InputField"}, {"components", {{{"type", "RectTransform"}}, {{"type", "InputField"}}}}},
          {{"name", "StatusText"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}},
          {{"name", "PreviewImage"}, {"components", {{{"type", "RectTransform"}}, {{"type", "RawImage"}}}}},
          {{"name", "ImageInfoText"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}}}};
    engine::Ref<engine::Scenode> node = engine::NodeBuilder::Build(description, nullptr, "test");
    // A fatal failure here leaves SetUp early and gtest skips the test body, but TearDown still
    // runs.
    ASSERT_NE(node, nullptr);
    // A borrowed pointer: the local Ref ends with SetUp, so the tests depend on the engine keeping
    // the node alive.
    screen = node->GetComponent<IOSDownloadTest>();
    ASSERT_NE(screen, nullptr);
    Step(kDt);
  }
  void TearDown() override {
    // Cancelling comes before the wait, so the wait does not have to sit through a whole download.
    // The instance is checked because it may be null.
    if (DownloadManager* manager = DownloadManager::Instance()) manager->Downloader()->CancelAllDownloads();
    vg::test::WaitForTransfersToEnd();
    EngineTest::TearDown();
  }

  IOSDownloadTest* screen = nullptr;
};

TEST_F(DownloadTestScreenTest, TwoFailuresThenSuccessTakeThreeAttemptsTwoSecondsApart) {
  EXPECT_EQ(screen->StatusText()->text(), "就绪，点击开始下载");
  EXPECT_EQ(screen->ProgressText()->text(), "0% (0 / 0 MB)");
  EXPECT_FALSE(screen->ProgressSlider()->interactable());

  vg::test::LoopbackHttpServer http;
  // 3 * 1024 * 1024 / 2 is 1572864 bytes, which the screen shows as "1.50 MB", so its MB is 1024 *
  // 1024 bytes.
  auto body = std::make_shared<const std::string>(std::string(3 * 1024 * 1024 / 2, 'z'));
  vg::test::ServeOptions options;
  // The first two requests get a 503 and the third gets the file.
  options.statuses = {503, 503};
  http.ServeFile("/files/demo.zip", body, options);
  http.Start();
  screen->defaultUrl = http.Url("/files/demo.zip");
  // With the field empty, the click falls back to defaultUrl, which is why demo.zip appears in the
  // status.
  screen->node()->FindChild("InputField")->GetComponent<engine::InputField>()->SetText("");

  const double start = clock.MonotonicSeconds();
  screen->OnDownloadButtonClick();
  EXPECT_TRUE(screen->isDownloading);
  EXPECT_EQ(screen->StatusText()->text(), "开始下载：demo.zip");
  EXPECT_FALSE(screen->DownloadButton()->interactable());
  // A second click during a download only logs a message; the attempt count below stays at 3.
  screen->OnDownloadButtonClick();
  EXPECT_TRUE(logs->Contains("[IOSDownloadTest] Download already in progress"));

  ASSERT_TRUE(vg::test::RunFramesUntil(clock, [&] { return !screen->isDownloading; }, 2000, kDt));
  EXPECT_EQ(DownloadManager::Instance()->RetryCount(), 3);
  // Three attempts leave two gaps, so 2 * 2 = 4 s must pass on the engine clock. The bound of 6 s
  // rules out a third wait.
  EXPECT_GE(clock.MonotonicSeconds() - start, 4.0) << "two waits of 2 s between the attempts";
  EXPECT_LT(clock.MonotonicSeconds() - start, 6.0);
  EXPECT_EQ(screen->StatusText()->text(), "下载完成：demo.zip");
  EXPECT_EQ(screen->ProgressText()->text(), "100% (1.50 MB)");
  EXPECT_FLOAT_EQ(screen->ProgressSlider()->value(), 1.0f);
  EXPECT_TRUE(screen->DownloadButton()->interactable());
  EXPECT_TRUE(logs->Contains("[IOSDownloadTest] Status: 下载中："));
  EXPECT_FALSE(logs->Contains("下载失败")) << "a failed attempt that is retried is not the result";
  const std::string saved = engine::DataFolders::PersistentDataPath() + "/TestDownloads/demo.zip";
  EXPECT_EQ(fs::file_size(saved), body->size());
}

TEST_F(DownloadTestScreenTest, TheFinalFailureIsReportedAndAUrlWithoutANameGetsAStampedOne) {
  vg::test::LoopbackHttpServer http;
  vg::test::ServeOptions options;
  // One 404 for each attempt; with fewer, a retry would receive the body and no final failure
  // would be reported.
  options.statuses = {404, 404, 404};
  http.ServeFile("/files/", std::make_shared<const std::string>("x"), options);
  http.Start();
  screen->node()->FindChild("InputField")->GetComponent<engine::InputField>()->SetText(http.Url("/files/"));
  screen->OnDownloadButtonClick();
  // The URL ends in a slash and so offers no file name. Only the prefix is compared, because the
  // rest of the generated name varies.
  EXPECT_EQ(screen->StatusText()->text().rfind("开始下载：download_", 0), 0u) << screen->StatusText()->text();
  ASSERT_TRUE(vg::test::RunFramesUntil(clock, [&] { return !screen->isDownloading; }, 2000, kDt));
  EXPECT_EQ(screen->StatusText()->text().rfind("下载失败：404 - ", 0), 0u) << screen->StatusText()->text();
  EXPECT_TRUE(screen->DownloadButton()->interactable());
}

TEST_F(DownloadTestScreenTest, ThePickerAnswersGiveCancelErrorPathErrorAndAPreview) {
  // Width and height differ so that swapping them would show up in the "3 x 2" text.
  auto pixels = engine::Texture2D::Create(3, 2);
  const std::vector<std::uint8_t> png = engine::ImageConversion::EncodeToPNG(*pixels);
  ASSERT_FALSE(png.empty());
  const std::string picked = data.Join("picked.png");
  std::ofstream(picked, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  struct Case {
    std::string result;
    std::string status;
    bool preview;
  };
  // "bare.png" has no folder and is rejected for its form, whereas missing.png has a valid form
  // and fails on existence. The successful pick stays last because the checks after the loop read
  // the preview it leaves.
  const Case cases[] = {
      {"CANCEL", "已取消选择", false},
      {"ERROR:denied", "选择失败：操作失败 - denied", false},
      {"bare.png", "选择失败：路径错误 - 返回的图片路径格式不正确", false},
      {"", "选择失败：未知错误 - 返回结果为空", false},
      {data.Join("missing.png"), "错误：图片文件不存在", false},
      {picked, "图片已选择：picked.png", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    screen->OnIOSImagePickerCallback(c.result);
    Step(kDt);
    EXPECT_EQ(screen->imageSelectionStatus, c.status);
    EXPECT_EQ(screen->PreviewImage()->texture() != nullptr, c.preview);
  }
  EXPECT_EQ(screen->PreviewImage()->texture()->width(), 3);
  EXPECT_TRUE(screen->PreviewImage()->node()->activeSelf());
  EXPECT_EQ(screen->ImageInfoText()->text().rfind("文件：picked.png\n大小：0.00 MB\n尺寸：3 x 2", 0), 0u)
      << screen->ImageInfoText()->text();

  screen->OnTakePhotoButtonClick();
  EXPECT_EQ(screen->imageSelectionStatus, "错误：此功能仅在 iOS 设备上可用");
  EXPECT_TRUE(logs->Contains("[IOSDownloadTest] Camera function is only available on iOS devices"));
}

}  // namespace
}  // namespace vg::startup
