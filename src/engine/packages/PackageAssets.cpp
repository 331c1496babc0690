#include "engine/packages/PackageAssets.h"

#include <unordered_map>

#include "engine/resources/MediaAssetTypes.h"
#include "engine/resources/TypeRegistry.h"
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

Ref<Scenode> ScenodeTemplate::Instantiate(Scenode* parent) const {
  Ref<Scenode> node = NodeBuilder::Build(m_Description, parent, "template " + GetName());
  if (node) RuntimeMemory::Record(*node, RuntimeMemory::SizeOf(this));
  return node;
}

void RuntimeMemory::Record(const Object& object, std::int64_t bytes) {
  Sizes()[object.GetInstanceID()] = SizeEntry{Ref<Object>(const_cast<Object*>(&object)), bytes};
}

std::int64_t RuntimeMemory::SizeOf(const Object* object) {
  if (object == nullptr) return 0;
  auto& sizes = Sizes();
  auto it = sizes.find(object->GetInstanceID());
  if (it == sizes.end()) return 0;
  if (it->second.object.Get() != object) {
    sizes.erase(it);
    return 0;
  }
  return it->second.bytes;
}

void RuntimeMemory::Forget(const Object& object) { Sizes().erase(object.GetInstanceID()); }

void RegisterPackageTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<TextAsset, DataObject>("TextAsset").Field("m_Text", &TextAsset::m_Text);
  types.Register<Sprite, DataObject>("Sprite")
      .Field("m_Texture", &Sprite::m_Texture)
      .Field("m_X", &Sprite::m_X)
      .Field("m_Y", &Sprite::m_Y)
      .Field("m_Width", &Sprite::m_Width)
      .Field("m_Height", &Sprite::m_Height)
      .Field("m_VertexCount", &Sprite::m_VertexCount)
      .Field("m_PivotX", &Sprite::m_PivotX)
      .Field("m_PivotY", &Sprite::m_PivotY)
      .Field("m_PixelsPerUnit", &Sprite::m_PixelsPerUnit)
      .Field("m_Border", &Sprite::m_Border);
  types.Register<Material, DataObject>("Material")
      .Field("m_Shader", &Material::m_Shader)
      .Field("m_Color", &Material::m_Color)
      .Field("m_Textures", &Material::m_Textures)
      .Field("m_Floats", &Material::m_Floats)
      .Field("m_Keywords", &Material::m_Keywords)
      .Field("m_EnableInstancing", &Material::m_EnableInstancing)
      .Field("m_RenderQueue", &Material::m_RenderQueue);
  types.Register<ScenodeTemplate, DataObject>("ScenodeTemplate").Field("m_Node", &ScenodeTemplate::m_Description);
  RegisterMediaAssetTypes();
}

}  // namespace vg::engine
