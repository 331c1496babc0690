/*
 * Runs one mask build as a chain over plain float arrays lent out by a context that lives with the
 * runtime. `BuildSmoothMask` checks its input, picks the raw or the dilated grid, and upscales it
 * into `base`; the blur and the circular fade then rewrite that same array before it becomes bytes
 * in the texture. Because the arrays outlive a build, they still hold old values, so each stage
 * has to write its whole range before a later one reads it. The circular fade is the one stage
 * that goes back to the caller's grid rather than to the previous result.
 */
#include "island/fog/FogMaskBuilder.h"

#include <algorithm>
#include <cmath>

#include "core/log/GLog.h"
#include "engine/loop/Runtime.h"
#include "engine/threading/MainThread.h"

namespace vg::island {

namespace {

// The builder's buffers, shared by every build of the runtime.
struct FogMaskContext final : engine::RuntimeExtension {
  explicit FogMaskContext(engine::Runtime&) {}
  std::vector<float> baseMask;
  std::vector<float> temp;
  std::vector<float> blurred;
  std::vector<float> circularFade;
  std::vector<float> kernel;
  // May be larger than the grid of the current build, so read it with its own height as the
  // stride.
  FogGrid smoothed;
  std::vector<int> circularOffsets;
  // Counts ints, not pairs: each offset takes two entries, dx then dy.
  int circularOffsetCount = 0;
  std::vector<std::uint8_t> rawData;
};

FogMaskContext& Context() { return engine::Runtime::Current().Extension<FogMaskContext>(); }

// A float buffer is kept while it is long enough; only its first `length` values are used.
float* FloatBuffer(std::vector<float>& buffer, std::size_t length) {
  // The buffer is replaced, not resized, so old values are not copied across and a pointer fetched
  // earlier from the same buffer is dead after growth.
  if (buffer.size() < length) buffer = std::vector<float>(length);
  return buffer.data();
}

// Cells read through a pointer and the grid's own column length, so a shared grid larger than
// the data serves as well.
struct CellView {
  const int* cells;
  int stride;
  int at(int x, int y) const { return cells[static_cast<std::size_t>(x) * static_cast<std::size_t>(stride) + y]; }
};

void PrecomputeCircularOffsets(FogMaskContext& context, float radius, int radiusCeil) {
  const int c = radiusCeil;
  const std::size_t room = static_cast<std::size_t>(2 * c + 1) * static_cast<std::size_t>(2 * c + 1) * 2;
  if (context.circularOffsets.size() < room) context.circularOffsets = std::vector<int>(room);
  int* out = context.circularOffsets.data();
  int count = 0;
  const float r2 = radius * radius;
  for (int dy = -c; dy <= c; ++dy) {
    for (int dx = -c; dx <= c; ++dx) {
      if (static_cast<float>(dx * dx + dy * dy) <= r2) {
        out[count++] = dx;
        out[count++] = dy;
      }
    }
  }
  context.circularOffsetCount = count;
}

// A cell is unlocked when it is, or when an unlocked cell lies within the radius of it.
CellView SmoothGridData(FogMaskContext& context, const FogGrid& data, float radius) {
  const int w = data.width;
  const int h = data.height;
  FogGrid& grid = context.smoothed;
  // Both sides must fit for the old grid to be kept, and it is then zeroed in full, including
  // cells outside the current w × h.
  if (grid.width >= w && grid.height >= h) {
    std::fill(grid.cells.begin(), grid.cells.end(), 0);
  } else {
    grid = FogGrid(w, h);
  }
  PrecomputeCircularOffsets(context, radius, static_cast<int>(std::ceil(radius)));
  const int* offsets = context.circularOffsets.data();
  const int count = context.circularOffsetCount;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      int value = data.at(x, y) >= 1 ? 1 : 0;
      // Stops at the first unlocked neighbour. The test reads `data` and the result goes to
      // `grid`, so a cell unlocked here doesn't unlock its own neighbours in turn.
      for (int i = 0; value == 0 && i < count; i += 2) {
        const int nx = x + offsets[i];
        const int ny = y + offsets[i + 1];
        if (nx >= 0 && nx < w && ny >= 0 && ny < h && data.at(nx, ny) > 0) value = 1;
      }
      grid.at(x, y) = value;
    }
  }
  // The stride is the grid's height, not h: in a kept grid 8 high serving data 5 high, cell (2, 1)
  // is at 2 × 8 + 1 = 17.
  return {grid.cells.data(), grid.height};
}

