#pragma once
// Builds the island's fog-of-war mask texture from a grid of unlocked cells: the grid is dilated
// by a circle of cells, upscaled bilinearly to the texture's size, blurred with a separable
// Gaussian and sharpened back with a smoothstep, optionally brightened by a circular fade around
// the unlocked cells, and written as single-channel bytes (0 fogged, 255 revealed).
//
// Every working buffer (masks, kernel, dilated grid, circle offsets, bytes) is kept between
// builds in one context per runtime, so a rebuild at a steady size allocates nothing. Main thread
// only (elsewhere an error line and nothing done): builds share the context and must not
// overlap. ClearContext drops it.

#include <cstdint>
#include <vector>

#include "engine/render/Texture2D.h"

namespace vg::island {

// An int grid with its first index x: cell (x, y) is cells[x × height + y].
struct FogGrid {
  int width = 0;
  int height = 0;
  std::vector<int> cells;

  FogGrid() = default;
  FogGrid(int w, int h) : width(w), height(h), cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
  int& at(int x, int y) { return cells[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + y]; }
  int at(int x, int y) const { return cells[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + y]; }
};

class FogMaskBuilder {
 public:
  // The largest grid side the builder takes.
  static constexpr int kMaxGridSide = 4096;

  // The mask of `data` at outputWidth × outputHeight (each at least 1) in `reuse` when it is of
  // that size and single-channel 8-bit, else in a new texture owned by the caller (linear, no
  // mip maps, clamped, bilinear). An empty or oversized grid, or a size above the maximum texture
  // size, logs an error and returns `reuse` untouched.
  static engine::Ref<engine::Texture2D> BuildSmoothMask(const FogGrid& data, float fadeRadiusCells,
                                                        int outputWidth, int outputHeight,
                                                        float dilationRadiusCells,
                                                        engine::Ref<engine::Texture2D> reuse,
                                                        float circularFadeRadiusCells);
  // Drops every shared buffer.
  static void ClearContext();

  // The blur's standard deviation in pixels for a grid upscaled to the output (at least 0.25),
  // and the kernel radius that goes with it.
  static float BlurSigma(int dataW, int dataH, int outW, int outH, float fadeRadiusCells);
  static int KernelRadius(float sigma);
};

}  // namespace vg::island
