/*
 * Converts camera settings to and from JSON and keeps them in a file in the persistent data
 * folder. Registration, writer and reader all walk the same field list, so a name means the same
 * thing in each. Save builds the whole document before writing; Load reads the file, parses it
 * into a copy and replaces the asset's values only at the end.
 */
#include "worldrender/cameras/CameraSettingData.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "engine/log/Logger.h"
#include "engine/math/MathJson.h"
#include "engine/object/TypeRegistry.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"

namespace vg::worldrender {

using engine::Vector2;
using engine::Vector3;

namespace {

// The reader's generic visitor calls Finite for each field type, which is why even bool has an
// overload. A field of a new type needs an overload here and in ToJson, and a fitting branch in
// ReadValue.
bool Finite(float value) { return std::isfinite(value); }
bool Finite(bool) { return true; }
bool Finite(const Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(const Vector2& v) { return Finite(v.x) && Finite(v.y); }
bool Finite(const std::vector<Vector2>& points) {
  for (const Vector2& p : points) {
    if (!Finite(p)) return false;
  }
  return true;
}

nlohmann::json ToJson(float value) { return value; }
nlohmann::json ToJson(bool value) { return value; }
// Vectors are written as bare arrays, [1, 2, 3] for a position and [[0, 0], [5, 0]] for a
// two-point list.
nlohmann::json ToJson(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
nlohmann::json ToJson(const std::vector<Vector2>& points) {
  nlohmann::json list = nlohmann::json::array();
  for (const Vector2& p : points) list.push_back(nlohmann::json::array({p.x, p.y}));
  return list;
}

// One field from the document; a bool must be a JSON bool, a number a number.
template <class V>
void ReadValue(const nlohmann::json& value, V& out) {
  if constexpr (std::is_same_v<V, bool>) {
    if (!value.is_boolean()) throw std::runtime_error("not true or false");
    out = value.get<bool>();
  } else if constexpr (std::is_same_v<V, float>) {
    // nlohmann would convert a JSON true to 1 for a float, so the type is checked before the
    // conversion.
    if (!value.is_number()) throw std::runtime_error("not a number");
    out = value.get<float>();
  } else if constexpr (std::is_same_v<V, std::vector<Vector2>>) {
    if (!value.is_array()) throw std::runtime_error("not a list of points");
    // Checked before any point is converted: 1024 points pass, 1025 are refused.
    if (value.size() > kCameraSettingMaxLimitPoints) {
      throw std::runtime_error(std::to_string(value.size()) + " points, more than " +
                               std::to_string(kCameraSettingMaxLimitPoints));
    }
    // The list still holds the caller's points, copied with the other fields; without this the new
    // ones would be appended to them.
    out.clear();
    for (const nlohmann::json& point : value) out.push_back(point.get<Vector2>());
  } else {
    value.get_to(out);
  }
}

}  // namespace

nlohmann::json WriteCameraSettingJson(const CameraSettingFields& fields) {
  nlohmann::json document = nlohmann::json::object();
  CameraSettingFields::ForEachField(
      [&](const char* name, auto member) { document[name] = ToJson(fields.*member); });
  return document;
}

bool ReadCameraSettingJson(std::string_view text, CameraSettingFields& fields, std::string& problem) {
  // With exceptions off, malformed text gives a discarded value instead of throwing, and the next
  // check reports it.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions*/ false);
  if (document.is_discarded()) {
    problem = "the text is not JSON";
    return false;
  }
  if (!document.is_object()) {
    problem = "the document is not an object";
    return false;
  }
  // Work happens on a copy that starts from the current values. A document holding only "damp"
  // therefore changes damp alone, and an error in a late field cannot leave earlier ones half
  // applied.
  CameraSettingFields read = fields;
  bool ok = true;
  CameraSettingFields::ForEachField([&](const char* name, auto member) {
    // The field walk cannot be stopped, so after a failure the remaining visits do nothing and the
    // first problem is the one reported.
    if (!ok) return;
    const auto found = document.find(name);
    if (found == document.end()) return;
    // Wrong shapes surface as exceptions, from ReadValue's own checks or from the JSON library;
    // they are caught here so that the message can name the field.
    try {
      ReadValue(*found, read.*member);
    } catch (const std::exception& error) {
      problem = std::string("field \"") + name + "\": " + error.what();
      ok = false;
      return;
    }
    // A number such as 1e39 is valid JSON and fits a double but is beyond the range of a float, so
    // the check looks at the converted value.
    if (!Finite(read.*member)) {
      problem = std::string("field \"") + name + "\" is not finite";
      ok = false;
    }
  });
  if (ok) fields = std::move(read);
  return ok;
}

std::string CameraSettingData::FilePath() { return engine::DataFolders::PersistentDataPath() + "/" + kFileName; }

bool CameraSettingData::Save() const {
  const std::string folder = engine::DataFolders::PersistentDataPath();
  if (!engine::DataFolders::EnsureExists(folder)) return false;
  std::string error;
  if (!engine::FileUtil::WriteFileAtomically(FilePath(), WriteCameraSettingJson(*this).dump(2), &error)) {
    engine::Debug::LogWarning("[CameraSettingData] could not write " + FilePath() + ": " + error, this);
    return false;
  }
  return true;
}

bool CameraSettingData::Load() {
  const std::string path = FilePath();
  engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(path, kCameraSettingFileMaxBytes);
  if (read.status == engine::ReadFileStatus::NotFound) return false;
  if (read.status != engine::ReadFileStatus::Ok) {
    // The size limit is worded here with its number; other failures carry the reader's own error
    // text.
    const std::string reason = read.status == engine::ReadFileStatus::TooLarge
                                   ? "larger than " + std::to_string(kCameraSettingFileMaxBytes) + " bytes"
                                   : read.error;
    engine::Debug::LogWarning("[CameraSettingData] could not read " + path + " (" + reason + "); the settings are unchanged",
                        this);
    return false;
  }
  std::string problem;
  // The asset is itself a CameraSettingFields, so it is passed directly as the record to fill.
  if (!ReadCameraSettingJson(read.content, *this, problem)) {
    engine::Debug::LogWarning("[CameraSettingData] " + path + " is not a settings file (" + problem +
                            "); the settings are unchanged",
                        this);
    return false;
  }
  return true;
}

void RegisterCameraSettingDataType() {
  auto builder = engine::TypeRegistry::Instance().Register<CameraSettingData, engine::DataObject>("CameraSettingData");
  CameraSettingFields::ForEachField([&](const char* name, auto member) { builder.Field(name, member); });
}

}  // namespace vg::worldrender
