/*
 * Runs a developer screen with two independent flows. A click on the download button picks a URL
 * and a local name, then starts a routine that waits for DownloadManager and ends in OnSuccess or
 * OnFailure. The answer of the native picker enters through OnIOSImagePickerCallback, which sorts
 * it into error, cancel or path, and a path goes on to LoadPreview. Start must have run first,
 * because it looks up the widgets and binds the buttons. Each widget is checked for null before
 * use, so a partial layout still works.
 */
#include "startup/devtest/IOSDownloadTest.h"

#include <filesystem>
#include <span>
#include <vector>

#include "core/log/GLog.h"
#include "core/text/CompositeFormat.h"
#include "core/util/PathUtility.h"
#include "engine/log/Logger.h"
#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/render/ImageConversion.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/FileUtil.h"
#include "engine/time/Clock.h"
#include "startup/download/DownloadManager.h"

namespace vg::startup {

namespace {

namespace fs = std::filesystem;
// A double, so that dividing a whole byte count keeps the fraction: 1572864 bytes give 1.5.
constexpr double kMiB = 1024.0 * 1024.0;
// Picked images larger than this are not read.
constexpr std::size_t kMaxImageBytes = 64u << 20;

// Gives null for a missing root, an empty path, an unknown child or a child without the component.
// Callers therefore need one null check on the result.
template <class T>
engine::Ref<T> Find(engine::Scenode* root, const std::string& path) {
  engine::Scenode* found = root != nullptr && !path.empty() ? root->FindChild(path) : nullptr;
  return found != nullptr ? engine::Ref<T>(found->GetComponent<T>()) : nullptr;
}

// Accepts both separators, so "a/b.zip" and "a\b.zip" both give "b.zip". A path that ends in a
// separator gives an empty name.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "yyyyMMdd_HHmmss" in local time.
std::string LocalStamp() {
  const engine::Clock& clock = engine::CurrentClock();
  const std::int64_t unix = clock.UnixMicros() / 1000000;
  // The zone offset is added by hand and the sum is then split with gmtime_r, which applies no
  // zone itself. With localtime_r the offset would count twice. For example, second 0 with an
  // offset of 3600 gives "19700101_010000".
  const std::time_t local = static_cast<std::time_t>(unix + clock.LocalOffsetSeconds(unix));
  std::tm parts{};
  gmtime_r(&local, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &parts);
  return text;
}

}  // namespace

// A disabled screen returns before any lookup, so its widget references stay null and its buttons
// get no handler from here.
void IOSDownloadTest::Start() {
  if (!enableTest) return;
  if (node() != nullptr) {
    // Restricted to a node without a parent, since a child lives and dies with the tree above it.
    if (node()->parent() == nullptr) node()->DontDestroyOnLoad();
    if (node()->GetName().empty() || node()->GetName() == "Node") node()->SetName("IOSDownloadTest");
  }
  engine::Scenode* root = node();
  progressText = Find<engine::Text>(root, progressTextPath);
  slider = Find<engine::Slider>(root, sliderPath);
  downloadButton = Find<engine::Button>(root, downloadButtonPath);
  inputField = Find<engine::InputField>(root, inputFieldPath);
  statusText = Find<engine::Text>(root, statusTextPath);
  previewImage = Find<engine::RawImage>(root, previewImagePath);
  takePhotoButton = Find<engine::Button>(root, takePhotoButtonPath);
  pickImageButton = Find<engine::Button>(root, pickImageButtonPath);
  imageInfoText = Find<engine::Text>(root, imageInfoTextPath);

  _hasManager = DownloadManager::Instance() != nullptr;
  // Returning here leaves the buttons unbound. The status text is already looked up at this point,
  // so the error can be shown.
  if (!_hasManager) {
    engine::Debug::LogError("[IOSDownloadTest] DownloadManager instance is null!");
    SetStatus("错误：DownloadManager 初始化失败");
    return;
  }
  engine::Ref<IOSDownloadTest> self(this);
  // Clears the earlier handlers first, so that one click leads to one call. The handler holds a
  // Ref and tests it on each click instead of trusting a raw pointer to the screen.
  auto bind = [&self](const engine::Ref<engine::Button>& button, void (IOSDownloadTest::*handler)()) {
    if (button == nullptr) return;
    button->onClick.Clear();
    button->onClick.Add([self, handler] {
      if (self != nullptr) (self.Get()->*handler)();
    });
  };
  bind(downloadButton, &IOSDownloadTest::OnDownloadButtonClick);
  if (slider != nullptr) {
    slider->SetValue(0.0f);
    // The slider serves as a progress bar, so user input on it is turned off.
    slider->SetInteractable(false);
  }
  if (progressText != nullptr) progressText->SetText("0% (0 / 0 MB)");
  if (inputField != nullptr) inputField->SetText(defaultUrl);
  SetStatus("就绪，点击开始下载");
  bind(takePhotoButton, &IOSDownloadTest::OnTakePhotoButtonClick);
  bind(pickImageButton, &IOSDownloadTest::OnPickImageButtonClick);
  ClearPreview();
  if (imageInfoText != nullptr) imageInfoText->SetText("未选择图片");
  SetImageStatus("就绪，点击按钮选择图片");
}

// Keeps the field, the widget and the log in step. The field is written even when the widget is
// missing, so the state can be read without any layout.
void IOSDownloadTest::SetStatus(const std::string& text) {
  downloadStatus = text;
  if (statusText != nullptr) statusText->SetText(text);
  engine::Debug::Log("[IOSDownloadTest] Status: " + text);
}

// Has no widget of its own: the text goes to the field and the log, while imageInfoText is set
// separately by the callers.
void IOSDownloadTest::SetImageStatus(const std::string& text) {
  imageSelectionStatus = text;
  engine::Debug::Log("[IOSDownloadTest] Image Status: " + text);
}

void IOSDownloadTest::SetButtonInteractable(bool interactable) {
  if (downloadButton != nullptr) downloadButton->SetInteractable(interactable);
}

// Turns the typed URL into a file name below TestDownloads and starts the routine. The
// isDownloading check backs up the disabled button, because this method is public and the button
// may be missing.
void IOSDownloadTest::OnDownloadButtonClick() {
  if (!enableTest) return;
  if (isDownloading) {
    engine::Debug::LogWarning("[IOSDownloadTest] Download already in progress");
    return;
  }
  std::string url = inputField != nullptr ? inputField->text() : std::string();
  if (url.empty()) url = defaultUrl;
  if (url.empty()) {
    SetStatus("错误：URL 不能为空");
    return;
  }
  engine::Debug::Log("[IOSDownloadTest] Starting download: " + url);
  // Takes the part after the last slash, or the whole text when there is none, then cuts it at the
  // first "?" or "#". So "dir/file.zip?v=2" becomes "file.zip?v=2" and then "file.zip".
  std::string name = url.substr(url.find_last_of('/') == std::string::npos ? 0 : url.find_last_of('/') + 1);
  if (const std::size_t query = name.find_first_of("?#"); query != std::string::npos) name.resize(query);
  // A name from a URL must stay inside the download folder.
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos) {
    // Reached, for instance, by a URL that ends in a slash, whose last part is empty.
    name = "download_" + LocalStamp() + ".zip";
  }
  const std::string folder = core::PathUtility::GetPersistentDataPath("TestDownloads");
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string localPath = folder + "/" + name;
  downloadProgress = 0.0f;
  isDownloading = true;
  currentUrl = url;
  SetStatus("开始下载：" + name);
  SetButtonInteractable(false);
  if (slider != nullptr) slider->SetValue(0.0f);
  // The handle is kept so that OnDestroy can stop a download that is still running.
  _downloadRoutine = StartRoutine(RunDownload(url, localPath));
}

