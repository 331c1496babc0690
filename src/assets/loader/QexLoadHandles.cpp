/*
 * Gives each kind of load its typed view of the operation that the base handle also holds. Only
 * the node part does more than forward: it turns a loaded template into placed instances.
 */
#include "assets/loader/QexLoadHandles.h"

#include "engine/packages/PackageAssets.h"

namespace vg::assets {

// The base is initialised first and takes a copy, and only then is the pointer moved into the
// member. The other constructors here rely on the same order.
QexNormalLoadHandle::QexNormalLoadHandle(std::shared_ptr<engine::AssetLoadOperation> coreHandle)
    : QexBaseLoadHandle(coreHandle), m_Operation(std::move(coreHandle)) {}

engine::Ref<engine::Object> QexNormalLoadHandle::GetAssetObject() {
  return m_Operation ? m_Operation->Asset() : nullptr;
}

engine::Ref<engine::Scenode> QexNormalLoadHandle::GetScenode() {
  return GetAssetObject().As<engine::Scenode>();
}

QexInstantiateLoadHandle::QexInstantiateLoadHandle(
    std::shared_ptr<engine::AssetLoadOperation> coreHandle, engine::Scenode* parent,
    engine::Vector3 position, engine::Quaternion rotation)
    : QexBaseLoadHandle(coreHandle),
      m_Parent(parent),
      m_Position(position),
      m_Rotation(rotation),
      m_Operation(std::move(coreHandle)) {}

engine::Ref<engine::Object> QexInstantiateLoadHandle::GetAssetObject() {
  return m_Operation ? m_Operation->Asset() : nullptr;
}

engine::Ref<engine::Scenode> QexInstantiateLoadHandle::GetScenode() {
  engine::Ref<engine::ScenodeTemplate> nodeTemplate =
      GetAssetObject().As<engine::ScenodeTemplate>();
  // InstantiateAsync loads without a type filter, so an asset of another kind can arrive here and
  // ends as no node.
  if (!nodeTemplate) return nullptr;
  engine::Ref<engine::Scenode> instance = nodeTemplate->Instantiate(m_Parent.Get());
  if (!instance) return nullptr;
  // The pose is set after parenting because it is a world pose: the parent does not offset the
  // instance.
  instance->SetPosition(m_Position);
  instance->SetRotation(m_Rotation);
  return instance;
}

QexRawLoadHandle::QexRawLoadHandle(std::shared_ptr<engine::RawFileLoadOperation> rawHandle)
    : QexBaseLoadHandle(rawHandle), m_RawHandle(std::move(rawHandle)) {}

QexSceneLoadHandle::QexSceneLoadHandle(std::shared_ptr<engine::SceneLoadOperation> coreHandle)
    : QexBaseLoadHandle(coreHandle), m_Operation(std::move(coreHandle)) {}

QexTagLoadHandle::QexTagLoadHandle(std::shared_ptr<engine::AllAssetsLoadOperation> coreHandle)
    : QexBaseLoadHandle(coreHandle), m_Operation(std::move(coreHandle)) {}

SpriteAtlasHandle::SpriteAtlasHandle(std::shared_ptr<engine::SubAssetsLoadOperation> coreHandle)
    : QexBaseLoadHandle(coreHandle), m_Operation(std::move(coreHandle)) {}

}  // namespace vg::assets
