/*
 * Loads assets from JSON files in the resources folder and keeps them in a cache by path. Load and
 * LoadAll turn a path into the same kind of key, try the cache, and otherwise let LoadFile parse
 * the file, create the object by its type name, hand it to the ObjectRegistry and cache it.
 * UnloadAsset removes the entry and destroys the object.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/log/Logger.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"
#include "engine/storage/JsonText.h"

namespace vg::engine {

namespace fs = std::filesystem;

namespace {

// One cache for the process. An entry can outlive its object, so users must check that the
// reference is still alive.
std::map<std::string, Ref<Object>, std::less<>>& Cache() {
  static std::map<std::string, Ref<Object>, std::less<>> cache;
  return cache;
}

std::string Normalise(std::string_view path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  while (!p.empty() && p.front() == '/') p.erase(p.begin());
  while (!p.empty() && p.back() == '/') p.pop_back();
  return p;
}

bool IsInside(std::string_view relative) {
  // Resource paths come from content and code; still, never read outside the folder.
  fs::path p(relative);
  if (p.is_absolute()) return false;
  for (const auto& part : p) {
    // Only a whole part equal to two dots is refused; a name such as a..b passes.
    if (part == "..") return false;
  }
  return true;
}

void LoadError(std::string_view path, std::string_view why) {
  Debug::LogError("[Resources] Failed to load '" + std::string(path) + "': " + std::string(why));
}

// Reads and creates the asset of the file; null (with an error logged) when it is malformed.
Ref<Object> LoadFile(const std::string& key, const fs::path& file, const TypeInfo& wanted,
                     bool quietOnOtherType) {
  const ReadFileResult read = FileUtil::ReadWholeFile(file.string(), Resources::kMaxAssetBytes);
  if (read.status == ReadFileStatus::TooLarge) {
    LoadError(key, "file is larger than the asset limit");
    return nullptr;
  }
  // Any other read failure, such as a missing file, gives null without a log entry.
  if (read.status != ReadFileStatus::Ok) return nullptr;
  std::string problem;
  std::optional<nlohmann::json> parsed = ParseJsonText(read.content, problem);
  if (!parsed) {
    LoadError(key, "not valid JSON (" + problem + ")");
    return nullptr;
  }
  nlohmann::json& data = *parsed;
  if (!data.is_object()) {
    LoadError(key, "not a JSON object");
    return nullptr;
  }
  auto typeIt = data.find("type");
  if (typeIt == data.end() || !typeIt->is_string()) {
    LoadError(key, "no \"type\" given");
    return nullptr;
  }
  const TypeInfo* type = TypeRegistry::Instance().Find(typeIt->get<std::string>());
  if (type == nullptr) {
    LoadError(key, "unknown type " + typeIt->get<std::string>());
    return nullptr;
  }
  // Tested before the object is created, so a file of another type costs no instance. LoadAll asks
  // for silence here because a folder may mix types.
  if (!type->IsA(wanted)) {
    if (!quietOnOtherType) {
      LoadError(key, "is a " + type->Name() + ", not a " + wanted.Name());
    }
    return nullptr;
  }
  std::shared_ptr<Object> object = type->CreateInstance();
  if (!object) {
    LoadError(key, type->Name() + " is abstract");
    return nullptr;
  }
  try {
    // May throw on values that do not fit. The object is not yet adopted or cached, so a failure
    // simply lets it go.
    type->ReadFields(*object, data);
  } catch (const std::exception& e) {
    LoadError(key, e.what());
    return nullptr;
  }
  object->SetName(fs::path(key).filename().string());
  // The pointer is taken first because object is empty after the move.
  Object* raw = object.get();
  ObjectRegistry::Current().Adopt(std::move(object));
  Ref<Object> ref(raw);
  // Reached only on full success, so a failed load is tried again on the next call.
  Cache()[key] = ref;
  return ref;
}

}  // namespace

Ref<Object> Resources::Load(std::string_view path, const TypeInfo& type) {
  std::string key = Normalise(path);
  if (key.empty() || !IsInside(key)) return nullptr;
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) {
    if (Object* cached = it->second.Get()) {
      const TypeInfo* info = TypeRegistry::Instance().FindByType(typeid(*cached));
      // A cached asset of another type gives null and stays cached; the file is not read again.
      return info && info->IsA(type) ? it->second : nullptr;
    }
    // The object was destroyed since it was cached, so the dead entry goes and the file is loaded
    // anew.
    cache.erase(it);
  }
  fs::path file = fs::path(DataFolders::ResourcesPath()) / (key + ".json");
  return LoadFile(key, file, type, false);
}

std::vector<Ref<Object>> Resources::LoadAll(std::string_view folder, const TypeInfo& type) {
  std::vector<Ref<Object>> result;
  std::string prefix = Normalise(folder);
  if (!IsInside(prefix)) return result;
  fs::path root = fs::path(DataFolders::ResourcesPath());
  // An empty folder name means the whole resources folder.
  fs::path dir = prefix.empty() ? root : root / prefix;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return result;

  std::vector<std::string> keys;
  // Uses the error code forms, so a failing directory ends the walk without an exception and the
  // keys found so far are still used.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    fs::path relative = fs::relative(it->path(), root, ec);
    if (ec) continue;
    // Keys are relative to the root and not to the folder asked for, so they match those of Load:
    // ui/star.json becomes ui/star.
    keys.push_back(Normalise(relative.replace_extension().generic_string()));
  }
  // Directory order is unspecified; sorting makes the result order repeatable.
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end() && it->second.IsAlive()) {
      const TypeInfo* info = TypeRegistry::Instance().FindByType(typeid(*it->second.Get()));
      if (info && info->IsA(type)) result.push_back(it->second);
      continue;
    }
    // A file that fails to load is left out and the rest still load. A dead cache entry is
    // overwritten by LoadFile.
    if (Ref<Object> asset = LoadFile(key, root / (key + ".json"), type, true)) {
      result.push_back(asset);
    }
  }
  return result;
}

void Resources::UnloadAsset(Object* asset) {
  if (asset == nullptr) return;
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->second.Get() == asset) {
      // Erasing invalidates the iterator, so the loop must stop here. An asset that is not in the
      // cache is still destroyed below.
      cache.erase(it);
      break;
    }
  }
  Object::DestroyImmediate(asset);
}

}  // namespace vg::engine