// Both strings are taken by value because the coroutine outlives the click handler whose locals
// they come from.
engine::Routine IOSDownloadTest::RunDownload(std::string url, std::string localPath) {
  DownloadManager* manager = DownloadManager::Instance();
  if (manager == nullptr) co_return;
  DownloadConfig config;
  config.RetryTimes = 3;
  config.RetryInterval = 2.0f;
  config.Timeout = 30;
  // The progress callback is handed to the manager, so it carries a Ref and checks it before
  // touching the screen.
  engine::Ref<IOSDownloadTest> self(this);
  config.OnDownloadProgress = [self](float progress, std::int64_t done, std::int64_t total, float speed) {
    if (self != nullptr) self->OnProgress(progress, done, total, speed);
  };
  // The manager reports every attempt; only the final result ends the screen's download, so a
  // retry still running keeps the button disabled.
  engine::Routine download = manager->Download(url, localPath, 0, std::move(config));
  co_await download;
  // Looked up again because the manager may have gone away during the wait; the pointer from
  // before it must not be reused.
  manager = DownloadManager::Instance();
  if (manager == nullptr) co_return;
  const DownloadResult& result = manager->Result();
  if (result.Success) {
    OnSuccess(result.Info.LocalPath);
  } else {
    OnFailure(result.ErrorCode, result.ErrorMsg);
  }
}

