#include "engine/storage/StoredSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "engine/log/Logger.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"
#include "engine/storage/JsonText.h"

namespace vg::engine {

namespace {
using Value = std::variant<int, float, std::string>;
using Json = nlohmann::json;

// File layout: {"version": 1, "entries": {"<key>": {"type": "int|float|string", "value": ...}}}.
// Non-finite floats, which JSON cannot hold, are written as the strings "nan", "inf", "-inf".
constexpr int kFormatVersion = 1;

struct Store {
  std::mutex mutex;
  bool loaded = false;
  bool dirty = false;
  std::string filePath;
  std::map<std::string, Value, std::less<>> values;
};

Store& TheStore() {
  static Store s_Store;
  return s_Store;
}

std::string ComputeFilePath() {
  return DataFolders::PersistentDataPath() + "/" + StoredSettings::kFileName;
}

Json FloatToJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return value;
}

std::optional<float> FloatFromJson(const Json& json) {
  if (json.is_number()) {
    const double value = json.get<double>();
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(value);
  }
  if (!json.is_string()) return std::nullopt;
  const std::string& text = json.get_ref<const std::string&>();
  if (text == "nan") return NAN;
  if (text == "inf") return INFINITY;
  if (text == "-inf") return -INFINITY;
  return std::nullopt;
}

Json ToJson(const Store& store) {
  Json entries = Json::object();
  for (const auto& [key, value] : store.values) {
    if (const int* i = std::get_if<int>(&value)) {
      entries[key] = {{"type", "int"}, {"value", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      entries[key] = {{"type", "float"}, {"value", FloatToJson(*f)}};
    } else {
      entries[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
  }
  return {{"version", kFormatVersion}, {"entries", std::move(entries)}};
}

// Throws on anything that is not a store file; single bad entries are skipped with a warning.
void FromJson(const Json& json, Store& store) {
  if (!json.is_object() || !json.contains("entries") || !json["entries"].is_object()) {
    throw std::runtime_error("not a stored-settings file");
  }
  int skipped = 0;
  for (const auto& [key, entry] : json["entries"].items()) {
    const Json* type = entry.is_object() && entry.contains("type") ? &entry["type"] : nullptr;
    const Json* value = entry.is_object() && entry.contains("value") ? &entry["value"] : nullptr;
    if (type == nullptr || value == nullptr || key.size() > StoredSettings::kMaxKeyBytes) {
      ++skipped;
    } else if (*type == "int" && value->is_number_integer() &&
               *value >= std::numeric_limits<int>::min() &&
               *value <= std::numeric_limits<int>::max()) {
      store.values[key] = value->get<int>();
    } else if (*type == "float" && FloatFromJson(*value)) {
      store.values[key] = *FloatFromJson(*value);
    } else if (*type == "string" && value->is_string() &&
               value->get_ref<const std::string&>().size() <= StoredSettings::kMaxStringBytes) {
      store.values[key] = value->get<std::string>();
    } else {
      ++skipped;
    }
  }
  if (skipped > 0) {
    Debug::LogWarning("[StoredSettings] skipped " + std::to_string(skipped) +
                      " unreadable entries in " + store.filePath);
  }
}

// Earlier copies move one number up ("<file>.bad" -> "<file>.bad.2" ...); the oldest beyond
// kKeptBadCopies is dropped, so "<file>.bad" is always the latest.
constexpr int kKeptBadCopies = 5;

std::string BadCopyName(const std::string& path, int number) {
  return number == 1 ? path + ".bad" : path + ".bad." + std::to_string(number);
}

void SetAside(const std::string& path, const std::string& reason) {
  std::error_code ignored;
  std::filesystem::remove(BadCopyName(path, kKeptBadCopies), ignored);
  for (int number = kKeptBadCopies - 1; number >= 1; --number) {
    if (std::filesystem::exists(BadCopyName(path, number), ignored)) {
      std::filesystem::rename(BadCopyName(path, number), BadCopyName(path, number + 1), ignored);
    }
  }
  const std::string bad = BadCopyName(path, 1);
  std::error_code error;
  std::filesystem::rename(path, bad, error);
  if (error) {
    Debug::LogWarning("[StoredSettings] " + reason + "; starting empty. Could not keep it as " +
                      bad + ": " + error.message());
  } else {
    Debug::LogWarning("[StoredSettings] " + reason + "; starting empty, the file is kept as " + bad);
  }
}

// A number too large for any value type ("1e999") would fail the whole document; it becomes
// null of the same width instead, so that only its entry is skipped.
void BlankOverflowingNumbers(std::string& text) {
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) continue;
    std::size_t end = i;
    while (end < text.size() && std::strchr("+-.eE0123456789", text[end]) != nullptr) ++end;
    const std::string number = text.substr(i, end - i);
    const double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value) && number.size() >= 4) {
      text.replace(i, number.size(), "null" + std::string(number.size() - 4, ' '));
    }
    i = end - 1;
  }
}

void LoadLocked(Store& store) {
  store.values.clear();
  store.dirty = false;
  store.loaded = true;
  store.filePath = ComputeFilePath();

  const ReadFileResult read = FileUtil::ReadWholeFile(store.filePath, StoredSettings::kMaxFileBytes);
  if (read.status == ReadFileStatus::NotFound) return;  // first run: nothing stored yet
  if (read.status != ReadFileStatus::Ok) {
    SetAside(store.filePath, store.filePath + " is unreadable or too large");
    return;
  }
  std::string content = read.content;
  BlankOverflowingNumbers(content);
  std::string problem;
  std::optional<Json> document = ParseJsonText(content, problem);
  try {
    if (!document) throw std::runtime_error(problem);
    FromJson(*document, store);
  } catch (const std::exception& e) {
    store.values.clear();
    SetAside(store.filePath, store.filePath + " is corrupt (" + e.what() + ")");
  }
}

Store& Loaded(std::unique_lock<std::mutex>& lock) {
  Store& store = TheStore();
  lock = std::unique_lock(store.mutex);
  if (!store.loaded) LoadLocked(store);
  return store;
}

// The file is JSON, which holds only UTF-8 text.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

bool KeyAccepted(std::string_view key) {
  if (key.size() > StoredSettings::kMaxKeyBytes) {
    Debug::LogWarning("[StoredSettings] refused a key of " + std::to_string(key.size()) +
                      " bytes (at most " + std::to_string(StoredSettings::kMaxKeyBytes) + ")");
    return false;
  }
  if (!IsValidUtf8(key)) {
    Debug::LogWarning("[StoredSettings] refused a key that is not UTF-8 text");
    return false;
  }
  return true;
}

template <class T>
T Get(std::string_view key, T defaultValue) {
  std::unique_lock<std::mutex> lock;
  Store& store = Loaded(lock);
  auto it = store.values.find(key);
  if (it == store.values.end()) return defaultValue;
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : defaultValue;
}

void Set(std::string_view key, Value value) {
  if (!KeyAccepted(key)) return;
  std::unique_lock<std::mutex> lock;
  Store& store = Loaded(lock);
  auto it = store.values.find(key);
  if (it != store.values.end()) {
    it->second = std::move(value);
  } else {
    store.values.emplace(std::string(key), std::move(value));
  }
  store.dirty = true;
}

}  // namespace

