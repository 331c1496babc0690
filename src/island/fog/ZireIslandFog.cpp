/*
 * Turns edits of a cell grid into a mask texture on a renderer. Each edit runs EnsureData before
 * it writes cells, so that the sizes are in range and the stored grid matches them; it then sets
 * m_IsDirty and calls RebuildAndApply, which builds the texture, hands it to the renderer and
 * clears the flag. Callers' coordinates leave the border out, while those of m_MaskData include
 * it.
 */
#include "island/fog/ZireIslandFog.h"

#include <algorithm>

#include "core/log/GLog.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"

namespace vg::island {

namespace {

// Taking 64 bits lets int sizes near their limit be summed without overflow. With a border of 10
// the longest side is 4076, as 4076 + 2 * 10 = 4096.
bool GridFits(std::int64_t w, std::int64_t h, std::int64_t border) {
  return w + 2 * border <= FogMaskBuilder::kMaxGridSide && h + 2 * border <= FogMaskBuilder::kMaxGridSide;
}

void LogGridTooLarge(std::int64_t w, std::int64_t h, std::int64_t border) {
  core::GLog::ErrorFormat("[ZireIslandFog] A grid of {0} x {1} cells with border {2} exceeds {3} cells a side; "
                          "nothing changed",
                          w, h, border, FogMaskBuilder::kMaxGridSide);
}

}  // namespace

void ZireIslandFog::Start() {
  // A negative id means not looked up yet. ApplyTextureToTargets repeats this test because a
  // rebuild can come before Start; once an id is held, a new maskTextureProperty is not picked up.
  if (_propertyId < 0) _propertyId = engine::Shader::PropertyToID(maskTextureProperty);
}

void ZireIslandFog::OnDisable() {
  if (m_RuntimeMaskTexture) engine::Object::Destroy(m_RuntimeMaskTexture.Get());
  // With no texture the next RebuildAndApply builds one even though the grid, which is kept, is
  // not dirty.
  m_RuntimeMaskTexture = nullptr;
}

void ZireIslandFog::OnDestroy() {
  targetRenderer = nullptr;
  m_PropertyBlock.reset();
}

bool ZireIslandFog::EnsureData() {
  width = std::max(1, width);
  height = std::max(1, height);
  borderSize = std::max(0, borderSize);
  fadeRadiusCells = std::max(0.0f, fadeRadiusCells);
  circularDilationRadiusCells = std::max(0.0f, circularDilationRadiusCells);
  circularFadeRadiusCells = std::max(0.0f, circularFadeRadiusCells);
  if (!GridFits(width, height, borderSize)) {
    LogGridTooLarge(width, height, borderSize);
    // Back to the sizes of the grid kept (the defaults before the first one).
    const ZireIslandFog defaults;
    // A width above 0 tells that a grid was made. Its own size comes back by taking off both
    // borders: 80 cells with a border of 10 give 60.
    const bool hasGrid = m_MaskData.width > 0;
    borderSize = hasGrid ? m_GridBorder : defaults.borderSize;
    width = hasGrid ? m_MaskData.width - 2 * borderSize : defaults.width;
    height = hasGrid ? m_MaskData.height - 2 * borderSize : defaults.height;
    return false;
  }
  if (m_MaskData.width != InternalWidth() || m_MaskData.height != InternalHeight()) {
    m_MaskData = FogGrid(InternalWidth(), InternalHeight());
  }
  // Recorded only on success, so the fallback above can split a kept grid into border and inner
  // size.
  m_GridBorder = borderSize;
  return true;
}

// Takes coordinates without the border. Only the value 1 spreads, and only to neighbours inside
// the inner area, which leaves the border empty: with a border of 10, cell (0, 5) sets (10, 15),
// (11, 15), (10, 14) and (10, 16), but not (9, 15).
void ZireIslandFog::SetMaskData(int x, int y, int value) {
  const int b = borderSize;
  m_MaskData.at(x + b, y + b) = value;
  if (value != 1 || !enableDilation) return;
  if (x > 0) m_MaskData.at(x - 1 + b, y + b) = 1;
  if (x < width - 1) m_MaskData.at(x + 1 + b, y + b) = 1;
  if (y > 0) m_MaskData.at(x + b, y - 1 + b) = 1;
  if (y < height - 1) m_MaskData.at(x + b, y + 1 + b) = 1;
}

template <typename CellValue>
void ZireIslandFog::VisitUnlockArea(int w, int h, CellValue value) {
  width = w;
  height = h;
  if (!EnsureData()) return;
  const int b = borderSize;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int v = value(x, y);
      // Compares with the grid as it stands by now, neighbours set earlier in this pass included,
      // so the visiting order is part of the result.
      if (v == m_MaskData.at(x + b, y + b)) continue;
      SetMaskData(x, y, v);
      m_IsDirty = true;
    }
  }
  // The flag can also be left over from a rebuild refused for its texture size; an unchanged grid
  // then tries again.
  if (m_IsDirty) RebuildAndApply();
}

