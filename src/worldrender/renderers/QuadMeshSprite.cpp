/*
 * Draws a sprite on its node in one of two ways: a shared unit quad with region, colour and fill
 * in a property block, or a sprite renderer with a shared fallback material. Awake picks the way
 * once and applies whatever was stored before it; setters called later push their value through
 * UpdateSize, UpdateMaterialProperties or UpdateSorting, which do nothing until Awake has run. The
 * quad, the material and the texture regions sit in one per-runtime object, where Awake takes a
 * counted reference and OnDestroy gives it back.
 */
#include "worldrender/renderers/QuadMeshSprite.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "core/runtime/PerRuntime.h"
#include "engine/loop/Application.h"
#include "engine/math/ColorUtility.h"
#include "engine/math/Mathf.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"
#include "widgets/AtalsExtUtil.h"
#include "worldrender/renderers/QuadMeshSpriteLoaderMgr.h"

namespace vg::worldrender {

namespace {

// Squared distances below this count as no change (sizes and colours).
constexpr float kSqrEpsilon = 9.99999944e-11f;

// What all quad sprites of one runtime share: the quad, the fallback material, their counts,
// and the texture region of every sprite seen (kept for the runtime's life).
class QuadSpriteShared final : public core::PerRuntime<QuadSpriteShared> {
 public:
  using PerRuntime::PerRuntime;
  // With the counts back at zero, a Release that comes later stops at its count check.
  void Clear() {
    quadMesh = {};
    quadMeshRefCnt = 0;
    fallbackMaterial = {};
    fallbackMaterialRefCnt = 0;
    uvCaches.clear();
  }

