// The plane camera's settings file lives in the player's data folder, where anything may have
// written it: no text may crash the reader, a refused text must leave the record untouched and
// say why, and a record it accepts must come back unchanged from the writer's document.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "worldrender/cameras/CameraSettingData.h"

namespace {

using vg::worldrender::CameraSettingFields;

bool Same(const CameraSettingFields& a, const CameraSettingFields& b) {
  bool same = true;
  CameraSettingFields::ForEachField([&](const char*, auto member) { same = same && a.*member == b.*member; });
  return same;
}

bool AllFinite(const CameraSettingFields& s) {
  bool finite = std::isfinite(s.planePosition.x) && std::isfinite(s.planePosition.y) && std::isfinite(s.planePosition.z);
  for (float value : {s.cameraMaxLength, s.cameraMinLength, s.cameraBeginLength, s.zoomSpeedMouse, s.ZoomSpeedTouch,
                      s.damp, s.maxAnglar, s.minAnglar, s.CameraBeginRotationDistance}) {
    finite = finite && std::isfinite(value);
  }
  for (const auto& p : s.limitPosition) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
  return finite;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > vg::worldrender::kCameraSettingFileMaxBytes) return 0;  // the file reader refuses these
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  CameraSettingFields fields;
  const CameraSettingFields untouched = fields;
  std::string problem;
  if (!vg::worldrender::ReadCameraSettingJson(text, fields, problem)) {
    if (problem.empty() || !Same(fields, untouched)) std::abort();
    return 0;
  }
  if (!AllFinite(fields)) std::abort();
  if (fields.limitPosition.size() > vg::worldrender::kCameraSettingMaxLimitPoints) std::abort();

  // What was accepted survives the writer and the reader.
  const std::string written = vg::worldrender::WriteCameraSettingJson(fields).dump();
  CameraSettingFields again;
  if (!vg::worldrender::ReadCameraSettingJson(written, again, problem)) std::abort();
  if (!Same(fields, again)) std::abort();
  return 0;
}
