// The mask builder: the blur's size for the defaults, the bilinear upscale, the circular
// dilation and fade, the byte quantisation, and the texture reuse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "island/fog/FogFixture.h"

namespace vg::island {
namespace {

class FogMaskBuilderTest : public test::FogFixture {};

TEST_F(FogMaskBuilderTest, TheDefaultsGiveAnEightyCellGridSigmaTwoPointSixSevenAndAKernelRadiusOfEight) {
  ZireIslandFog* fog = MakeFog();
  EXPECT_EQ(fog->InternalWidth(), 80);
  EXPECT_EQ(fog->InternalHeight(), 80);
  const float sigma = FogMaskBuilder::BlurSigma(80, 80, fog->outputTextureSize, fog->outputTextureSize,
                                                fog->fadeRadiusCells);
  EXPECT_NEAR(sigma, 3.2f * 2.5f / 3.0f, 1e-5f);
  EXPECT_NEAR(sigma, 2.67f, 0.005f);
  EXPECT_EQ(FogMaskBuilder::KernelRadius(sigma), 8) << "17 weights";
  EXPECT_FLOAT_EQ(FogMaskBuilder::BlurSigma(80, 80, 8, 8, 0.1f), 0.25f) << "never below a quarter pixel";
  EXPECT_EQ(FogMaskBuilder::KernelRadius(0.25f), 1);

  fog->RebuildAndApply();
  const engine::Ref<engine::Texture2D>& mask = fog->runtimeMaskTexture();
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->width(), 256);
  EXPECT_EQ(mask->height(), 256);
  EXPECT_EQ(mask->format(), engine::TextureFormat::R8);
  EXPECT_TRUE(mask->isLinear());
  EXPECT_EQ(mask->mipmapCount(), 1);
  EXPECT_EQ(mask->wrapMode(), engine::TextureWrapMode::Clamp);
  EXPECT_EQ(mask->filterMode(), engine::FilterMode::Bilinear);
}

// Every step on and off: an all-fogged grid stays all zero.
TEST_F(FogMaskBuilderTest, AnAllZeroGridGivesAnAllZeroMaskWhateverTheSteps) {
  struct Case {
    float fade, dilation, circular;
  };
  const FogGrid grid = Grid(20, 12);
  for (const Case& c : {Case{2.5f, 2, 0}, Case{0, 0, 0}, Case{2.5f, 2, 3}, Case{0, 1.5f, 1}}) {
    const engine::Ref<engine::Texture2D> mask = FogMaskBuilder::BuildSmoothMask(grid, c.fade, 64, 40, c.dilation,
                                                                                nullptr, c.circular);
    ASSERT_TRUE(mask);
    const auto bytes = mask->GetRawTextureData();
    EXPECT_EQ(bytes.size(), 64u * 40u);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }))
        << "fade " << c.fade << " dilation " << c.dilation << " circular " << c.circular;
  }
}

TEST_F(FogMaskBuilderTest, WithoutFadeTheMaskIsTheBilinearUpscaleQuantisedToBytes) {
  // Two cells, fogged then unlocked, stretched to four pixels: source x = 0.5 (px + 0.5) - 0.5,
  // clamped to the cells, gives 0, 0.25, 0.75 and 1.
  FogGrid grid(2, 1);
  grid.at(1, 0) = 1;
  engine::Ref<engine::Texture2D> mask = FogMaskBuilder::BuildSmoothMask(grid, 0, 4, 1, 0, nullptr, 0);
  ASSERT_TRUE(mask);
  EXPECT_EQ(Byte(*mask, 0, 0), 0);
  EXPECT_EQ(Byte(*mask, 1, 0), 64) << "0.25 x 255 + 0.5, truncated";
  EXPECT_EQ(Byte(*mask, 2, 0), 191);
  EXPECT_EQ(Byte(*mask, 3, 0), 255);

  // Along y the same, and rows are y from the bottom.
  FogGrid column(1, 2);
  column.at(0, 1) = 1;
  mask = FogMaskBuilder::BuildSmoothMask(column, 0, 1, 4, 0, nullptr, 0);
  EXPECT_EQ(Byte(*mask, 0, 0), 0);
  EXPECT_EQ(Byte(*mask, 0, 1), 64);
  EXPECT_EQ(Byte(*mask, 0, 3), 255);
}

