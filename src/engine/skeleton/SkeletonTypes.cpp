#include "engine/skeleton/SkeletonTypes.h"

#include "engine/object/TypeRegistry.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace vg::engine {

void RegisterSkeletonTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<SkeletonDataAsset, DataObject>("SkeletonDataAsset")
      .Field("m_DefaultSkinName", &SkeletonDataAsset::m_DefaultSkinName)
      .Field("m_HasSkeletonData", &SkeletonDataAsset::m_HasSkeletonData)
      .Field("m_SkeletonJson", &SkeletonDataAsset::m_SkeletonJson)
      .Field("m_SkeletonJsonFile", &SkeletonDataAsset::m_SkeletonJsonFile);
  types.Register<SkeletonGraphic, Graphic>("SkeletonGraphic")
      .Field("skeletonDataAsset", &SkeletonGraphic::skeletonDataAsset)
      .Field("initialSkinName", &SkeletonGraphic::initialSkinName)
      .Field("startingAnimation", &SkeletonGraphic::startingAnimation)
      .Field("startingLoop", &SkeletonGraphic::startingLoop)
      .Field("timeScale", &SkeletonGraphic::timeScale)
      .Field("freeze", &SkeletonGraphic::freeze);
  types.Register<SkeletonAnimation, Behaviour>("SkeletonAnimation")
      .Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset)
      .Field("initialSkinName", &SkeletonAnimation::initialSkinName)
      .Field("AnimationName", &SkeletonAnimation::AnimationName)
      .Field("loop", &SkeletonAnimation::loop)
      .Field("timeScale", &SkeletonAnimation::timeScale);
}

}  // namespace vg::engine
