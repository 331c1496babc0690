/*
 * Turns a vertex stream into a mesh and shows it through the MeshFilter and MeshRenderer of the
 * renderer's node. Setters raise flags and queue the renderer, and Rebuild later does the work the
 * flags ask for. Geometry passes through OnPopulateMesh, the node's modifiers and ApplyWorkerMesh,
 * with one VertexHelper carrying the vertices between them. The base has no texture and populates
 * nothing, so a derived class has to override mainTexture and OnPopulateMesh before anything
 * shows. OnEnable must have run first, since it creates the VertexHelper.
 */
#include "worldrender/renderers/AdvancedRenderer.h"

#include <memory>
#include <vector>

#include "core/pool/ListPool.h"
#include "core/util/SetPropertyUtility.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "engine/threading/MainThread.h"
#include "engine/ui/VertexHelper.h"
#include "worldrender/renderers/CameraRenderTracker.h"
#include "worldrender/renderers/IMeshModifier.h"

#include <cassert>

namespace vg::worldrender {

namespace {

// The shared default material and scratch block belong to the runtime that made them.
class SharedRendererState final : public engine::RuntimeExtension {
 public:
  explicit SharedRendererState(engine::Runtime&) {}
  engine::Ref<engine::Material> defaultMaterial;
  engine::MaterialPropertyBlock scratch;
};

// Looked up on each call, because the state belongs to the current runtime and a cached reference
// could outlast it.
SharedRendererState& Shared() {
  assert(engine::IsMainThread() && "the world renderers' shared state is main thread only");
  return engine::Runtime::Current().Extension<SharedRendererState>();
}

}  // namespace

AdvancedRenderer::AdvancedRenderer() = default;

// OnDestroy nulls the pointer after deleting, so the builder is not freed twice.
AdvancedRenderer::~AdvancedRenderer() { delete m_VertexHelper; }

int AdvancedRenderer::kMainTexID() {
  static const int id = engine::Shader::PropertyToID("_MainTex");
  return id;
}

engine::Ref<engine::Material> AdvancedRenderer::defaultStaticMaterial() {
  SharedRendererState& shared = Shared();
  // A failed creation leaves the reference empty, so the next call tries again.
  if (!shared.defaultMaterial) {
    engine::Ref<engine::Shader> shader = engine::Shader::Find("Sprites/Default");
    if (!shader) shader = engine::Shader::Register("Sprites/Default");
    shared.defaultMaterial = engine::Material::Create(shader);
    if (engine::Material* material = shared.defaultMaterial.Get()) {
      material->SetHideFlags(engine::HideFlags::HideAndDontSave);
    }
  }
  return shared.defaultMaterial;
}

// The next user overwrites the contents, so fill the block and hand it to the renderer without
// letting another renderer's update run in between.
engine::MaterialPropertyBlock& AdvancedRenderer::materialPropertyBlock() { return Shared().scratch; }

void AdvancedRenderer::SetColor(const engine::Color& value) {
  if (core::SetPropertyUtility::SetColor(m_Color, value)) SetColorDirty();
}

// The base only stores the flip and asks for new vertices; an override that builds them has to
// apply it.
void AdvancedRenderer::SetFlipX(bool value) {
  if (core::SetPropertyUtility::SetStruct(m_FlipX, value)) SetVerticesDirty();
}

void AdvancedRenderer::SetFlipY(bool value) {
  if (core::SetPropertyUtility::SetStruct(m_FlipY, value)) SetVerticesDirty();
}

// Uses the cached component, then one already on the node, then adds one. Calling this can
// therefore change the node, which is why OnDisable does its own lookup. Null without a node.
engine::MeshFilter* AdvancedRenderer::meshFilter() {
  if (!m_MeshFilter && node() != nullptr) {
    engine::MeshFilter* filter = node()->GetComponent<engine::MeshFilter>();
    if (filter == nullptr) filter = node()->AddComponent<engine::MeshFilter>();
    if (filter != nullptr) filter->SetHideFlags(engine::HideFlags::HideInInspector);
    m_MeshFilter = engine::Ref<engine::MeshFilter>(filter);
  }
  return m_MeshFilter.Get();
}

// Same lookup as meshFilter(), including the possible add, but the component is not hidden in the
// inspector.
engine::MeshRenderer* AdvancedRenderer::meshRenderer() {
  if (!m_MeshRenderer && node() != nullptr) {
    engine::MeshRenderer* renderer = node()->GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) renderer = node()->AddComponent<engine::MeshRenderer>();
    m_MeshRenderer = engine::Ref<engine::MeshRenderer>(renderer);
  }
  return m_MeshRenderer.Get();
}