// The centre of an output pixel in cell units, clamped to the grid.
float CellCoordinate(int dataSize, int outSize, int pixel) {
  // The half-pixel shifts line up pixel centres with cell centres. With 4 cells on 8 pixels, pixel
  // 3 gives 0.5 × 3.5 − 0.5 = 1.25, while pixel 0 gives −0.25 and is clamped to 0.
  const float s = static_cast<float>(dataSize) / static_cast<float>(outSize) * (static_cast<float>(pixel) + 0.5f) - 0.5f;
  return std::clamp(s, 0.0f, static_cast<float>(dataSize - 1));
}

void BuildUpscaledBaseMask(CellView data, int dataW, int dataH, int outW, int outH, float* mask) {
  for (int py = 0; py < outH; ++py) {
    const float sy = CellCoordinate(dataH, outH, py);
    // The coordinate is never negative, so the cast rounds down. On the last cell y1 equals y0 and
    // the blend has no effect.
    const int y0 = static_cast<int>(sy);
    const int y1 = std::min(y0 + 1, dataH - 1);
    const float fy = sy - static_cast<float>(y0);
    float* row = mask + static_cast<std::size_t>(py) * static_cast<std::size_t>(outW);
    for (int px = 0; px < outW; ++px) {
      const float sx = CellCoordinate(dataW, outW, px);
      const int x0 = static_cast<int>(sx);
      const int x1 = std::min(x0 + 1, dataW - 1);
      const float fx = sx - static_cast<float>(x0);
      const auto c00 = static_cast<float>(data.at(x0, y0));
      const auto c10 = static_cast<float>(data.at(x1, y0));
      const auto c01 = static_cast<float>(data.at(x0, y1));
      const auto c11 = static_cast<float>(data.at(x1, y1));
      const float bottom = c00 + (c10 - c00) * fx;
      const float top = c01 + (c11 - c01) * fx;
      row[px] = bottom + (top - bottom) * fy;
    }
  }
}

// 2r + 1 normalised weights.
const float* BuildGaussianKernel(FogMaskContext& context, float sigma, int radius) {
  // The weight for offset k is stored at k + radius. The sum is complete before the division,
  // which makes the weights add up to 1, so an evenly filled area keeps its value through the
  // blur.
  float* weights = FloatBuffer(context.kernel, static_cast<std::size_t>(2 * radius + 1));
  float sum = 0.0f;
  for (int k = -radius; k <= radius; ++k) {
    const float w = std::exp(-static_cast<float>(k * k) / (2.0f * sigma * sigma));
    weights[k + radius] = w;
    sum += w;
  }
  if (sum > 0.0f) {
    for (int i = 0; i < 2 * radius + 1; ++i) weights[i] /= sum;
  }
  return weights;
}

// Along each row; samples beyond an edge repeat the edge pixel. The interior needs no clamp.
void BlurHorizontal(const float* in, float* out, int outW, int outH, const float* weights, int radius) {
  for (int y = 0; y < outH; ++y) {
    const float* src = in + static_cast<std::size_t>(y) * static_cast<std::size_t>(outW);
    float* dst = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(outW);
    auto clamped = [&](int x) {
      float sum = 0.0f;
      for (int k = -radius; k <= radius; ++k) sum += weights[k + radius] * src[std::clamp(x + k, 0, outW - 1)];
      return sum;
    };
    // Splits the row into a clamped start, a free middle and a clamped end. Width 10 with radius 3
    // gives 0–2, 3–6 and 7–9. If the row is too short for a middle, as with width 4, interiorEnd
    // is 1, the second loop is skipped and the third finishes from x = 3.
    const int interiorEnd = outW - radius;
    int x = 0;
    for (; x < std::min(radius, outW); ++x) dst[x] = clamped(x);
    for (; x < interiorEnd; ++x) {
      const float* s = src + x - radius;
      float sum = 0.0f;
      for (int k = 0; k <= 2 * radius; ++k) sum += weights[k] * s[k];
      dst[x] = sum;
    }
    for (; x < outW; ++x) dst[x] = clamped(x);
  }
}

// Along each column, a row at a time so the reads stay sequential; each pixel adds its samples
// in the same order as the horizontal pass.
void BlurVertical(const float* in, float* out, int outW, int outH, const float* weights, int radius) {
  for (int y = 0; y < outH; ++y) {
    float* dst = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(outW);
    // The weights are added row by row into `dst`, which may hold values of an earlier build, so
    // it has to start at zero.
    std::fill(dst, dst + outW, 0.0f);
    for (int k = -radius; k <= radius; ++k) {
      const float w = weights[k + radius];
      const float* src = in + static_cast<std::size_t>(std::clamp(y + k, 0, outH - 1)) * static_cast<std::size_t>(outW);
      for (int x = 0; x < outW; ++x) dst[x] += w * src[x];
    }
  }
}

