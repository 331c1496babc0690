#include "engine/scene/NodeBuilder.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"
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

}  // namespace

Ref<Scenode> NodeBuilder::Build(const nlohmann::json& node, Scenode* parent,
                                std::string_view origin,
                                const std::function<void(Scenode&)>& beforeWake) {
  return BuildAt(node, parent, 0, origin, beforeWake);
}

Ref<Scenode> NodeBuilder::BuildAt(const nlohmann::json& data, Scenode* parent, int depth,
                                  std::string_view origin,
                                  const std::function<void(Scenode&)>& beforeWake) {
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
  bool active = true;
  if (auto a = data.find("active"); a != data.end() && a->is_boolean()) active = a->get<bool>();
  // Before the components and children: nothing below a node saved inactive may wake. The root
  // of a build stays inactive until its whole tree exists, so that components wake (and find
  // the nodes they name) only once everything below them is there, as with a template.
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
      BuildAt(c, node.Get(), depth + 1, origin, {});
    }
  }
  if (depth == 0 && beforeWake && node) beforeWake(*node);
  if (depth == 0 && active && node) node->SetActive(true);
  return node;
}

}  // namespace vg::engine
