#include "engine/scene/SceneFile.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Logger.h"
#include "engine/scene/NodeBuilder.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/FileUtil.h"

namespace vg::engine {

namespace {

void SceneError(std::string_view origin, const std::string& why) {
  Debug::LogError("[SceneFile] " + std::string(origin) + ": " + why);
}

}  // namespace

void SceneFile::Register(SceneManager& scenes, std::string name, std::string path) {
  scenes.RegisterScene(std::move(name), [path](Scene) { BuildFromFile(path); });
}

bool SceneFile::BuildFromFile(const std::string& path) {
  const ReadFileResult read = FileUtil::ReadWholeFile(path, kMaxBytes);
  if (read.status == ReadFileStatus::TooLarge) {
    SceneError(path, "is larger than the scene limit");
    return false;
  }
  if (read.status != ReadFileStatus::Ok) {
    SceneError(path, "cannot be read");
    return false;
  }
  nlohmann::json document = nlohmann::json::parse(read.content, nullptr, false);
  if (document.is_discarded()) {
    SceneError(path, "is not valid JSON");
    return false;
  }
  return Build(document, path);
}

bool SceneFile::Build(const nlohmann::json& document, std::string_view origin) {
  auto nodes = document.find("nodes");
  if (!document.is_object() || nodes == document.end() || !nodes->is_array()) {
    SceneError(origin, "has no \"nodes\" array");
    return false;
  }
  for (const auto& node : *nodes) NodeBuilder::Build(node, nullptr, origin);
  return true;
}

}  // namespace vg::engine
