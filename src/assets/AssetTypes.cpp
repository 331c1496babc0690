#include "assets/AssetTypes.h"

#include "assets/manager/RawObject.h"
#include "assets/manager/SkeletonGraphic.h"
#include "assets/manager/SpriteAtlas.h"
#include "assets/memory/MemoryStartUp.h"
#include "engine/packages/PackageAssets.h"
#include "engine/resources/TypeRegistry.h"

namespace vg::assets {

void RegisterAssetTypes() {
  engine::RegisterPackageTypes();
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<SpriteAtlas, engine::DataObject>("SpriteAtlas").Field("m_Tag", &SpriteAtlas::m_Tag);
  types.Register<RawObject, engine::DataObject>("RawObject");
  types.Register<SkeletonDataAsset, engine::DataObject>("SkeletonDataAsset")
      .Field("m_DefaultSkinName", &SkeletonDataAsset::m_DefaultSkinName)
      .Field("m_HasSkeletonData", &SkeletonDataAsset::m_HasSkeletonData);
  types.Register<SkeletonGraphic, engine::Behaviour>("SkeletonGraphic");
  RegisterMemoryTypes();
}

}  // namespace vg::assets