engine::Ref<engine::Material> AdvancedRenderer::defaultMaterial() const { return defaultStaticMaterial(); }

engine::Ref<engine::Material> AdvancedRenderer::material() const {
  return m_Material ? m_Material : defaultMaterial();
}

// An empty value goes back to the default material through material(). Setting the same material
// again raises no flag.
void AdvancedRenderer::SetMaterial(engine::Ref<engine::Material> value) {
  if (m_Material == value) return;
  m_Material = std::move(value);
  SetMaterialDirty();
}

// While this is empty, UpdateGeometry clears the vertices and UpdateMaterial pushes nothing.
engine::Ref<engine::Texture> AdvancedRenderer::mainTexture() const { return {}; }

engine::Ref<engine::Texture> AdvancedRenderer::SpriteTexture(const engine::Sprite* sprite) {
  if (sprite == nullptr) return {};
  if (engine::Texture2D* texture = sprite->texture().Get()) return engine::Ref<engine::Texture>(texture);
  if (sprite->packed()) return engine::Ref<engine::Texture>(engine::Texture2D::whiteTexture().Get());
  return {};
}

std::string AdvancedRenderer::sortingLayerName() {
  engine::MeshRenderer* renderer = meshRenderer();
  return renderer != nullptr ? renderer->sortingLayerName() : std::string();
}

void AdvancedRenderer::SetSortingLayerName(const std::string& value) {
  engine::MeshRenderer* renderer = meshRenderer();
  if (renderer == nullptr || renderer->sortingLayerName() == value) return;
  renderer->SetSortingLayerName(value);
  // OnEnable restores the layer by id, so setting it by name has to record the id too. It is read
  // back from the renderer, so the field holds what the renderer took.
  m_SortingLayerID = renderer->sortingLayerID();
}

int AdvancedRenderer::sortingLayerID() {
  engine::MeshRenderer* renderer = meshRenderer();
  return renderer != nullptr ? renderer->sortingLayerID() : m_SortingLayerID;
}

void AdvancedRenderer::SetSortingLayerID(int value) {
  engine::MeshRenderer* renderer = meshRenderer();
  // Without a MeshRenderer the value is dropped, not kept for later.
  if (renderer == nullptr || renderer->sortingLayerID() == value) return;
  renderer->SetSortingLayerID(value);
  m_SortingLayerID = renderer->sortingLayerID();
}

int AdvancedRenderer::sortingOrder() {
  engine::MeshRenderer* renderer = meshRenderer();
  return renderer != nullptr ? renderer->sortingOrder() : m_SortingOrder;
}

void AdvancedRenderer::SetSortingOrder(int value) {
  engine::MeshRenderer* renderer = meshRenderer();
  if (renderer == nullptr || renderer->sortingOrder() == value) return;
  renderer->SetSortingOrder(value);
  m_SortingOrder = renderer->sortingOrder();
}

engine::Mesh* AdvancedRenderer::workerMesh() const { return m_Mesh.Get(); }

engine::VertexHelper* AdvancedRenderer::vertexHelper() const { return m_VertexHelper; }

// The material flag is tested last, so one raised while the geometry is built is handled in the
// same call. A vertex or colour flag raised during that build is cleared with the current one, so
// the hooks must not count on it for another pass.
void AdvancedRenderer::Rebuild(engine::Camera*) {
  if (m_VertsDirty) {
    UpdateGeometry();
    m_VertsDirty = false;
    // OnUpdateColor is skipped on this path, so OnPopulateMesh has to write the current colour
    // itself.
    m_ColorDirty = false;
  } else if (m_ColorDirty) {
    if (ColorNeedsGeometry()) {
      UpdateGeometry();
    } else {
      UpdateVertsColor();
    }
    m_ColorDirty = false;
  }
  if (m_MaterialDirty) {
    UpdateMaterial();
    m_MaterialDirty = false;
  }
}

