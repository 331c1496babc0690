#pragma once
// The island's fog of war: the scripts hand it the grid of unlocked cells; it keeps the grid with
// an empty border, builds the smooth mask texture from it (FogMaskBuilder) whenever it changed,
// and gives the texture to the fog surface's renderer through the renderer's property block
// (the shared material is left alone). 0 in the mask is fogged, 255 revealed.
//
//   fog:UpdateUnlockArea(cells, 60, 60)   -- the whole grid, index y * w + x, 1 unlocked
//   fog:UnlockAreaByIndex(4, 7)           -- one cell (and its four neighbours when dilating)
//
// The grid is at most 4096 cells a side (border included) and the texture at most the maximum
// texture size: beyond either an error line is logged and nothing changes.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Behaviour.h"
#include "island/fog/FogMaskBuilder.h"

namespace vg::island {

class ZireIslandFog final : public engine::Behaviour {
 public:
  int width = 60;
  int height = 60;
  int borderSize = 10;
  int outputTextureSize = 256;
  float fadeRadiusCells = 2.5f;
  float circularDilationRadiusCells = 2.0f;
  float circularFadeRadiusCells = 0.0f;
  bool enableDilation = true;
  // The fog surface; the component's own renderer when unset at the first rebuild.
  engine::Ref<engine::Renderer> targetRenderer;
  std::string maskTextureProperty = "_MaskTex";

  int InternalWidth() const { return width + 2 * borderSize; }
  int InternalHeight() const { return height + 2 * borderSize; }

  // The whole unlock grid, row by row (index y × w + x).
  void UpdateUnlockArea(std::span<const int> data, std::int64_t w, std::int64_t h);
  // The whole unlock grid with its first index x; null logs an error.
  void UpdateUnlockArea(const FogGrid* data);
  void UnlockAreaByIndex(int x, int y);
  void SetEnableDilation(bool enable) { enableDilation = enable; }
  void ClearAll();
  void RebuildAndApply();

  const FogGrid& maskData() const { return m_MaskData; }
  const engine::Ref<engine::Texture2D>& runtimeMaskTexture() const { return m_RuntimeMaskTexture; }
  bool isDirty() const { return m_IsDirty; }

 protected:
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Clamps the sizes and radii; a grid of another size becomes a zeroed one. False (error logged,
  // the grid kept) when the grid would exceed 4096 cells a side.
  bool EnsureData();
  void SetMaskData(int x, int y, int value);
  // Writes every cell that differs from `value(x, y)`, row by row, then rebuilds if anything did.
  template <typename CellValue>
  void VisitUnlockArea(int w, int h, CellValue value);
  void ApplyTextureToTargets();

  FogGrid m_MaskData;
  engine::Ref<engine::Texture2D> m_RuntimeMaskTexture;
  std::unique_ptr<engine::MaterialPropertyBlock> m_PropertyBlock;
  // The border the kept grid was made with.
  int m_GridBorder = 0;
  int _propertyId = -1;
  bool m_IsDirty = false;
};

}  // namespace vg::island
