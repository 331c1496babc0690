#pragma once
// The plane camera's settings: the ground plane, the zoom range and speeds, the limit polygon,
// the glide's deceleration and the tilt range. A settings asset (resources/<path>.json with
// "type": "CameraSettingData"), and a file the tools write back: Save stores every field, named
// as below, in "SerializeFile.json" of the persistent data folder (a ".tmp" sibling, synced, then
// renamed over it); Load reads that file (64 KiB at most) and takes its values only when the whole
// document is sound, so a broken or half-written file leaves the asset as it was (logged).
//
// The values sit in CameraSettingFields, a plain record, so the reader can be used without a
// runtime (ReadCameraSettingJson).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/DataObject.h"

namespace vg::worldrender {

struct CameraSettingFields {
  engine::Vector3 planePosition{0, 0, 0};
  float cameraMaxLength = 0.0f;
  float cameraMinLength = 0.0f;
  float cameraBeginLength = 0.0f;
  float zoomSpeedMouse = 5.0f;
  float ZoomSpeedTouch = 0.1f;
  std::vector<engine::Vector2> limitPosition;
  float damp = 0.0f;
  float maxAnglar = 70.0f;
  float minAnglar = 30.0f;
  bool ZoomIsCameraCenter = true;
  float CameraBeginRotationDistance = 70.0f;

  // Calls visit(name, member) for every field, in the file's order: one list for the asset's
  // registration, the writer and the reader.
  template <class Visit>
  static void ForEachField(Visit&& visit) {
    visit("planePosition", &CameraSettingFields::planePosition);
    visit("cameraMaxLength", &CameraSettingFields::cameraMaxLength);
    visit("cameraMinLength", &CameraSettingFields::cameraMinLength);
    visit("cameraBeginLength", &CameraSettingFields::cameraBeginLength);
    visit("zoomSpeedMouse", &CameraSettingFields::zoomSpeedMouse);
    visit("ZoomSpeedTouch", &CameraSettingFields::ZoomSpeedTouch);
    visit("limitPosition", &CameraSettingFields::limitPosition);
    visit("damp", &CameraSettingFields::damp);
    visit("maxAnglar", &CameraSettingFields::maxAnglar);
    visit("minAnglar", &CameraSettingFields::minAnglar);
    visit("ZoomIsCameraCenter", &CameraSettingFields::ZoomIsCameraCenter);
    visit("CameraBeginRotationDistance", &CameraSettingFields::CameraBeginRotationDistance);
  }
};

// The settings file's limits: its size, and the points of the limit polygon.
inline constexpr std::size_t kCameraSettingFileMaxBytes = 64 * 1024;
inline constexpr std::size_t kCameraSettingMaxLimitPoints = 1024;

// The document of Save.
nlohmann::json WriteCameraSettingJson(const CameraSettingFields& fields);
// Reads a settings document into `fields`, every field present in it overwriting the one there;
// fields it lacks are kept. False with `problem` set (and `fields` untouched) when the text is not
// a JSON object, a field has the wrong shape, a number is not finite or the polygon is too long.
bool ReadCameraSettingJson(std::string_view text, CameraSettingFields& fields, std::string& problem);

class CameraSettingData final : public engine::DataObject, public CameraSettingFields {
 public:
  static constexpr const char* kFileName = "SerializeFile.json";

  // The persistent data folder's "SerializeFile.json".
  static std::string FilePath();

  // False (logged as a warning) when the folder or the file cannot be written; a good file
  // already there stays as it was then.
  bool Save() const;
  // False when there is no file (quietly) or it cannot be read or parsed (a warning); the fields
  // are changed only by a sound file.
  bool Load();
};

void RegisterCameraSettingDataType();

}  // namespace vg::worldrender
