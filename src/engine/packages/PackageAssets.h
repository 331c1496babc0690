#pragma once
// The asset kinds a package delivers, as small data objects filled from their bundle payloads
// (the payload's members are the serialized fields):
//   TextAsset        { "m_Text": "..." } or raw bytes { "m_Bytes": "<Base64>" }
//   Sprite           an image record (engine/render/Sprite.h)
//   Material         shader, colour, texture slots... (engine/render/Material.h)
//   ScenodeTemplate  a node description (see NodeBuilder); Instantiate builds a new node tree
// Any other registered data-object type can be delivered the same way.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

// Raw bytes of an asset, written in a bundle as one Base64 string; anything else is refused when
// the asset is read.
struct Base64Bytes {
  std::vector<std::uint8_t> data;
};
void from_json(const nlohmann::json& json, Base64Bytes& bytes);
void to_json(nlohmann::json& json, const Base64Bytes& bytes);

class TextAsset final : public DataObject {
 public:
  const std::string& text() const { return m_Text; }
  // The raw bytes when the asset carries them, else the bytes of its text.
  std::span<const std::uint8_t> bytes() const {
    if (!m_Bytes.data.empty() || m_Text.empty()) return m_Bytes.data;
    return {reinterpret_cast<const std::uint8_t*>(m_Text.data()), m_Text.size()};
  }
  std::string m_Text;
  Base64Bytes m_Bytes;
};

// A node template (prefab). An instance is built afresh from the template's description; every
// instance carries the template's memory size. In the built-in resources the description is the
// asset's "m_Node" member:
//   { "type": "ScenodeTemplate", "m_Node": { "name": "DialogView", "components": [...] } }
// Object::Instantiate(template, ...) makes a node named "<name>(Clone)", placed as asked;
// Instantiate(parent) keeps the description's name.
class ScenodeTemplate final : public DataObject {
 public:
  using InstanceType = Scenode;

  void SetDescription(nlohmann::json description) { m_Description = std::move(description); }
  const nlohmann::json& Description() const { return m_Description; }
  // A new node tree under `parent` (a root of the active scene without one); null when the
  // description is not a node.
  Ref<Scenode> Instantiate(Scenode* parent = nullptr) const;

 private:
  friend void RegisterPackageTypes();
  Ref<Object> MakeCopy(const InstantiatePlacement& where) const override;
  Ref<Scenode> Build(Scenode* parent, const std::function<void(Scenode&)>& beforeWake) const;
  nlohmann::json m_Description;
};

// The runtime memory size of loaded objects: the size their manifest entry declares, so that
// what pools count is exact and the same on every run.
class RuntimeMemory {
 public:
  static void Record(const Object& object, std::int64_t bytes);
  // 0 for objects that were not loaded from a package and for destroyed ones.
  static std::int64_t SizeOf(const Object* object);
  static void Forget(const Object& object);
};

// Registers the package asset types with the TypeRegistry. Idempotent.
void RegisterPackageTypes();

}  // namespace vg::engine