// Takes progress as a fraction and sizes in bytes. With 0.5, 5242880 of 10485760 bytes and a speed
// of 1048576, the text is "50.0% (5.00 / 10.00 MB) (1.00 MB/s)". A total of zero or less is shown
// as 0.00, and a speed of zero or less drops the last part.
void IOSDownloadTest::OnProgress(float progress, std::int64_t done, std::int64_t total, float speed) {
  downloadProgress = progress;
  if (slider != nullptr) slider->SetValue(progress);
  const std::string speedText = speed > 0 ? core::FormatText(" ({0:F2} MB/s)", speed / kMiB) : std::string();
  if (progressText != nullptr) {
    progressText->SetText(core::FormatText("{0:F1}% ({1:F2} / {2:F2} MB){3}", progress * 100.0, done / kMiB,
                                           total > 0 ? total / kMiB : 0.0, speedText));
  }
  // SetStatus also logs, so each progress report adds a line to the log.
  SetStatus(core::FormatText("下载中：{0:F1}%", progress * 100.0));
}

void IOSDownloadTest::OnSuccess(const std::string& path) {
  engine::Debug::Log("[IOSDownloadTest] Download success: " + path);
  isDownloading = false;
  downloadProgress = 1.0f;
  SetStatus("下载完成：" + FileNameOf(path));
  SetButtonInteractable(true);
  if (slider != nullptr) slider->SetValue(1.0f);
  std::error_code ec;
  // The size is read from the finished file. If that fails, the text shows 0.00 MB and the
  // download still counts as done.
  const auto size = fs::file_size(path, ec);
  if (progressText != nullptr) progressText->SetText(core::FormatText("100% ({0:F2} MB)", ec ? 0.0 : size / kMiB));
  _downloadRoutine = {};
}

// Leaves the slider and downloadProgress where the download stopped; the next click sets them back
// to zero.
void IOSDownloadTest::OnFailure(int code, const std::string& message) {
  engine::Debug::LogError(core::FormatText("[IOSDownloadTest] Download failed: {0} - {1}", code, message));
  isDownloading = false;
  SetStatus(core::FormatText("下载失败：{0} - {1}", code, message));
  SetButtonInteractable(true);
  _downloadRoutine = {};
}

void IOSDownloadTest::OnTakePhotoButtonClick() {
  if (!enableTest) return;
  engine::Debug::Log("[IOSDownloadTest] Take photo button clicked");
  SetImageStatus("正在打开相机...");
  SetImageStatus("错误：此功能仅在 iOS 设备上可用");
  engine::Debug::LogWarning("[IOSDownloadTest] Camera function is only available on iOS devices");
}

void IOSDownloadTest::OnPickImageButtonClick() {
  if (!enableTest) return;
  engine::Debug::Log("[IOSDownloadTest] Pick image button clicked");
  SetImageStatus("正在打开相册...");
  SetImageStatus("错误：此功能仅在 iOS 设备上可用");
  engine::Debug::LogWarning("[IOSDownloadTest] Photo library function is only available on iOS devices");
}

// The order of the tests matters: the empty, "CANCEL" and "ERROR:" answers are sorted out first,
// and whatever remains is treated as a path.
void IOSDownloadTest::OnIOSImagePickerCallback(const std::string& result) {
  // The answer comes from outside the engine loop and can arrive during shutdown, so nothing is
  // touched unless the runtime exists and is not quitting.
  if (engine::Runtime::TryCurrent() == nullptr || engine::Application::isQuitting()) {
    engine::Debug::LogWarning("[IOSDownloadTest] Received callback but application is not playing");
    return;
  }
  if (result.empty()) {
    OnPickerError("未知错误", "返回结果为空");
  } else if (result == "CANCEL") {
    engine::Debug::Log("[IOSDownloadTest] Image selection cancelled by user");
    SetImageStatus("已取消选择");
  } else if (result.rfind("ERROR:", 0) == 0) {
    // Six is the length of "ERROR:", so "ERROR:no access" passes on "no access".
    OnPickerError("操作失败", result.substr(6));
  } else {
    std::string path = result;
    for (char& c : path) {
      if (c == '/') c = static_cast<char>(fs::path::preferred_separator);
    }
    // A path needs at least one separator: "/tmp/photo.jpg" is accepted and a bare "photo.jpg" is
    // reported as an error.
    if (path.find(static_cast<char>(fs::path::preferred_separator)) != std::string::npos) {
      OnImagePicked(path);
    } else {
      engine::Debug::LogError("[IOSDownloadTest] Invalid image path received: " + path);
      OnPickerError("路径错误", "返回的图片路径格式不正确");
    }
  }
}

