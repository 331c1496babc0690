#pragma once
// Sets the tiling and offset of the main texture of its node's sprite renderer ("_MainTex_ST")
// through the renderer's property block, so sprites sharing one material scroll or repeat their
// texture on their own; the block's other values are kept.

#include <memory>

#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class MaterialPropertyBlock;
class SpriteRenderer;
}

namespace vg::worldrender {

class SpriteSTModifier final : public engine::Behaviour {
 public:
  SpriteSTModifier();
  ~SpriteSTModifier() override;

  static int shaderId();
  // Looks the sprite renderer up when none is set and makes the block when there is none.
  void Init();
  // Reads the renderer's block, writes (tiling x, tiling y, offset x, offset y), writes it back.
  void UpdateMPB();
  void SetTiling(const engine::Vector2& newTiling);
  void SetOffset(const engine::Vector2& newOffset);
  const engine::Vector2& tiling() const { return _tilling; }
  const engine::Vector2& offset() const { return _offset; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend void RegisterRendererTypes();
  engine::Vector2 _tilling{1, 1};
  engine::Vector2 _offset{0, 0};
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
  std::unique_ptr<engine::MaterialPropertyBlock> _mpb;
};

}  // namespace vg::worldrender