int StoredSettings::GetInt(std::string_view key, int defaultValue) { return Get(key, defaultValue); }

void StoredSettings::SetInt(std::string_view key, int value) { Set(key, value); }

float StoredSettings::GetFloat(std::string_view key, float defaultValue) {
  return Get(key, defaultValue);
}

void StoredSettings::SetFloat(std::string_view key, float value) { Set(key, value); }

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) {
  return Get(key, std::string(defaultValue));
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
  if (value.size() > kMaxStringBytes) {
    Debug::LogWarning("[StoredSettings] refused a value of " + std::to_string(value.size()) +
                      " bytes for a key of " + std::to_string(key.size()) + " bytes");
    return;
  }
  if (!IsValidUtf8(value)) {
    Debug::LogWarning("[StoredSettings] refused a value that is not UTF-8 text");
    return;
  }
  Set(key, std::string(value));
}

bool StoredSettings::HasKey(std::string_view key) {
  std::unique_lock<std::mutex> lock;
  Store& store = Loaded(lock);
  return store.values.find(key) != store.values.end();
}

void StoredSettings::DeleteKey(std::string_view key) {
  std::unique_lock<std::mutex> lock;
  Store& store = Loaded(lock);
  auto it = store.values.find(key);
  if (it == store.values.end()) return;
  store.values.erase(it);
  store.dirty = true;
}

void StoredSettings::DeleteAll() {
  std::unique_lock<std::mutex> lock;
  Store& store = Loaded(lock);
  if (store.values.empty()) return;
  store.values.clear();
  store.dirty = true;
}

bool StoredSettings::Save() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (!store.loaded || !store.dirty) return true;
  const std::string folder = std::filesystem::path(store.filePath).parent_path().string();
  if (!folder.empty() && !DataFolders::EnsureExists(folder)) return false;
  std::string failure;
  if (!FileUtil::WriteFileAtomically(store.filePath, ToJson(store).dump(1), &failure)) {
    Debug::LogWarning("[StoredSettings] save failed: " + failure);
    return false;
  }
  store.dirty = false;
  return true;
}

void StoredSettings::Reload() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  LoadLocked(store);
}

void StoredSettings::ResetForTests() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.values.clear();
  store.loaded = false;
  store.dirty = false;
  store.filePath.clear();
}

std::string StoredSettings::FilePath() {
  std::unique_lock<std::mutex> lock;
  return Loaded(lock).filePath;
}

}  // namespace vg::engine
