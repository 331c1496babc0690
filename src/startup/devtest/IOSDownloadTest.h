#pragma once
// A developer test screen: downloads a file by URL into persistent data ("TestDownloads") through
// the download manager, with progress, retries (3 attempts, 2 s apart) and the final result, and
// takes the native photo picker's answer ("CANCEL", "ERROR:<message>" or a file path) and shows
// the picked image as a preview. The camera and library buttons only report that the picker
// exists on iOS devices. Every widget may be missing. No role in the game.

#include <string>

#include "engine/object/Object.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace vg::startup {

class IOSDownloadTest final : public engine::Behaviour {
 public:
  // Widget paths below the screen's node.
  std::string progressTextPath = "ProgressText";
  std::string sliderPath = "Slider";
  std::string downloadButtonPath = "DownloadButton";
  std::string inputFieldPath = "InputField";
  std::string statusTextPath = "StatusText";
  std::string previewImagePath = "PreviewImage";
  std::string takePhotoButtonPath = "TakePhotoButton";
  std::string pickImageButtonPath = "PickImageButton";
  std::string imageInfoTextPath = "ImageInfoText";

  bool enableTest = true;
  std::string defaultUrl = "https://dev.example.com/test/test_archive.zip";
  bool isDownloading = false;
  float downloadProgress = 0.0f;
  std::string downloadStatus = "未开始";
  std::string currentUrl;
  std::string selectedImagePath;
  std::string imageSelectionStatus = "未选择";

  void OnDownloadButtonClick();
  void OnTakePhotoButtonClick();
  void OnPickImageButtonClick();
  void OnIOSImagePickerCallback(const std::string& result);

  engine::Text* ProgressText() const { return progressText.Get(); }
  engine::Text* StatusText() const { return statusText.Get(); }
  engine::Text* ImageInfoText() const { return imageInfoText.Get(); }
  engine::RawImage* PreviewImage() const { return previewImage.Get(); }
  engine::Slider* ProgressSlider() const { return slider.Get(); }
  engine::Button* DownloadButton() const { return downloadButton.Get(); }

  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void SetStatus(const std::string& text);
  void SetImageStatus(const std::string& text);
  void OnProgress(float progress, std::int64_t done, std::int64_t total, float speed);
  void OnSuccess(const std::string& path);
  void OnFailure(int code, const std::string& message);
  void OnPickerError(const std::string& type, const std::string& message);
  void OnImagePicked(const std::string& path);
  void SetButtonInteractable(bool interactable);
  void ClearPreview();
  engine::Routine RunDownload(std::string url, std::string localPath);
  engine::Routine LoadPreview(std::string path);

  engine::Ref<engine::Text> progressText;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Button> downloadButton;
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::Text> statusText;
  engine::Ref<engine::RawImage> previewImage;
  engine::Ref<engine::Button> takePhotoButton;
  engine::Ref<engine::Button> pickImageButton;
  engine::Ref<engine::Text> imageInfoText;
  engine::RoutineHandle _downloadRoutine;
  bool _hasManager = false;
};

}  // namespace vg::startup