  engine::Ref<engine::Mesh> quadMesh;
  int quadMeshRefCnt = 0;
  engine::Ref<engine::Material> fallbackMaterial;
  int fallbackMaterialRefCnt = 0;
  std::unordered_map<engine::InstanceId, engine::Vector4> uvCaches;
};

// Builds a 1 by 1 square centred on the origin, so the node's local scale is directly the drawn
// size. The UVs run from 0 to 1, ready to be mapped onto a sprite's region.
engine::Ref<engine::Mesh> MakeQuad() {
  engine::Ref<engine::Mesh> mesh = engine::Object::Create<engine::Mesh>();
  engine::Mesh* quad = mesh.Get();
  if (quad == nullptr) return mesh;
  quad->SetName("QuadMeshSprite Quad");
  quad->SetHideFlags(engine::HideFlags::HideAndDontSave);
  const engine::Vector3 vertices[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
  const engine::Vector2 uvs[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Both triangles share the edge between vertices 1 and 2 and wind the same way, clockwise with x
  // to the right and y up; reversing one would flip its normal.
  const int triangles[] = {0, 2, 1, 2, 3, 1};
  quad->SetVertices(vertices);
  quad->SetUVs(0, std::span<const engine::Vector2>(uvs));
  quad->SetTriangles(std::span<const int>(triangles), 0);
  quad->RecalculateNormals();
  return mesh;
}

// Builds the quad on first use, or again if it has been destroyed meanwhile. Each call must be
// matched by one Release.
engine::Ref<engine::Mesh> AcquireQuad() {
  QuadSpriteShared& shared = QuadSpriteShared::Get();
  if (!shared.quadMesh.IsAlive()) shared.quadMesh = MakeQuad();
  ++shared.quadMeshRefCnt;
  return shared.quadMesh;
}

engine::Ref<engine::Material> AcquireFallbackMaterial() {
  QuadSpriteShared& shared = QuadSpriteShared::Get();
  if (!shared.fallbackMaterial.IsAlive()) {
    engine::Ref<engine::Shader> shader = engine::Shader::Find("Sprites/Default");
    // Registers the name when the lookup finds nothing, so that the material is created from a
    // shader either way.
    if (!shader) shader = engine::Shader::Register("Sprites/Default");
    shared.fallbackMaterial = engine::Material::Create(shader);
    if (engine::Material* material = shared.fallbackMaterial.Get()) {
      material->SetName("QuadMeshSprite Fallback");
      material->SetHideFlags(engine::HideFlags::HideAndDontSave);
    }
  }
  ++shared.fallbackMaterialRefCnt;
  return shared.fallbackMaterial;
}

// Gives one reference back; the last one destroys the resource.
template <class T>
void Release(engine::Ref<T>& resource, int& count) {
  // A surplus release is ignored, so the count never goes below zero. With two users, the first
  // release takes 2 to 1 and returns; the second reaches 0 and destroys the resource.
  if (count <= 0) return;
  if (--count > 0) return;
  if (T* alive = resource.Get()) engine::Object::Destroy(alive);
  resource = {};
}

// The force flag counts only while playing: with instancing supported, a forced sprite still uses
// the quad outside play mode and the sprite renderer inside it.
bool InstancingApplies(bool forceSpriteRenderer) {
  return engine::GraphicsDevice::Current().supportsInstancing &&
         (!engine::Application::isPlaying() || !forceSpriteRenderer);
}

// Reuses a component the node already has, so a node set up beforehand does not get a second one.
template <class T>
T* GetOrAdd(engine::Scenode& node) {
  if (T* found = node.GetComponent<T>()) return found;
  return node.AddComponent<T>();
}

}  // namespace

// The id is looked up on the first call and then kept in the function's static.
int QuadMeshSprite::UVOffsetID() {
  static const int id = engine::Shader::PropertyToID("_UVOffset");
  return id;
}
int QuadMeshSprite::ColorID() {
  static const int id = engine::Shader::PropertyToID("_Color");
  return id;
}
int QuadMeshSprite::FillAmountID() {
  static const int id = engine::Shader::PropertyToID("_FillAmount");
  return id;
}
int QuadMeshSprite::FillDirectionID() {
  static const int id = engine::Shader::PropertyToID("_FillDirection");
  return id;
}

// This and the next three getters use TryGet and report an empty reference or zero when there is
// no shared state.
engine::Ref<engine::Mesh> QuadMeshSprite::sharedQuadMesh() {
  QuadSpriteShared* shared = QuadSpriteShared::TryGet();
  return shared ? shared->quadMesh : engine::Ref<engine::Mesh>();
}
int QuadMeshSprite::quadMeshRefCount() {
  QuadSpriteShared* shared = QuadSpriteShared::TryGet();
  return shared ? shared->quadMeshRefCnt : 0;
}
engine::Ref<engine::Material> QuadMeshSprite::sharedFallbackMaterial() {
  QuadSpriteShared* shared = QuadSpriteShared::TryGet();
  return shared ? shared->fallbackMaterial : engine::Ref<engine::Material>();
}
int QuadMeshSprite::fallbackMaterialRefCount() {
  QuadSpriteShared* shared = QuadSpriteShared::TryGet();
  return shared ? shared->fallbackMaterialRefCnt : 0;
}

void QuadMeshSprite::Awake() {
  // A second call would take another reference that OnDestroy gives back only once.
  if (m_Created) return;
  m_Instanced = InstancingApplies(ForceSpriteRenderer);
  // Must be set before the three updates below, since each returns early while it is false.
  m_Created = true;
  if (m_Instanced) {
    CreateInstanced();
  } else {
    CreateFallback();
  }
  UpdateSize();
  UpdateMaterialProperties();
  UpdateSorting();
}

void QuadMeshSprite::CreateInstanced() {
  engine::Scenode& self = *node();
  engine::MeshFilter* filter = GetOrAdd<engine::MeshFilter>(self);
  engine::MeshRenderer* renderer = GetOrAdd<engine::MeshRenderer>(self);
  _meshFilter = engine::Ref<engine::MeshFilter>(filter);
  _meshRenderer = engine::Ref<engine::MeshRenderer>(renderer);
  // The reference is taken even if the filter could not be added, because OnDestroy releases one
  // for any created sprite on this path.
  engine::Ref<engine::Mesh> quad = AcquireQuad();
  if (filter != nullptr) filter->SetSharedMesh(std::move(quad));
  if (!m_HasPropBlock) {
    _propBlock.Clear();
    m_HasPropBlock = true;
  }
  if (renderer != nullptr) {
    renderer->SetShadowCastingMode(engine::ShadowCastingMode::Off);
    renderer->SetReceiveShadows(false);
    renderer->SetLightProbeUsage(engine::LightProbeUsage::Off);
    renderer->SetReflectionProbeUsage(engine::ReflectionProbeUsage::Off);
    renderer->SetAllowOcclusionWhenDynamic(false);
  }
}

void QuadMeshSprite::CreateFallback() {
  engine::Scenode& self = *node();
  // The mesh components go immediately, not deferred, so they are off the node before the sprite
  // renderer is added.
  if (auto* renderer = self.GetComponent<engine::MeshRenderer>()) engine::Object::DestroyImmediate(renderer);
  if (auto* filter = self.GetComponent<engine::MeshFilter>()) engine::Object::DestroyImmediate(filter);
  engine::SpriteRenderer* renderer = GetOrAdd<engine::SpriteRenderer>(self);
  _spriteRenderer = engine::Ref<engine::SpriteRenderer>(renderer);
  // Counted before the null check, again to match the release in OnDestroy.
  engine::Ref<engine::Material> material = AcquireFallbackMaterial();
  if (renderer == nullptr) return;
  renderer->SetSprite(_sprite);
  renderer->SetSharedMaterial(std::move(material));
}

void QuadMeshSprite::OnDestroy() {
  _propBlock.Clear();
  m_HasPropBlock = false;
  if (!m_Created) return;
  m_Created = false;
  QuadSpriteShared* shared = QuadSpriteShared::TryGet();
  if (shared == nullptr) return;
  // Uses the choice stored by Awake instead of evaluating it again: ForceSpriteRenderer or the
  // play state may have changed since, and the wrong counter would be lowered.
  if (m_Instanced) {
    Release(shared->quadMesh, shared->quadMeshRefCnt);
  } else {
    Release(shared->fallbackMaterial, shared->fallbackMaterialRefCnt);
  }
}

// On the quad, both the scale and the texture region depend on the sprite, so both are refreshed;
// the sprite renderer is simply handed the new one.
void QuadMeshSprite::SetSprite(engine::Ref<engine::Sprite> sprite) {
  if (_sprite == sprite) return;
  _sprite = std::move(sprite);
  if (!m_Created) return;
  if (!m_Instanced) {
    if (engine::SpriteRenderer* renderer = _spriteRenderer.Get()) renderer->SetSprite(_sprite);
    return;
  }
  UpdateSize();
  UpdateMaterialProperties();
}

// In pixels: neither pixelsPerUnit nor the sprite size factor is applied.
engine::Vector2 QuadMeshSprite::quadSize() const {
  const engine::Sprite* sprite = _sprite.Get();
  if (sprite == nullptr) return {0, 0};
  return {sprite->rect().width, sprite->rect().height};
}

void QuadMeshSprite::SetSpriteSize(const engine::Vector2& size) {
  if ((size - _spriteSize).sqrMagnitude() < kSqrEpsilon) return;
  _spriteSize = size;
  UpdateSize();
}

void QuadMeshSprite::SetFlipX(bool flip) {
  if (flip == _flipX) return;
  _flipX = flip;
  UpdateMaterialProperties();
}

void QuadMeshSprite::SetFlipY(bool flip) {
  if (flip == _flipY) return;
  _flipY = flip;
  UpdateMaterialProperties();
}

void QuadMeshSprite::SetSpriteColor(const engine::Color& color) {
  const float dr = color.r - _spriteColor.r, dg = color.g - _spriteColor.g;
  const float db = color.b - _spriteColor.b, da = color.a - _spriteColor.a;
  // The threshold is on the squared distance, about 1e-10, so a change of 0.001 in alpha alone
  // (1e-6 squared) still counts.
  if (dr * dr + dg * dg + db * db + da * da < kSqrEpsilon) return;
  _spriteColor = color;
  _isColorDirty = true;
  UpdateMaterialProperties();
}

void QuadMeshSprite::SetFillAmount(float amount) {
  // Clamped before the comparison, so asking for 1.5 when the amount is already 1 changes nothing.
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (engine::Mathf::Approximately(_fillAmount, amount)) return;
  _fillAmount = amount;
  _isFillAmountDirty = true;
  UpdateMaterialProperties();
}

void QuadMeshSprite::SetFillDirection(FillDirection direction) {
  if (direction == _fillDirection) return;
  _fillDirection = direction;
  UpdateMaterialProperties();
}

void QuadMeshSprite::SetSortingLayer(const std::string& name) {
  if (name == _sortingLayer) return;
  _sortingLayer = name;
  UpdateSorting();
}

void QuadMeshSprite::SetOrderInLayer(int order) {
  if (order == _orderInLayer) return;
  _orderInLayer = order;
  UpdateSorting();
}

void QuadMeshSprite::SetHexColor(std::string_view text) {
  engine::Color color = engine::Color::white;
  // Resets to white whatever a failed parse may have left in the colour.
  if (!engine::ColorUtility::TryParseHtmlString(text, color)) color = engine::Color::white;
  SetSpriteColor(color);
}

void QuadMeshSprite::SetSprite(const std::string& address) {
  std::string atlas;
  std::string spriteName;
  widgets::AtalsExtUtil::GetAddress(address, atlas, spriteName);
  // Without an atlas part nothing is requested and the current sprite stays.
  if (atlas.empty()) return;
  const engine::Ref<QuadMeshSprite> self(this);
  if (spriteName.empty()) {
    QuadMeshSpriteLoaderMgr::Ins().SetSprite(self, atlas);
  } else {
    QuadMeshSpriteLoaderMgr::Ins().SetSprite(self, atlas, spriteName);
  }
}

// Returns the region as offset (x, y) and extent (z, w) in texture fractions. A 32 by 64 pixel
// rectangle at (64, 0) in a 256 by 128 texture gives (0.25, 0, 0.125, 0.5). Without a sprite it is
// the whole texture, unflipped.
engine::Vector4 QuadMeshSprite::GetUVOffset() const {
  const engine::Sprite* sprite = _sprite.Get();
  if (sprite == nullptr) return {0, 0, 1, 1};
  QuadSpriteShared& shared = QuadSpriteShared::Get();
  auto cached = shared.uvCaches.find(sprite->GetInstanceID());
  if (cached == shared.uvCaches.end()) {
    const engine::Rect rect = sprite->textureRect();
    const engine::Texture2D* texture = sprite->texture().Get();
    // A missing texture or a zero dimension divides by 1, which avoids a division by zero.
    const float w = texture != nullptr && texture->width() > 0 ? static_cast<float>(texture->width()) : 1.0f;
    const float h = texture != nullptr && texture->height() > 0 ? static_cast<float>(texture->height()) : 1.0f;
    cached = shared.uvCaches.emplace(sprite->GetInstanceID(),
                                     engine::Vector4(rect.x / w, rect.y / h, rect.width / w, rect.height / h))
                 .first;
  }
  // Flips work on a copy, so the cached region stays unflipped and can serve sprites with
  // different flips.
  engine::Vector4 region = cached->second;
  if (_flipX) {
    // Starts at the far edge and runs backwards: x 0.25 with extent 0.125 becomes 0.375 with
    // extent -0.125. The offset must move before the sign changes.
    region.x += region.z;
    region.z = -region.z;
  }
  if (_flipY) {
    region.y += region.w;
    region.w = -region.w;
  }
  return region;
}

void QuadMeshSprite::UpdateSize() {
  const engine::Sprite* sprite = _sprite.Get();
  if (sprite == nullptr || !m_Created) return;
  if (m_Instanced) {
    const float ppu = sprite->pixelsPerUnit();
    const engine::Rect rect = sprite->rect();
    // A sprite 64 pixels wide at 100 pixels per unit with a size factor of 2 gets an x scale of
    // 1.28.
    node()->SetLocalScale({rect.width / ppu * _spriteSize.x, rect.height / ppu * _spriteSize.y, 1.0f});
  } else if (_spriteRenderer.IsAlive()) {
    // Here the scale carries only the size factor, without the sprite's pixel size.
    node()->SetLocalScale({_spriteSize.x, _spriteSize.y, 0.0f});
  }
}

void QuadMeshSprite::UpdateMaterialProperties() {
  if (!m_Created) return;
  if (m_Instanced) {
    engine::MeshRenderer* renderer = _meshRenderer.Get();
    if (renderer == nullptr || !m_HasPropBlock) return;
    // Reads the renderer's current block first, so values not written below, such as an unchanged
    // colour, survive the SetPropertyBlock at the end.
    renderer->GetPropertyBlock(_propBlock);
    _propBlock.SetVector(UVOffsetID(), GetUVOffset());
    if (_isColorDirty) {
      _isColorDirty = false;
      _propBlock.SetColor(ColorID(), _spriteColor);
    }
    if (_fillDirection != FillDirection::None) {
      // The flag stays set while the direction is None, so an amount chosen then is written once a
      // direction is set.
      if (_isFillAmountDirty) {
        _isFillAmountDirty = false;
        _propBlock.SetFloat(FillAmountID(), _fillAmount);
      }
      _propBlock.SetFloat(FillDirectionID(), static_cast<float>(static_cast<int>(_fillDirection)));
    }
    renderer->SetPropertyBlock(_propBlock);
    return;
  }
  if (engine::SpriteRenderer* renderer = _spriteRenderer.Get()) {
    // No dirty flags on this path: colour and flips are passed on at each call.
    renderer->SetColor(_spriteColor);
    renderer->SetFlipX(_flipX);
    renderer->SetFlipY(_flipY);
  }
}

// Both kinds of renderer are handled through their common base, so layer and order are applied the
// same way on either path.
void QuadMeshSprite::UpdateSorting() {
  if (!m_Created) return;
  engine::Renderer* renderer = nullptr;
  if (m_Instanced) {
    renderer = _meshRenderer.Get();
  } else {
    renderer = _spriteRenderer.Get();
  }
  if (renderer == nullptr) return;
  renderer->SetSortingLayerName(_sortingLayer);
  renderer->SetSortingOrder(_orderInLayer);
}

}  // namespace vg::worldrender