void ZireIslandFog::UpdateUnlockArea(std::span<const int> data, std::int64_t w, std::int64_t h) {
  std::int64_t expected = 0;
  const bool overflow = __builtin_mul_overflow(w, h, &expected);
  const auto length = static_cast<std::int64_t>(data.size());
  // The signs need their own test: -2 x -3 gives 6 and would match six entries.
  if (overflow || w < 0 || h < 0 || expected != length) {
    const std::string expectedText =
        overflow ? std::to_string(w) + " x " + std::to_string(h) : std::to_string(expected);
    core::GLog::ErrorFormat("[ZireIslandFog] UpdateUnlockArea: Invalid data length! Expected {0}, got {1}",
                            expectedText, length);
    return;
  }
  // The border is clamped as EnsureData will do it, and a side of 0 counts as 1. Checking here,
  // before VisitUnlockArea overwrites width and height, leaves those fields alone on refusal.
  const std::int64_t border = std::max(0, borderSize);
  if (!GridFits(std::max<std::int64_t>(1, w), std::max<std::int64_t>(1, h), border)) {
    LogGridTooLarge(w, h, border);
    return;
  }
  const int wi = static_cast<int>(w);
  // With w = 60, cell (4, 7) reads entry 7 * 60 + 4 = 424.
  VisitUnlockArea(wi, static_cast<int>(h),
                  [&](int x, int y) { return data[static_cast<std::size_t>(y) * static_cast<std::size_t>(wi) + x]; });
}

void ZireIslandFog::UpdateUnlockArea(const FogGrid* data) {
  if (data == nullptr) {
    core::GLog::Error("[ZireIslandFog] UpdateUnlockArea: data is null!");
    return;
  }
  const std::int64_t border = std::max(0, borderSize);
  if (!GridFits(std::max(1, data->width), std::max(1, data->height), border)) {
    LogGridTooLarge(data->width, data->height, border);
    return;
  }
  VisitUnlockArea(data->width, data->height, [&](int x, int y) { return data->at(x, y); });
}

void ZireIslandFog::UnlockAreaByIndex(int x, int y) {
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  if (!EnsureData()) return;
  // A cell that is already 1 costs no rebuild, and it does not spread either, even if dilation was
  // enabled after it was set.
  if (m_MaskData.at(x + borderSize, y + borderSize) == 1) return;
  SetMaskData(x, y, 1);
  m_IsDirty = true;
  RebuildAndApply();
}

void ZireIslandFog::ClearAll() {
  if (!EnsureData()) return;
  std::fill(m_MaskData.cells.begin(), m_MaskData.cells.end(), 0);
  m_IsDirty = true;
  RebuildAndApply();
}

void ZireIslandFog::RebuildAndApply() {
  // Changing only a radius or the output size marks nothing dirty, so with a texture present the
  // call ends here.
  if (!m_IsDirty && m_RuntimeMaskTexture) return;
  if (!EnsureData()) return;
  if (!targetRenderer && node() != nullptr) targetRenderer = node()->GetComponent<engine::Renderer>();
  const int size = std::max(1, outputTextureSize);
  // Leaves before the flag is cleared, so the change is still pending for the next call.
  if (size > engine::Texture::maxTextureSize()) {
    core::GLog::ErrorFormat("[ZireIslandFog] outputTextureSize {0} exceeds the maximum texture size {1}; nothing "
                            "changed",
                            size, engine::Texture::maxTextureSize());
    return;
  }
  m_RuntimeMaskTexture = FogMaskBuilder::BuildSmoothMask(m_MaskData, fadeRadiusCells, size, size,
                                                         circularDilationRadiusCells, m_RuntimeMaskTexture,
                                                         circularFadeRadiusCells);
  ApplyTextureToTargets();
  m_IsDirty = false;
}

void ZireIslandFog::ApplyTextureToTargets() {
  engine::Renderer* renderer = targetRenderer.Get();
  if (renderer == nullptr) return;
  if (!m_PropertyBlock) m_PropertyBlock = std::make_unique<engine::MaterialPropertyBlock>();
  if (_propertyId < 0) _propertyId = engine::Shader::PropertyToID(maskTextureProperty);
  // The renderer's present block is read first, so that writing it back carries its other
  // properties along.
  renderer->GetPropertyBlock(*m_PropertyBlock);
  m_PropertyBlock->SetTexture(_propertyId, engine::Ref<engine::Texture>(m_RuntimeMaskTexture.Get()));
  renderer->SetPropertyBlock(*m_PropertyBlock);
}

}  // namespace vg::island
