#include "engine/scene/NodeBuilder.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/SceneReferences.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {

void BuildError(std::string_view origin, const std::string& why) {
  Debug::LogError("[SceneFile] " + std::string(origin) + ": " + why);
}

void BuildComponent(Scenode& node, const nlohmann::json& data, std::string_view origin) {
  auto type = data.is_object() ? data.find("type") : data.end();
  if (!data.is_object() || type == data.end() || !type->is_string()) {
    BuildError(origin, "a component of '" + node.GetName() + "' names no type");
    return;
  }
  const TypeInfo* info = TypeRegistry::Instance().Find(type->get<std::string>());
  const TypeInfo* componentType = TypeRegistry::Instance().Find<Component>();
  if (info == nullptr || componentType == nullptr || !info->IsA(*componentType)) {
    BuildError(origin, "unknown component type " + type->get<std::string>());
    return;
  }
  std::shared_ptr<Object> object = info->CreateInstance();
  auto component = std::dynamic_pointer_cast<Component>(object);
  if (!component) {
    BuildError(origin, info->Name() + " cannot be created");
    return;
  }
  try {
    info->ReadFields(*component, data);
  } catch (const std::exception& e) {
    BuildError(origin, e.what());
    return;
  }
  node.AddComponent(std::move(component));
}

bool SavedActive(const nlohmann::json& data) {
  auto a = data.find("active");
  return a == data.end() || !a->is_boolean() || a->get<bool>();
}

}  // namespace

Ref<Scenode> NodeBuilder::Build(const nlohmann::json& node, Scenode* parent,
                                std::string_view origin,
                                const std::function<void(Scenode&)>& beforeWake) {
  Ref<Scenode> built;
  {
    // References between the tree's objects are resolved once it is complete, before it wakes.
    SceneReferences::BuildScope references(origin);
    built = BuildAt(node, parent, 0, origin);
    if (built) references.RootBuilt(*built);
  }
  if (built && beforeWake) beforeWake(*built);
  if (built && SavedActive(node)) {
    // What wakes builds on its own: a template built in an Awake is a document of its own.
    SceneReferences::Outside outside;
    built->SetActive(true);
  }
  return built;
}

Ref<Scenode> NodeBuilder::BuildAt(const nlohmann::json& data, Scenode* parent, int depth,
                                  std::string_view origin) {
  if (depth > kMaxDepth) {
    BuildError(origin, "nodes nested too deeply");
    return nullptr;
  }
  if (!data.is_object()) {
    BuildError(origin, "a node is not an object");
    return nullptr;
  }
  // value() would throw on a name of another kind; a bad name must not end the whole build.
  std::string name = "Node";
  if (auto n = data.find("name"); n != data.end() && n->is_string()) name = n->get<std::string>();
  Ref<Scenode> node = Scenode::Create(name, parent);
  if (auto layer = data.find("layer"); layer != data.end() && layer->is_number_integer()) {
    node->SetLayer(layer->get<int>());
  }
  if (auto tag = data.find("tag"); tag != data.end() && tag->is_string()) {
    node->SetTag(tag->get<std::string>());
  }
  const bool active = SavedActive(data);
  // Before the components and children: nothing below a node saved inactive may wake. The root
  // of a build stays inactive until its whole tree exists, so that components wake (and find
  // the nodes they name) only once everything below them is there, as with a template; Build
  // activates it.
  if (!active || depth == 0) node->SetActive(false);
  if (auto components = data.find("components");
      components != data.end() && components->is_array()) {
    for (const auto& c : *components) {
      if (!node) break;
      BuildComponent(*node, c, origin);
    }
  }
  if (auto children = data.find("children"); children != data.end() && children->is_array()) {
    for (const auto& c : *children) {
      if (!node) break;
      BuildAt(c, node.Get(), depth + 1, origin);
    }
  }
  return node;
}

}  // namespace vg::engine