// Per pixel, 1 − (distance to the nearest unlocked cell's edge) / R, 0 beyond R.
void BuildCircularFadeMask(const FogGrid& data, int outW, int outH, float radius, float* mask) {
  const std::size_t n = static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH);
  // Also keeps the division by the radius below from meeting zero.
  if (radius <= 0.0f) {
    std::fill(mask, mask + n, 0.0f);
    return;
  }
  const int dataW = data.width;
  const int dataH = data.height;
  const float r2 = radius * radius;
  for (int py = 0; py < outH; ++py) {
    const float cy = CellCoordinate(dataH, outH, py);
    // A cell reaches half a unit either side of its centre, hence the extra 0.5. For cy = 5 and
    // radius 2 the rows are 3 to 7: row 2 ends at 2.5, already 2.5 away.
    const int yStart = std::max(0, static_cast<int>(std::ceil(cy - radius - 0.5f)));
    const int yEnd = std::min(dataH - 1, static_cast<int>(std::floor(cy + radius + 0.5f)));
    for (int px = 0; px < outW; ++px) {
      const float cx = CellCoordinate(dataW, outW, px);
      const int xStart = std::max(0, static_cast<int>(std::ceil(cx - radius - 0.5f)));
      const int xEnd = std::min(dataW - 1, static_cast<int>(std::floor(cx + radius + 0.5f)));
      float best = 0.0f;
      for (int y = yStart; y <= yEnd && best < 1.0f; ++y) {
        // Distance to the cell's square, 0 inside it. A pixel at cx = 3 level with an unlocked
        // cell at x = 5 has dx = 1.5, which with radius 2 gives 1 − 0.75 = 0.25.
        const float dy = std::max(std::fabs(cy - static_cast<float>(y)) - 0.5f, 0.0f);
        for (int x = xStart; x <= xEnd; ++x) {
          if (data.at(x, y) <= 0) continue;
          const float dx = std::max(std::fabs(cx - static_cast<float>(x)) - 0.5f, 0.0f);
          const float d2 = dx * dx + dy * dy;
          if (d2 > r2) continue;
          best = std::max(best, 1.0f - std::sqrt(d2) / radius);
          // No cell can beat 1, so this leaves the row and the outer condition ends the search.
          if (best >= 1.0f) break;
        }
      }
      mask[static_cast<std::size_t>(py) * static_cast<std::size_t>(outW) + px] = best;
    }
  }
}

void WriteMaskToTexture(FogMaskContext& context, const float* mask, std::size_t n, engine::Texture2D& texture) {
  // Matched exactly, unlike the float buffers, because the whole vector is handed to the texture
  // and must hold one byte per pixel.
  if (context.rawData.size() != n) context.rawData = std::vector<std::uint8_t>(n);
  std::uint8_t* bytes = context.rawData.data();
  for (std::size_t i = 0; i < n; ++i) {
    const float m = mask[i];
    // The ends are cut off before the cast, so rounding errors of the blur can't leave the byte
    // range. Between them it rounds to nearest: 0.5 becomes 128.
    bytes[i] = m <= 0.0f ? 0 : m >= 1.0f ? 255 : static_cast<std::uint8_t>(static_cast<int>(m * 255.0f + 0.5f));
  }
  texture.LoadRawTextureData(context.rawData);
  texture.Apply(false);
}

}  // namespace

// Averages the pixels per cell of both axes and treats the fade radius as three deviations. From
// 64 to 256 a side with a fade of 1.5 cells, the scale is 4 and sigma is 2; KernelRadius then
// gives 6 pixels, again 1.5 cells.
float FogMaskBuilder::BlurSigma(int dataW, int dataH, int outW, int outH, float fadeRadiusCells) {
  const float scale = (static_cast<float>(outW) / static_cast<float>(dataW) +
                       static_cast<float>(outH) / static_cast<float>(dataH)) / 2.0f;
  return std::max(0.25f, scale * fadeRadiusCells / 3.0f);
}

int FogMaskBuilder::KernelRadius(float sigma) { return std::max(1, static_cast<int>(std::ceil(3.0f * sigma))); }

