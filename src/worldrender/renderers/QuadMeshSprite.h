#pragma once
// A sprite drawn on a unit quad, for objects that appear by the hundred. The mode is chosen once,
// when the component awakes, and kept for its lifetime:
//   instanced  (the device instances, and the object does not ask for a sprite renderer while
//              playing): a mesh holder with the runtime's one shared quad and a mesh drawer whose
//              material comes with the scene template; the sprite's region, colour and fill
//              travel in the drawer's property block, so equal objects batch into one draw.
//   fallback   a plain sprite renderer with the runtime's one shared "Sprites/Default" material.
// The quad and the fallback material are reference-counted per runtime: each object holds one
// reference from its awakening to its destruction; the last one out destroys the resource and
// the next request makes it again. Texture regions are cached per sprite for the runtime.
//
// ForceSpriteRenderer is therefore read only at awakening (set it in the scene template, or on
// an inactive node before activating it).

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"

namespace vg::worldrender {

class QuadMeshSprite final : public engine::Behaviour {
 public:
  enum class FillDirection {
    None = -1,
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
    Radial360 = 4,
    Radial360Inverse = 5,
  };

  // Shader property ids of "_UVOffset", "_Color", "_FillAmount" and "_FillDirection".
  static int UVOffsetID();
  static int ColorID();
  static int FillAmountID();
  static int FillDirectionID();

  const engine::Ref<engine::Sprite>& sprite() const { return _sprite; }
  void SetSprite(engine::Ref<engine::Sprite> sprite);
  void SetSprite(std::nullptr_t) { SetSprite(engine::Ref<engine::Sprite>()); }
  // The sprite's pixel size (zero without a sprite).
  engine::Vector2 quadSize() const;
  const engine::Vector2& spriteSize() const { return _spriteSize; }
  void SetSpriteSize(const engine::Vector2& size);
  bool flipX() const { return _flipX; }
  void SetFlipX(bool flip);
  bool flipY() const { return _flipY; }
  void SetFlipY(bool flip);
  const engine::Color& spriteColor() const { return _spriteColor; }
  void SetSpriteColor(const engine::Color& color);
  float fillAmount() const { return _fillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  FillDirection fillDirection() const { return _fillDirection; }
  void SetFillDirection(FillDirection direction);
  const std::string& sortingLayer() const { return _sortingLayer; }
  void SetSortingLayer(const std::string& name);
  int orderInLayer() const { return _orderInLayer; }
  void SetOrderInLayer(int order);

  void SetColor(const engine::Color& color) { SetSpriteColor(color); }
  // An HTML colour ("#rgb", "#rrggbbaa", "red"...); anything else gives opaque white.
  void SetHexColor(std::string_view text);
  // "atlas:sprite" or a plain address, loaded through the quad loader, which assigns the sprite
  // when the load completes. An address without atlas part leaves the current sprite.
  void SetSprite(const std::string& address);

  // Which mode the object was created in (false before it awoke).
  bool isInstanced() const { return m_Created && m_Instanced; }
  engine::MeshFilter* meshFilter() const { return _meshFilter.Get(); }
  engine::MeshRenderer* meshRenderer() const { return _meshRenderer.Get(); }
  engine::SpriteRenderer* spriteRenderer() const { return _spriteRenderer.Get(); }
  // The texture region sent as "_UVOffset": (0, 0, 1, 1) without a sprite, flips applied.
  engine::Vector4 GetUVOffset() const;

  // The runtime's shared resources (null when no object holds them) and their counts.
  static engine::Ref<engine::Mesh> sharedQuadMesh();
  static int quadMeshRefCount();
  static engine::Ref<engine::Material> sharedFallbackMaterial();
  static int fallbackMaterialRefCount();

  // Serialized fields (scene templates).
  engine::Ref<engine::Sprite> _sprite;
  engine::Vector2 _spriteSize{1, 1};
  bool _flipX = false;
  bool _flipY = false;
  engine::Color _spriteColor = engine::Color::white;
  float _fillAmount = 1.0f;
  FillDirection _fillDirection = FillDirection::None;
  std::string _sortingLayer = "Default";
  int _orderInLayer = 0;
  bool ForceSpriteRenderer = false;

 protected:
  void Awake() override;
  void OnDestroy() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  void CreateInstanced();
  void CreateFallback();
  void UpdateSize();
  void UpdateMaterialProperties();
  void UpdateSorting();

  engine::Ref<engine::MeshRenderer> _meshRenderer;
  engine::Ref<engine::MeshFilter> _meshFilter;
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
  engine::MaterialPropertyBlock _propBlock;
  bool m_HasPropBlock = false;
  bool _isColorDirty = true;
  bool _isFillAmountDirty = true;
  bool m_Created = false;
  bool m_Instanced = false;
};

}  // namespace vg::worldrender