TEST_F(FogMaskBuilderTest, DilationUnlocksTheDiscOfCellsWithinTheRadius) {
  // One pixel per cell and no blur: the mask is the dilated grid.
  FogGrid grid(9, 9);
  grid.at(4, 4) = 1;
  grid.at(0, 8) = 2;  // any value of 1 or more counts, and is written as 1
  const engine::Ref<engine::Texture2D> mask = FogMaskBuilder::BuildSmoothMask(grid, 0, 9, 9, 2, nullptr, 0);
  ASSERT_TRUE(mask);
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      const bool nearCentre = (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 4;
      const bool nearCorner = x * x + (y - 8) * (y - 8) <= 4;
      EXPECT_EQ(Byte(*mask, x, y), nearCentre || nearCorner ? 255 : 0) << x << ", " << y;
    }
  }
  // A larger grid built before keeps the shared dilation grid; a smaller one after it reads only
  // its own cells.
  const FogGrid big = Grid(30, 30, 0);
  FogMaskBuilder::BuildSmoothMask(big, 0, 30, 30, 2, nullptr, 0);
  const engine::Ref<engine::Texture2D> again = FogMaskBuilder::BuildSmoothMask(grid, 0, 9, 9, 2, nullptr, 0);
  EXPECT_TRUE(std::equal(again->GetRawTextureData().begin(), again->GetRawTextureData().end(),
                         mask->GetRawTextureData().begin()));
}

TEST_F(FogMaskBuilderTest, TheCircularFadeFallsWithTheDistanceToTheNearestUnlockedCellsEdge) {
  FogGrid grid(9, 1);
  grid.at(4, 0) = 1;
  const engine::Ref<engine::Texture2D> mask = FogMaskBuilder::BuildSmoothMask(grid, 0, 9, 1, 0, nullptr, 2);
  ASSERT_TRUE(mask);
  // Distance to the cell's edge: 0 on it, 0.5 next to it (1 - 0.5 / 2 = 0.75), 1.5 two away
  // (0.25), 2.5 beyond the radius.
  const int expected[9] = {0, 0, 64, 191, 255, 191, 64, 0, 0};
  for (int x = 0; x < 9; ++x) EXPECT_EQ(Byte(*mask, x, 0), expected[x]) << x;
}

TEST_F(FogMaskBuilderTest, ATextureOfTheSizeAndFormatIsReusedAndAnyOtherReplaced) {
  const FogGrid grid = Grid(10, 10, 1);
  const engine::Ref<engine::Texture2D> first = FogMaskBuilder::BuildSmoothMask(grid, 2.5f, 32, 32, 2, nullptr, 0);
  const std::uint32_t uploads = first->updateCount();
  EXPECT_EQ(FogMaskBuilder::BuildSmoothMask(grid, 2.5f, 32, 32, 2, first, 0), first);
  EXPECT_EQ(first->updateCount(), uploads + 1);
  EXPECT_NE(FogMaskBuilder::BuildSmoothMask(grid, 2.5f, 16, 32, 2, first, 0), first);
  const engine::Ref<engine::Texture2D> rgba = engine::Texture2D::Create(32, 32);
  EXPECT_NE(FogMaskBuilder::BuildSmoothMask(grid, 2.5f, 32, 32, 2, rgba, 0), rgba);

  // Dropping the shared buffers changes no result.
  const std::vector<std::uint8_t> before(first->GetRawTextureData().begin(), first->GetRawTextureData().end());
  FogMaskBuilder::ClearContext();
  FogMaskBuilder::BuildSmoothMask(grid, 2.5f, 32, 32, 2, first, 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), first->GetRawTextureData().begin()));
}

TEST_F(FogMaskBuilderTest, AnEmptyGridOrAnOversizedMaskIsRefusedWithAnErrorLine) {
  const engine::Ref<engine::Texture2D> kept = engine::Texture2D::Create(4, 4, engine::TextureFormat::R8, false, true);
  EXPECT_EQ(FogMaskBuilder::BuildSmoothMask(FogGrid(), 2.5f, 4, 4, 2, kept, 0), kept);
  EXPECT_TRUE(logs->Contains("[FogMaskBuilder] A grid of 0 x 0 cells cannot be built"));
  const int limit = engine::Texture::maxTextureSize();
  EXPECT_EQ(FogMaskBuilder::BuildSmoothMask(Grid(4, 4), 2.5f, limit + 1, 4, 2, kept, 0), kept);
  EXPECT_TRUE(logs->Contains("exceeds the maximum texture size"));
}

}  // namespace
}  // namespace vg::island