engine::Ref<engine::Texture2D> FogMaskBuilder::BuildSmoothMask(const FogGrid& data, float fadeRadiusCells,
                                                               int outputWidth, int outputHeight,
                                                               float dilationRadiusCells,
                                                               engine::Ref<engine::Texture2D> reuse,
                                                               float circularFadeRadiusCells) {
  if (!engine::IsMainThread()) {
    core::GLog::Error("[FogMaskBuilder] BuildSmoothMask is for the main thread only; nothing built");
    return reuse;
  }
  const int dataW = data.width;
  const int dataH = data.height;
  // The cell count is compared too, since width and height are public fields and `at` does no
  // bounds check.
  if (dataW < 1 || dataH < 1 || dataW > kMaxGridSide || dataH > kMaxGridSide ||
      data.cells.size() != static_cast<std::size_t>(dataW) * static_cast<std::size_t>(dataH)) {
    core::GLog::ErrorFormat("[FogMaskBuilder] A grid of {0} x {1} cells cannot be built (1 to 4096 a side)", dataW,
                            dataH);
    return reuse;
  }
  // Sizes below 1 are raised to 1, not rejected.
  const int outW = std::max(1, outputWidth);
  const int outH = std::max(1, outputHeight);
  if (outW > engine::Texture::maxTextureSize() || outH > engine::Texture::maxTextureSize()) {
    core::GLog::ErrorFormat("[FogMaskBuilder] A mask of {0} x {1} exceeds the maximum texture size {2}", outW, outH,
                            engine::Texture::maxTextureSize());
    return reuse;
  }
  FogMaskContext& context = Context();
  const CellView working = dilationRadiusCells > 0.0f ? SmoothGridData(context, data, dilationRadiusCells)
                                                      : CellView{data.cells.data(), dataH};
  const std::size_t n = static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH);
  float* base = FloatBuffer(context.baseMask, n);
  BuildUpscaledBaseMask(working, dataW, dataH, outW, outH, base);

  if (fadeRadiusCells > 0.0f) {
    const float sigma = BlurSigma(dataW, dataH, outW, outH, fadeRadiusCells);
    const int radius = KernelRadius(sigma);
    const float* weights = BuildGaussianKernel(context, sigma, radius);
    float* temp = FloatBuffer(context.temp, n);
    float* blurred = FloatBuffer(context.blurred, n);
    // Both passes read neighbours of the pixel they write, so neither can work in place; the
    // result returns to `base` only in the loop below.
    BlurHorizontal(base, temp, outW, outH, weights, radius);
    BlurVertical(temp, blurred, outW, outH, weights, radius);
    for (std::size_t i = 0; i < n; ++i) {
      const float b = blurred[i];
      // Smoothstep leaves 0, 0.5 and 1 in place and steepens the slope between: 0.25 becomes 0.156
      // and 0.75 becomes 0.844.
      base[i] = b * b * (3.0f - 2.0f * b);
    }
  }
  if (circularFadeRadiusCells > 0.0f) {
    float* fade = FloatBuffer(context.circularFade, n);
    // Measured from the original cells, so dilated ones cast no fade. Taking the maximum means the
    // fade can only raise the mask.
    BuildCircularFadeMask(data, outW, outH, circularFadeRadiusCells, fade);
    for (std::size_t i = 0; i < n; ++i) base[i] = std::max(base[i], fade[i]);
  }

  engine::Ref<engine::Texture2D> texture = reuse;
  // Wrap and filter modes are set on a new texture only; a reused one keeps its own. A `reuse`
  // that doesn't fit is left as it is, not destroyed.
  if (!texture || texture->width() != outW || texture->height() != outH ||
      texture->format() != engine::TextureFormat::R8) {
    texture = engine::Texture2D::Create(outW, outH, engine::TextureFormat::R8, false, true);
    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    texture->SetFilterMode(engine::FilterMode::Bilinear);
  }
  WriteMaskToTexture(context, base, n, *texture);
  return texture;
}

void FogMaskBuilder::ClearContext() {
  if (!engine::IsMainThread()) {
    core::GLog::Error("[FogMaskBuilder] ClearContext is for the main thread only; nothing dropped");
    return;
  }
  // Uses the lookups that can answer null, so with no runtime or no context there is simply
  // nothing to do.
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  FogMaskContext* context = runtime ? runtime->FindExtension<FogMaskContext>() : nullptr;
  if (context == nullptr) return;
  context->baseMask = {};
  context->temp = {};
  context->blurred = {};
  context->circularFade = {};
  context->kernel = {};
  context->smoothed = {};
  context->circularOffsets = {};
  // Kept in step with the emptied offset list.
  context->circularOffsetCount = 0;
  context->rawData = {};
}

}  // namespace vg::island
