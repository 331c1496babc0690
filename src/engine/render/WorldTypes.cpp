/*
 * Tells the TypeRegistry which render, physics and animation classes exist, what parent each has
 * and which members data may fill. Each entry gives the class, its parent and the name used in
 * data, and chained Field calls bind a data key to a member. Type checks such as the one in
 * Resources follow these declared parents. The parents DataObject, Component and Behaviour are
 * registered by RegisterEngineTypes before it calls this function.
 */
#include "engine/render/WorldTypes.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/AdditionalCameraData.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureStreaming.h"
#include "engine/resources/TypeRegistry.h"

namespace vg::engine {

void RegisterWorldTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<Mesh, DataObject>("Mesh");
  types.Register<Shader, DataObject>("Shader");
  types.Register<RenderTexture, DataObject>("RenderTexture");
  // Field applies to the type registered just before it in the chain. The string is the key in the
  // data, so changing it means existing data no longer matches, even if the C++ member keeps its
  // name.
  types.Register<AnimationClip, DataObject>("AnimationClip")
      .Field("frameRate", &AnimationClip::frameRate)
      .Field("legacy", &AnimationClip::legacy);
  types.Register<RuntimeAnimatorController, DataObject>("RuntimeAnimatorController");
  // An asset with type RenderPipelineAsset and shadowDistance 50 is created by this type name, and
  // the 50 then goes into the bound member.
  types.Register<RenderPipelineAsset, DataObject>("RenderPipelineAsset")
      .Field("supportsHDR", &RenderPipelineAsset::supportsHDR)
      .Field("supportsMainLightShadows", &RenderPipelineAsset::supportsMainLightShadows)
      .Field("shadowDistance", &RenderPipelineAsset::shadowDistance)
      .Field("msaaSampleCount", &RenderPipelineAsset::msaaSampleCount);
  types.Register<VolumeProfile, DataObject>("VolumeProfile");

  types.Register<Camera, Component>("Camera");
  // The key carries the m_ prefix here, unlike the plain keys of Light or Volume, so it must be
  // written that way in the data.
  types.Register<AdditionalCameraData, Component>("AdditionalCameraData")
      .Field("m_RenderPostProcessing", &AdditionalCameraData::m_RenderPostProcessing);
  types.Register<StreamingController, Behaviour>("StreamingController");
  types.Register<ShaderVariantCollection, DataObject>("ShaderVariantCollection")
      .Field("m_ShaderCount", &ShaderVariantCollection::m_ShaderCount)
      .Field("m_VariantCount", &ShaderVariantCollection::m_VariantCount);
  // Registered ahead of the renderers below, which name it as their parent; a request for Renderer
  // can therefore accept a MeshRenderer or a SpriteRenderer.
  types.Register<Renderer, Component>("Renderer");
  types.Register<MeshFilter, Component>("MeshFilter");
  types.Register<MeshRenderer, Renderer>("MeshRenderer");
  types.Register<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer");
  types.Register<SpriteRenderer, Renderer>("SpriteRenderer");
  types.Register<LineRenderer, Renderer>("LineRenderer")
      .Field("loop", &LineRenderer::loop)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("widthMultiplier", &LineRenderer::widthMultiplier);
  types.Register<ParticleSystem, Component>("ParticleSystem");
  types.Register<ParticleSystemRenderer, Renderer>("ParticleSystemRenderer");
  types.Register<SortingGroup, Component>("SortingGroup");
  types.Register<Light, Component>("Light")
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range);
  types.Register<Volume, Component>("Volume")
      .Field("isGlobal", &Volume::isGlobal)
      .Field("priority", &Volume::priority)
      .Field("weight", &Volume::weight);
  // The 3D and 2D colliders form two separate families. A BoxCollider2D counts as a Collider2D but
  // not as a Collider, so a search for one kind does not find the other.
  types.Register<Collider, Component>("Collider");
  types.Register<BoxCollider, Collider>("BoxCollider");
  types.Register<SphereCollider, Collider>("SphereCollider");
  types.Register<MeshCollider, Collider>("MeshCollider");
  types.Register<Collider2D, Component>("Collider2D");
  types.Register<PolygonCollider2D, Collider2D>("PolygonCollider2D");
  types.Register<BoxCollider2D, Collider2D>("BoxCollider2D");
  types.Register<Animation, Component>("Animation").Field("playAutomatically", &Animation::playAutomatically);
  types.Register<Animator, Component>("Animator").Field("speed", &Animator::speed);
}

}  // namespace vg::engine
