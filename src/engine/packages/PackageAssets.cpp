/*
 * Builds node trees from templates, keeps a process-wide table of object sizes, and gives the
 * package asset types their JSON form. Both ways to instantiate a template meet in Build, which
 * copies the template's recorded size to the new root node, so a template has to be recorded
 * before its instances are made.
 */
#include "engine/packages/PackageAssets.h"

#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "engine/base/Base64.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/NodeBuilder.h"

namespace vg::engine {

namespace {
struct SizeEntry {
  Ref<Object> object;  // instance ids start again with each runtime: the Ref tells them apart
  std::int64_t bytes = 0;
};
std::unordered_map<InstanceId, SizeEntry>& Sizes() {
  static std::unordered_map<InstanceId, SizeEntry> sizes;
  return sizes;
}
}  // namespace

Ref<Scenode> ScenodeTemplate::Instantiate(Scenode* parent) const { return Build(parent, {}); }

Ref<Scenode> ScenodeTemplate::Build(Scenode* parent,
                                    const std::function<void(Scenode&)>& beforeWake) const {
  Ref<Scenode> node =
      NodeBuilder::Build(m_Description, parent, "template " + GetName(), beforeWake);
  if (node) RuntimeMemory::Record(*node, RuntimeMemory::SizeOf(this));
  return node;
}

// A destroyed parent counts as none. Name and pose are set through the beforeWake callback, so a
// node named coin is already coin(Clone) and in place when it wakes.
Ref<Object> ScenodeTemplate::MakeCopy(const InstantiatePlacement& where) const {
  Scenode* parent = where.parent != nullptr && !where.parent->IsDestroyed() ? where.parent : nullptr;
  // A description has no pose of its own: the node takes the given one, else the default.
  return Build(parent, [&where](Scenode& node) {
    node.SetName(node.GetName() + "(Clone)");
    if (where.position != nullptr) node.SetPosition(*where.position);
    if (where.rotation != nullptr) node.SetRotation(*where.rotation);
  });
}

void RuntimeMemory::Record(const Object& object, std::int64_t bytes) {
  Sizes()[object.GetInstanceID()] = SizeEntry{Ref<Object>(const_cast<Object*>(&object)), bytes};
}

std::int64_t RuntimeMemory::SizeOf(const Object* object) {
  if (object == nullptr) return 0;
  auto& sizes = Sizes();
  auto it = sizes.find(object->GetInstanceID());
  if (it == sizes.end()) return 0;
  // An id alone proves nothing: if id 7 was recorded for an object of an earlier runtime and a new
  // object now has id 7, the pointers differ, the stale entry goes and the answer is 0.
  if (it->second.object.Get() != object) {
    sizes.erase(it);
    return 0;
  }
  return it->second.bytes;
}

void RuntimeMemory::Forget(const Object& object) { Sizes().erase(object.GetInstanceID()); }

// Throws on bad input and assigns only after decoding has worked, so a refused payload leaves
// bytes as it was.
void from_json(const nlohmann::json& json, Base64Bytes& bytes) {
  if (!json.is_string()) throw std::runtime_error("m_Bytes is not a Base64 string");
  std::optional<std::vector<std::uint8_t>> decoded = DecodeBase64(json.get_ref<const std::string&>());
  if (!decoded) throw std::runtime_error("m_Bytes is not valid Base64");
  bytes.data = std::move(*decoded);
}

void to_json(nlohmann::json& json, const Base64Bytes& bytes) {
  json = EncodeBase64(bytes.data.data(), bytes.data.size());
}

void RegisterPackageTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<TextAsset, DataObject>("TextAsset")
      .Field("m_Text", &TextAsset::m_Text)
      .Field("m_Bytes", &TextAsset::m_Bytes);
  // m_Description is private; the friend declaration in the class is what lets this function bind
  // it.
  types.Register<ScenodeTemplate, DataObject>("ScenodeTemplate").Field("m_Node", &ScenodeTemplate::m_Description);
}

}  // namespace vg::engine
