#pragma once
// Texture-space facts about a sprite that UI meshes are built from. Rectangles are
// (xMin, yMin, xMax, yMax); borders and padding are (left, bottom, right, top) in pixels.
//
//   outer UV   the sprite's rectangle within its texture (0..1); (0, 0, 1, 1) without a texture
//   inner UV   the outer one inset by the nine-slice border
//   padding    transparent pixels trimmed off by packing; our sprites keep their whole rect
//   min size   the borders' extent: what a sliced or tiled image needs at least

#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Sprite.h"

namespace vg::engine::SpriteDataUtility {

Vector4 GetOuterUV(const Sprite* sprite);
Vector4 GetInnerUV(const Sprite* sprite);
Vector4 GetPadding(const Sprite* sprite);
Vector2 GetMinSize(const Sprite* sprite);

}  // namespace vg::engine::SpriteDataUtility
