#include "engine/scene/SceneFile.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Logger.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {

void SceneError(std::string_view origin, const std::string& why) {
  Debug::LogError("[SceneFile] " + std::string(origin) + ": " + why);
}

void BuildComponent(Scenode& node, const nlohmann::json& data, std::string_view origin) {
  auto type = data.find("type");
  if (!data.is_object() || type == data.end() || !type->is_string()) {
    SceneError(origin, "a component of '" + node.GetName() + "' names no type");
    return;
  }
  const TypeInfo* info = TypeRegistry::Instance().Find(type->get<std::string>());
  const TypeInfo* componentType = TypeRegistry::Instance().Find<Component>();
  if (info == nullptr || componentType == nullptr || !info->IsA(*componentType)) {
    SceneError(origin, "unknown component type " + type->get<std::string>());
    return;
  }
  std::shared_ptr<Object> object = info->CreateInstance();
  auto component = std::dynamic_pointer_cast<Component>(object);
  if (!component) {
    SceneError(origin, info->Name() + " cannot be created");
    return;
  }
  try {
    info->ReadFields(*component, data);
  } catch (const std::exception& e) {
    SceneError(origin, e.what());
    return;
  }
  node.AddComponent(std::move(component));
}

void BuildNode(const nlohmann::json& data, Scenode* parent, int depth, std::string_view origin) {
  if (depth > SceneFile::kMaxDepth) {
    SceneError(origin, "nodes nested too deeply");
    return;
  }
  if (!data.is_object()) {
    SceneError(origin, "a node is not an object");
    return;
  }
  // value() would throw on a name of another kind; a bad name must not end the whole build.
  std::string name = "Node";
  if (auto n = data.find("name"); n != data.end() && n->is_string()) name = n->get<std::string>();
  Ref<Scenode> node = Scenode::Create(name, parent);
  if (auto layer = data.find("layer"); layer != data.end() && layer->is_number_integer()) {
    node->SetLayer(layer->get<int>());
  }
  bool active = true;
  if (auto a = data.find("active"); a != data.end() && a->is_boolean()) active = a->get<bool>();
  // Before the components and children: nothing below a node saved inactive may wake.
  if (!active) node->SetActive(false);
  if (auto components = data.find("components"); components != data.end() && components->is_array()) {
    for (const auto& c : *components) BuildComponent(*node, c, origin);
  }
  if (auto children = data.find("children"); children != data.end() && children->is_array()) {
    for (const auto& c : *children) {
      if (!node) break;
      BuildNode(c, node.Get(), depth + 1, origin);
    }
  }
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
  nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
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
  for (const auto& node : *nodes) BuildNode(node, nullptr, 0, origin);
  return true;
}

}  // namespace vg::engine