// Also drops the current preview, unlike a cancelled selection, which leaves it in place.
void IOSDownloadTest::OnPickerError(const std::string& type, const std::string& message) {
  engine::Debug::LogError("[IOSDownloadTest] Image selection error: " + type + " - " + message);
  SetImageStatus("选择失败：" + type + " - " + message);
  ClearPreview();
  if (imageInfoText != nullptr) imageInfoText->SetText("选择失败");
}

void IOSDownloadTest::ClearPreview() {
  if (previewImage == nullptr) return;
  // The screen destroys the textures it shows itself. The reference is cleared right after, so the
  // image does not keep pointing at a destroyed texture.
  if (previewImage->texture() != nullptr) engine::Object::Destroy(previewImage->texture().Get());
  previewImage->SetTexture(nullptr);
  if (previewImage->node() != nullptr) previewImage->node()->SetActive(false);
}

void IOSDownloadTest::OnImagePicked(const std::string& path) {
  engine::Debug::Log("[IOSDownloadTest] Image selected: " + path);
  // Stored before loading, so it names the last picked file even when its preview fails.
  selectedImagePath = path;
  SetImageStatus("图片已选择：" + FileNameOf(path));
  StartRoutine(LoadPreview(path));
}

// Contains no wait, so reading and decoding happen in one go and a large image holds up the frame.
engine::Routine IOSDownloadTest::LoadPreview(std::string path) {
  if (previewImage == nullptr) co_return;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    engine::Debug::LogError("[IOSDownloadTest] Image file not found: " + path);
    SetImageStatus("错误：图片文件不存在");
    co_return;
  }
  engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(path, kMaxImageBytes);
  if (read.status != engine::ReadFileStatus::Ok) {
    engine::Debug::LogError("[IOSDownloadTest] Failed to read image file: " + read.error);
    SetImageStatus("错误：无法读取图片文件");
    co_return;
  }
  engine::Ref<engine::Texture2D> texture = engine::Texture2D::Create(2, 2);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(read.content.data());
  if (texture == nullptr || !engine::ImageConversion::LoadImage(*texture, std::span<const std::uint8_t>(bytes, read.content.size()))) {
    engine::Debug::LogError("[IOSDownloadTest] Failed to load image data");
    SetImageStatus("错误：无法加载图片数据");
    // Nothing else refers to the new texture yet, so it has to be destroyed on this exit.
    if (texture != nullptr) engine::Object::Destroy(texture.Get());
    co_return;
  }
  // The old texture goes after the new one has decoded, so an unreadable file leaves the previous
  // preview on screen.
  if (previewImage->texture() != nullptr) engine::Object::Destroy(previewImage->texture().Get());
  previewImage->SetTexture(texture);
  if (previewImage->node() != nullptr) previewImage->node()->SetActive(true);
  const std::string name = FileNameOf(path);
  const auto size = fs::file_size(path, ec);
  if (imageInfoText == nullptr) co_return;
  // Failing to get the size does not undo the preview; the text falls back to the name alone.
  if (ec) {
    engine::Debug::LogError("[IOSDownloadTest] Failed to get image info: " + ec.message());
    imageInfoText->SetText("文件：" + name);
    co_return;
  }
  imageInfoText->SetText(core::FormatText("文件：{0}\n大小：{1:F2} MB\n尺寸：{2}", name, size / kMiB,
                                          core::FormatText("{0} x {1}", texture->width(), texture->height())));
}

void IOSDownloadTest::OnDestroy() {
  // The routine is stopped before the texture is released, so it cannot resume on a screen that is
  // being torn down.
  if (_downloadRoutine.IsRunning()) StopRoutine(_downloadRoutine);
  if (previewImage != nullptr && previewImage->texture() != nullptr) {
    engine::Object::Destroy(previewImage->texture().Get());
  }
}

void IOSDownloadTest::OnApplicationPause(bool paused) {
  engine::Debug::Log(paused ? "[IOSDownloadTest] Application paused - download will continue in background"
                            : "[IOSDownloadTest] Application resumed - checking download status");
}

}  // namespace vg::startup
