/*
 * Keeps a tiling and an offset and pushes both as one vector into the property block of the node's
 * sprite renderer. Awake finds the renderer and makes the block, then does the first push; each
 * setter stores its value and pushes again. A setter called before Init only stores, as there is
 * no block yet, and the next push delivers the value.
 */
#include "worldrender/renderers/SpriteSTModifier.h"

#include "engine/math/Vector4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {

SpriteSTModifier::SpriteSTModifier() = default;
SpriteSTModifier::~SpriteSTModifier() = default;

int SpriteSTModifier::shaderId() {
  static const int id = engine::Shader::PropertyToID("_MainTex_ST");
  return id;
}

void SpriteSTModifier::Awake() {
  Init();
  UpdateMPB();
}

void SpriteSTModifier::Init() {
  if (!_spriteRenderer && node() != nullptr) {
    _spriteRenderer = engine::Ref<engine::SpriteRenderer>(node()->GetComponent<engine::SpriteRenderer>());
  }
  if (!_mpb) _mpb = std::make_unique<engine::MaterialPropertyBlock>();
}

void SpriteSTModifier::UpdateMPB() {
  engine::SpriteRenderer* renderer = _spriteRenderer.Get();
  if (renderer == nullptr || !_mpb) return;
  // Reading first keeps what others put in the renderer's block. Tiling (2, 1) with offset (0.5,
  // 0) goes in as (2, 1, 0.5, 0).
  renderer->GetPropertyBlock(*_mpb);
  _mpb->SetVector(shaderId(), engine::Vector4(_tilling.x, _tilling.y, _offset.x, _offset.y));
  renderer->SetPropertyBlock(*_mpb);
}

void SpriteSTModifier::SetTiling(const engine::Vector2& newTiling) {
  _tilling = newTiling;
  UpdateMPB();
}

void SpriteSTModifier::SetOffset(const engine::Vector2& newOffset) {
  _offset = newOffset;
  UpdateMPB();
}

void SpriteSTModifier::OnDestroy() {
  _spriteRenderer.Reset();
  if (_mpb) _mpb->Clear();
  _mpb.reset();
}

}  // namespace vg::worldrender
