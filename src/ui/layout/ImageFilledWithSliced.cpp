#include "ui/layout/ImageFilledWithSliced.h"

#include <algorithm>
#include <array>

#include "engine/scene/Scenode.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteDataUtility.h"

namespace vg::ui {

namespace {

using engine::Image;
using engine::Vector2;

float Lerp01(float from, float to, float t) { return from + (to - from) * std::clamp(t, 0.0f, 1.0f); }

// The texture coordinate of the fill edge on one axis, filling from the low side, at fill f:
// the edge lies in the slice whose share of the length holds f, and the coordinate is
// interpolated proportionally inside that slice. near/far are the cap shares, uv the four
// texture boundaries from the low side.
float TextureEdge(float f, float nearShare, float farShare, const std::array<float, 4>& uv) {
  if (f <= nearShare) return nearShare > 0 ? Lerp01(uv[0], uv[1], f / nearShare) : uv[0];
  const float middleShare = 1.0f - nearShare - farShare;
  if (f <= 1.0f - farShare) return middleShare > 0 ? Lerp01(uv[1], uv[2], (f - nearShare) / middleShare) : uv[1];
  return farShare > 0 ? Lerp01(uv[2], uv[3], (f - (1.0f - farShare)) / farShare) : uv[3];
}

// Cuts one axis at the fill: from the low side every boundary beyond the edge comes down to it,
// from the high side every boundary before it goes up to it (the texture alike).
void CutAxis(float f, bool fromHigh, float length, float lowShare, float highShare, std::array<float, 4>& pos,
             std::array<float, 4>& uv) {
  if (!fromHigh) {
    const float edge = pos[0] + length * f;
    const float texture = TextureEdge(f, lowShare, highShare, uv);
    for (int i = 1; i < 4; ++i) {
      pos[i] = std::min(pos[i], edge);
      uv[i] = std::min(uv[i], texture);
    }
    return;
  }
  const float edge = pos[3] - length * f;
  // The same walk from the high side, on mirrored coordinates.
  const std::array<float, 4> mirrored{-uv[3], -uv[2], -uv[1], -uv[0]};
  const float texture = -TextureEdge(f, highShare, lowShare, mirrored);
  for (int i = 0; i < 3; ++i) {
    pos[i] = std::max(pos[i], edge);
    uv[i] = std::max(uv[i], texture);
  }
}

}  // namespace

Image* ImageFilledWithSliced::image() {
  if (!m_Image) m_Image = engine::Ref<Image>(GetComponent<Image>());
  return m_Image.Get();
}

void ImageFilledWithSliced::ModifyMesh(engine::VertexHelper& vh) {
  if (!IsActive()) return;
  Image* img = image();
  if (img == nullptr || img->type() != Image::Type::Filled) return;
  const bool horizontal = img->fillMethod() == Image::FillMethod::Horizontal;
  if (!horizontal && img->fillMethod() != Image::FillMethod::Vertical) return;
  if (!img->hasBorder()) return;

  const engine::Sprite* sprite = img->sprite().Get();
  const engine::Vector4 outer = engine::SpriteDataUtility::GetOuterUV(sprite);
  const engine::Vector4 inner = engine::SpriteDataUtility::GetInnerUV(sprite);
  const engine::Vector4 padding = engine::SpriteDataUtility::GetPadding(sprite);
  const engine::Vector4 border = sprite != nullptr ? sprite->border() : engine::Vector4();
  const engine::Rect rect = img->GetPixelAdjustedRect();
  const float ppu = img->multipliedPixelsPerUnit();

  std::array<float, 4> xs{padding.x / ppu, border.x / ppu, rect.width - border.z / ppu, rect.width - padding.z / ppu};
  std::array<float, 4> ys{padding.y / ppu, border.y / ppu, rect.height - border.w / ppu, rect.height - padding.w / ppu};
  std::array<float, 4> us{outer.x, inner.x, inner.z, outer.z};
  std::array<float, 4> vs{outer.y, inner.y, inner.w, outer.w};

  const float f = img->fillAmount();
  const bool fromHigh = img->fillOrigin() == 1;  // Right, or Top
  if (horizontal) {
    const float w = rect.width;
    CutAxis(f, fromHigh, w, w != 0 ? border.x / ppu / w : 0, w != 0 ? border.z / ppu / w : 0, xs, us);
  } else {
    const float h = rect.height;
    CutAxis(f, fromHigh, h, h != 0 ? border.y / ppu / h : 0, h != 0 ? border.w / ppu / h : 0, ys, vs);
  }

  vh.Clear();
  const engine::Color32 color = engine::Color32::FromColor(img->color());
  for (int j = 0; j < 3; ++j) {
    for (int k = 0; k < 3; ++k) {
      const Vector2 min(rect.x + xs[j], rect.y + ys[k]);
      const Vector2 max(rect.x + xs[j + 1], rect.y + ys[k + 1]);
      const Vector2 uvMin(us[j], vs[k]);
      const Vector2 uvMax(us[j + 1], vs[k + 1]);
      const int start = vh.currentVertCount();
      vh.AddVert(engine::Vector3(min.x, min.y, 0), color, engine::Vector4(uvMin.x, uvMin.y, 0, 0));
      vh.AddVert(engine::Vector3(min.x, max.y, 0), color, engine::Vector4(uvMin.x, uvMax.y, 0, 0));
      vh.AddVert(engine::Vector3(max.x, max.y, 0), color, engine::Vector4(uvMax.x, uvMax.y, 0, 0));
      vh.AddVert(engine::Vector3(max.x, min.y, 0), color, engine::Vector4(uvMax.x, uvMin.y, 0, 0));
      vh.AddTriangle(start, start + 1, start + 2);
      vh.AddTriangle(start + 2, start + 3, start);
    }
  }
}

}  // namespace vg::ui
