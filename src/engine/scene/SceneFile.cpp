#include "engine/scene/SceneFile.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Logger.h"
#include "engine/scene/NodeBuilder.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/JsonText.h"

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
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    SceneError(path, "cannot be read");
    return false;
  }
  if (size > kMaxBytes) {
    SceneError(path, "is larger than the scene limit");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string problem;
  std::optional<nlohmann::json> document = ParseJsonText(text.str(), problem);
  if (!document) {
    SceneError(path, "is not valid JSON (" + problem + ")");
    return false;
  }
  return Build(*document, path);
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