bool AdvancedRenderer::ColorNeedsGeometry() const {
  for (const IMeshModifier* modifier : Modifiers()) {
    if (modifier->NeedsGeometryForColor()) return true;
  }
  return false;
}

const std::vector<IMeshModifier*>& AdvancedRenderer::Modifiers() const {
  const engine::Scenode* self = node();
  if (self == nullptr) {
    m_Modifiers.clear();
    // No longer matches a node's version, so the list is looked up afresh once there is a node
    // again.
    m_ModifiersVersion = UINT64_MAX;
  } else if (m_ModifiersVersion != self->componentsVersion()) {
    m_Modifiers.clear();
    self->GetComponents<IMeshModifier>(m_Modifiers);
    m_ModifiersVersion = self->componentsVersion();
  }
  return m_Modifiers;
}

std::string AdvancedRenderer::DoTrackedName() const { return node() != nullptr ? node()->GetName() : std::string("?"); }

void AdvancedRenderer::QueueDirty() {
  if (needsQueue()) CameraRenderTracker::QueueDirty(this);
}

// A request made while inactive is dropped without loss, because OnEnable marks vertices and
// material dirty. The flag goes up before queueing, so the renderer is already dirty when the
// tracker receives it.
void AdvancedRenderer::SetVerticesDirty() {
  if (!isActiveAndEnabled()) return;
  m_VertsDirty = true;
  QueueDirty();
}

void AdvancedRenderer::SetMaterialDirty() {
  if (!isActiveAndEnabled()) return;
  m_MaterialDirty = true;
  QueueDirty();
}

// A colour set while inactive still shows later: OnEnable asks for full geometry, which covers the
// colour.
void AdvancedRenderer::SetColorDirty() {
  if (!isActiveAndEnabled()) return;
  m_ColorDirty = true;
  QueueDirty();
}

void AdvancedRenderer::SetAllDirty() {
  SetVerticesDirty();
  SetMaterialDirty();
}

void AdvancedRenderer::OnEnable() {
  // Most of these renderers draw positions, colours and one uv set: the other streams are kept
  // only when a modifier sets them.
  if (m_VertexHelper == nullptr) m_VertexHelper = new engine::VertexHelper(engine::VertexStreams::Used);
  if (engine::MeshRenderer* renderer = meshRenderer()) {
    // Applies the stored sorting values, which matters when meshRenderer() has just added the
    // component with its own defaults.
    renderer->SetSortingLayerID(m_SortingLayerID);
    renderer->SetSortingOrder(m_SortingOrder);
  }
  // Tracking comes before SetAllDirty, since the dirty list is meant for tracked renderers.
  CameraRenderTracker::TrackRender(this);
  SetAllDirty();
}

void AdvancedRenderer::OnDisable() {
  CameraRenderTracker::UntrackRender(this);
  // Only a holder that is there: a node being destroyed may already have lost its own, and one
  // added now would outlive the node.
  if (!m_MeshFilter && node() != nullptr) m_MeshFilter = engine::Ref<engine::MeshFilter>(node()->GetComponent<engine::MeshFilter>());
  // Only the holder lets go of the mesh. m_Mesh is kept, and after re-enabling ApplyWorkerMesh
  // refills it and attaches it again.
  if (engine::MeshFilter* filter = m_MeshFilter.Get()) filter->SetSharedMesh({});
  if (m_VertexHelper != nullptr) m_VertexHelper->Clear();
}

void AdvancedRenderer::OnDestroy() {
  CameraRenderTracker::UntrackRender(this);
  delete m_VertexHelper;
  // With a null builder, UpdateGeometry, UpdateVertsColor and ApplyWorkerMesh do nothing if called
  // later.
  m_VertexHelper = nullptr;
  // ApplyWorkerMesh created this mesh for this renderer alone, so it is destroyed along with it.
  if (m_Mesh) engine::Object::Destroy(m_Mesh.Get());
}

