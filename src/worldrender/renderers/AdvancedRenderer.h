#pragma once
// The base of the world renderers that build a UI-style vertex stream and show it as a mesh on
// their node (sprites, texts, lines). Setters only raise the three dirty flags; every enabled
// renderer is tracked by CameraRenderTracker, which rebuilds the dirty ones just before each
// camera renders, so a change is built once, at the first camera after it.
//
// Rebuild: a vertex flag rebuilds the geometry (and makes a pending colour rebuild
// unnecessary); a colour flag alone re-colours the stream; a material flag pushes the material
// and the "_MainTex" property block. A colour change rebuilds the geometry instead while a
// modifier on the node cannot follow a colour-only rebuild. Mesh modifiers on the node (IMeshModifier, in component
// order) post-process the stream. The shared scratch property block and vertex lists are main
// thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "worldrender/renderers/ITrackedRenderer.h"

namespace vg::engine {
class Camera;
class Material;
class MaterialPropertyBlock;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Sprite;
class Texture;
class VertexHelper;
}  // namespace vg::engine

namespace vg::worldrender {

class IMeshModifier;

class AdvancedRenderer : public engine::Behaviour, public ITrackedRenderer {
 public:
  ~AdvancedRenderer() override;

  // Shader property id of "_MainTex".
  static int kMainTexID();
  // The shared default material ("Sprites/Default"), created on first use.
  static engine::Ref<engine::Material> defaultStaticMaterial();
  // One scratch block shared by every renderer (main thread only).
  static engine::MaterialPropertyBlock& materialPropertyBlock();

  const engine::Color& color() const { return m_Color; }
  void SetColor(const engine::Color& value);
  bool flipX() const { return m_FlipX; }
  void SetFlipX(bool value);
  bool flipY() const { return m_FlipY; }
  void SetFlipY(bool value);

  virtual engine::MeshRenderer* meshRenderer();
  engine::MeshFilter* meshFilter();
  virtual engine::Ref<engine::Material> defaultMaterial() const;
  virtual engine::Ref<engine::Material> material() const;
  virtual void SetMaterial(engine::Ref<engine::Material> value);
  virtual engine::Ref<engine::Texture> mainTexture() const;

  std::string sortingLayerName();
  void SetSortingLayerName(const std::string& value);
  int sortingLayerID();
  void SetSortingLayerID(int value);
  int sortingOrder();
  void SetSortingOrder(int value);

  // The worker mesh "Advanced Mesh", created on the first rebuild; null before.
  engine::Mesh* workerMesh() const;
  // The vertex builder; null while the renderer has never been enabled or after destruction.
  engine::VertexHelper* vertexHelper() const;

  // Brings the renderer up to date; the camera is not used (may be null).
  void Rebuild(engine::Camera* camera);

  virtual void SetVerticesDirty();
  virtual void SetMaterialDirty();
  virtual void SetColorDirty();
  // Vertices then material; the colour flag is left as it is.
  virtual void SetAllDirty();

  bool isVerticesDirty() const { return m_VertsDirty; }
  bool isMaterialDirty() const { return m_MaterialDirty; }
  bool isColorDirty() const { return m_ColorDirty; }

 protected:
  AdvancedRenderer();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  virtual void UpdateVertsColor();
  virtual void OnUpdateColor(engine::VertexHelper& vh);
  virtual void UpdateGeometry();
  virtual void OnPopulateMesh(engine::VertexHelper& vh);
  virtual void UpdateMaterial();
  virtual void UpdateMaterialPropertyBlock(engine::MaterialPropertyBlock& block);

  // What a sprite draws with: its texture; a packed sprite names its atlas texture without this
  // runtime holding the pixels, so it draws with the plain white texture rather than not at all.
  static engine::Ref<engine::Texture> SpriteTexture(const engine::Sprite* sprite);

  // Fills the worker mesh from the builder and shows it on the mesh holder.
  void ApplyWorkerMesh();
  // Whether a modifier on the node needs a geometry rebuild for a colour change.
  bool ColorNeedsGeometry() const;
  // The node's mesh modifiers in component order, looked up again only after the node's
  // components changed.
  const std::vector<IMeshModifier*>& Modifiers() const;

  engine::Ref<engine::Material> m_Material;
  engine::Color m_Color{1, 1, 1, 1};
  bool m_FlipX = false;
  bool m_FlipY = false;
  int m_SortingLayerID = 0;
  int m_SortingOrder = 0;

 private:
  friend void RegisterRendererTypes();
  engine::Ref<engine::MeshFilter> m_MeshFilter;
  engine::Ref<engine::MeshRenderer> m_MeshRenderer;
  engine::Ref<engine::Mesh> m_Mesh;
  bool m_VertsDirty = false;
  bool m_MaterialDirty = false;
  bool m_ColorDirty = false;
  // Owned; see vertexHelper().
  engine::VertexHelper* m_VertexHelper = nullptr;
  // Modifiers() and the node's component version it was taken at (none yet: the highest value).
  mutable std::vector<IMeshModifier*> m_Modifiers;
  mutable std::uint64_t m_ModifiersVersion = UINT64_MAX;
  // Puts a tracked renderer whose flag just went up on the tracker's dirty list.
  void QueueDirty();
  // The tracker's side: any flag up; a rebuild for the camera; the node's name for its log.
  bool DoHasDirtyFlag() const final { return m_VertsDirty || m_ColorDirty || m_MaterialDirty; }
  void DoRebuild(engine::Camera& camera) final { Rebuild(&camera); }
  std::string DoTrackedName() const final;
  const engine::Object* DoTrackedLogContext() const final { return this; }
};

}  // namespace vg::worldrender
