/*
 * Describes the render classes to the TypeRegistry, giving for each its base type, its name string
 * and the way its state is reached. Most state is listed as Field entries that pair a name with a
 * member pointer. Camera, Renderer and MeshFilter instead supply a CopyWith function that reads
 * the source through getters and writes the copy through setters, with an ObjectRemap for
 * references to other objects. Renderer is registered ahead of the mesh, skinned, sprite and line
 * renderers that name it as their base.
 */
#include "engine/render/RenderTypes.h"

#include "engine/object/TypeRegistry.h"
#include "engine/render/AdditionalCameraData.h"
#include "engine/render/Camera.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Lighting.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureStreaming.h"

namespace vg::engine {

// There is no guard in the body, so a second call runs the whole list again and relies on the
// registry to accept a type it already holds.
void RegisterRenderTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  // The string and the member pointer are independent: renaming the member breaks the build here,
  // but changing the string compiles silently and alters the name the registry knows the field by.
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
  types.Register<Texture2D, DataObject>("Texture2D")
      .Field("m_Width", &Texture2D::m_Width)
      .Field("m_Height", &Texture2D::m_Height);
  // One size is enough for a cubemap, whose faces are square, where Texture2D lists both width and
  // height.
  types.Register<Cubemap, DataObject>("Cubemap").Field("m_Width", &Cubemap::m_Width);
  // Mesh, Shader and RenderTexture give only a name and a base. Their contents, such as a render
  // target's descriptor and colour buffer, are not described to the registry here.
  types.Register<Mesh, DataObject>("Mesh");
  types.Register<Shader, DataObject>("Shader");
  types.Register<RenderTexture, DataObject>("RenderTexture");
  types.Register<RenderPipelineAsset, DataObject>("RenderPipelineAsset")
      .Field("supportsHDR", &RenderPipelineAsset::supportsHDR)
      .Field("supportsMainLightShadows", &RenderPipelineAsset::supportsMainLightShadows)
      .Field("shadowDistance", &RenderPipelineAsset::shadowDistance)
      .Field("msaaSampleCount", &RenderPipelineAsset::msaaSampleCount)
      .Field("supportsCameraDepthTexture", &RenderPipelineAsset::supportsCameraDepthTexture)
      .Field("supportsCameraOpaqueTexture", &RenderPipelineAsset::supportsCameraOpaqueTexture);
  types.Register<VolumeProfile, DataObject>("VolumeProfile");

  // Cameras and renderers keep their state outside registered fields: copies take it through
  // the public setters (custom matrices and a set aspect stay the copy's defaults).
  types.Register<Camera, Component>("Camera")
      .CopyWith([](Camera& to, const Camera& from, const ObjectRemap& remap) {
        to.SetEnabled(from.enabled());
        to.SetCameraType(from.cameraType());
        to.SetRenderType(from.renderType());
        // The stack holds references to other cameras, so it goes through CopyFieldValue with the
        // remap rather than a plain assignment. This lets an overlay camera that was copied
        // together with its base be replaced by its own copy.
        detail::CopyFieldValue(to.cameraStack(), from.cameraStack(), remap);
        to.SetOrthographic(from.orthographic());
        to.SetOrthographicSize(from.orthographicSize());
        to.SetFieldOfView(from.fieldOfView());
        to.SetNearClipPlane(from.nearClipPlane());
        to.SetFarClipPlane(from.farClipPlane());
        to.SetRect(from.rect());
        // The target texture is passed on without the remap, so the copy is given the same target
        // as the source.
        to.SetTargetTexture(from.targetTexture());
        to.SetDepth(from.depth());
        to.SetCullingMask(from.cullingMask());
        to.SetClearFlags(from.clearFlags());
        to.SetBackgroundColor(from.backgroundColor());
        to.SetAllowHDR(from.allowHDR());
        to.SetUseOcclusionCulling(from.useOcclusionCulling());
        to.SetRendererIndex(from.rendererIndex());
        to.SetDepthTextureMode(from.depthTextureMode());
      });
  // RenderWorld looks for this component on the camera being rendered and takes the
  // post-processing, depth texture and colour texture requests from it.
  types.Register<AdditionalCameraData, Component>("AdditionalCameraData")
      .Field("m_RenderPostProcessing", &AdditionalCameraData::m_RenderPostProcessing)
      .Field("m_RequiresDepthTexture", &AdditionalCameraData::m_RequiresDepthTexture)
      .Field("m_RequiresColorTexture", &AdditionalCameraData::m_RequiresColorTexture);
  types.Register<StreamingController, Behaviour>("StreamingController");
  types.Register<ShaderVariantCollection, DataObject>("ShaderVariantCollection")
      .Field("m_ShaderCount", &ShaderVariantCollection::m_ShaderCount)
      .Field("m_VariantCount", &ShaderVariantCollection::m_VariantCount);
  // Holds the copying of state common to renderers. The derived renderers registered below name
  // Renderer as their base and add no copy function of their own; LineRenderer adds only fields.
  types.Register<Renderer, Component>("Renderer")
      .CopyWith([](Renderer& to, const Renderer& from, const ObjectRemap& remap) {
        to.SetEnabled(from.enabled());
        // The materials are remapped into a local list and then handed over in one
        // SetSharedMaterials call, so the copy changes through its setter and never holds a
        // half-filled list.
        std::vector<Ref<Material>> materials;
        detail::CopyFieldValue(materials, from.sharedMaterials(), remap);
        to.SetSharedMaterials(std::move(materials));
        to.SetPropertyBlock(from.propertyBlock());
        to.SetSortingLayerID(from.sortingLayerID());
        to.SetSortingOrder(from.sortingOrder());
        to.SetRendererPriority(from.rendererPriority());
        to.SetShadowCastingMode(from.shadowCastingMode());
        to.SetReceiveShadows(from.receiveShadows());
        to.SetLightProbeUsage(from.lightProbeUsage());
        to.SetReflectionProbeUsage(from.reflectionProbeUsage());
        to.SetAllowOcclusionWhenDynamic(from.allowOcclusionWhenDynamic());
        to.SetRenderingLayerMask(from.renderingLayerMask());
      });
  types.Register<MeshFilter, Component>("MeshFilter")
      .CopyWith([](MeshFilter& to, const MeshFilter& from, const ObjectRemap&) {
        // The mesh is shared, not duplicated: source and copy are given the same one, which is why
        // the remap parameter is left unnamed.
        to.SetSharedMesh(from.sharedMesh());
      });
  types.Register<MeshRenderer, Renderer>("MeshRenderer");
  types.Register<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer");
  types.Register<SpriteRenderer, Renderer>("SpriteRenderer");
  types.Register<LineRenderer, Renderer>("LineRenderer")
      .Field("loop", &LineRenderer::loop)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("widthMultiplier", &LineRenderer::widthMultiplier);
  types.Register<SortingGroup, Component>("SortingGroup");
  types.Register<Light, Component>("Light")
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range);
  types.Register<Volume, Component>("Volume")
      .Field("isGlobal", &Volume::isGlobal)
      .Field("priority", &Volume::priority)
      .Field("weight", &Volume::weight);
}

}  // namespace vg::engine