void AdvancedRenderer::UpdateGeometry() {
  if (m_VertexHelper == nullptr) return;
  if (mainTexture()) {
    OnPopulateMesh(*m_VertexHelper);
  } else {
    // The modifiers still run on the empty builder, and the worker mesh is then refilled, so old
    // geometry does not stay visible when the texture goes.
    m_VertexHelper->Clear();
  }
  // By index: should a modifier rebuild this renderer again, the list it refreshes may move.
  const std::vector<IMeshModifier*>& modifiers = Modifiers();
  for (std::size_t i = 0; i < modifiers.size(); ++i) modifiers[i]->ModifyMesh(*m_VertexHelper);
  ApplyWorkerMesh();
}

void AdvancedRenderer::OnPopulateMesh(engine::VertexHelper& vh) { vh.Clear(); }

// Works on what the last geometry pass left in the builder, with the modifiers' changes already in
// it. A modifier that cannot cope with that must return true from NeedsGeometryForColor.
void AdvancedRenderer::UpdateVertsColor() {
  if (m_VertexHelper == nullptr) return;
  OnUpdateColor(*m_VertexHelper);
  const std::vector<IMeshModifier*>& modifiers = Modifiers();
  for (std::size_t i = 0; i < modifiers.size(); ++i) modifiers[i]->ModifyColor(*m_VertexHelper);
  ApplyWorkerMesh();
}

// Gives every vertex the renderer's colour, alpha included, so differing vertex colours are lost
// unless an override or a modifier's ModifyColor puts them back.
void AdvancedRenderer::OnUpdateColor(engine::VertexHelper& vh) {
  auto stream = core::ListPool<engine::UIVertex>::GetScoped();
  vh.GetUIVertexStream(*stream);
  const engine::Color32 color = engine::Color32::FromColor(m_Color);
  for (engine::UIVertex& vertex : *stream) vertex.color = color;
  // Without this the recoloured vertices would be added beside the old ones.
  vh.Clear();
  vh.AddUIVertexTriangleStream(*stream);
}

// The mesh is created once and refilled afterwards, so the holder normally keeps the same one.
void AdvancedRenderer::ApplyWorkerMesh() {
  if (!m_Mesh) {
    m_Mesh = engine::Object::Create<engine::Mesh>();
    if (engine::Mesh* mesh = m_Mesh.Get()) {
      mesh->SetName("Advanced Mesh");
      mesh->SetHideFlags(engine::HideFlags::HideAndDontSave);
    }
  }
  engine::Mesh* mesh = m_Mesh.Get();
  if (mesh == nullptr || m_VertexHelper == nullptr) return;
  m_VertexHelper->FillMesh(*mesh);
  // The mesh's own bounds change tells the render world; a holder already showing it is left be.
  engine::MeshFilter* filter = meshFilter();
  if (filter != nullptr && filter->sharedMesh().Get() != mesh) filter->SetSharedMesh(m_Mesh);
}

void AdvancedRenderer::UpdateMaterial() {
  if (!isActiveAndEnabled()) return;
  engine::Ref<engine::Texture> texture = mainTexture();
  // Rebuild lowers the material flag even when this returns early, so a texture that arrives later
  // needs SetMaterialDirty.
  if (!texture) return;
  engine::MeshRenderer* renderer = meshRenderer();
  if (renderer == nullptr) return;
  renderer->SetSharedMaterial(material());
  engine::MaterialPropertyBlock& block = materialPropertyBlock();
  // Starts from the renderer's current block, so properties set on it elsewhere survive when the
  // block is set back.
  renderer->GetPropertyBlock(block);
  block.SetTexture(kMainTexID(), texture);
  // Runs after the texture is set and before the block is handed over, so an override can add
  // properties or replace the texture.
  UpdateMaterialPropertyBlock(block);
  renderer->SetPropertyBlock(block);
}

void AdvancedRenderer::UpdateMaterialPropertyBlock(engine::MaterialPropertyBlock&) {}

}  // namespace vg::worldrender
