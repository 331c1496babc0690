// The fog component: the unlock grid with its border and neighbour marks, the length and size
// checks, rebuilds only on change, and the texture given to the fog surface's renderer.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "island/fog/FogFixture.h"

namespace vg::island {
namespace {

class ZireIslandFogTest : public test::FogFixture {};

TEST_F(ZireIslandFogTest, AnAllUnlockedAreaIsFullyRevealedInsideAndFadesToZeroAcrossTheBorder) {
  ZireIslandFog* fog = MakeFog();
  fog->UpdateUnlockArea(Filled(60, 60, 1), 60, 60);
  const engine::Ref<engine::Texture2D>& mask = fog->runtimeMaskTexture();
  ASSERT_TRUE(mask);
  EXPECT_FALSE(fog->isDirty());
  EXPECT_EQ(fog->maskData().at(10, 10), 1) << "unlock cell (0, 0) sits inside the border of 10";
  EXPECT_EQ(fog->maskData().at(9, 10), 0);
  // 3.2 pixels a cell: the area spans pixels 32..224; well inside it every pixel is 255.
  for (int y = 48; y < 208; y += 7) {
    for (int x = 48; x < 208; x += 5) ASSERT_EQ(Byte(*mask, x, y), 255) << x << ", " << y;
  }
  // Across the border band along the middle row: 0 at the edge, rising without a step back to
  // 255, through values in between.
  int previous = -1;
  int between = 0;
  for (int x = 0; x <= 64; ++x) {
    const int value = Byte(*mask, x, 128);
    EXPECT_GE(value, previous) << x;
    if (value > 0 && value < 255) ++between;
    previous = value;
  }
  EXPECT_EQ(Byte(*mask, 0, 128), 0);
  EXPECT_EQ(Byte(*mask, 255, 255), 0);
  EXPECT_EQ(previous, 255);
  EXPECT_GE(between, 6) << "a smooth fade, not a hard edge";
}

TEST_F(ZireIslandFogTest, AnArrayOfTheWrongLengthOrAnInvalidSizeLogsTheErrorAndChangesNothing) {
  struct Case {
    std::size_t length;
    std::int64_t w, h;
    std::string expected;
  };
  const std::int64_t huge = std::numeric_limits<std::int64_t>::max() / 2;
  const Case cases[] = {
      {3599, 60, 60, "Expected 3600, got 3599"},
      {3600, -60, -60, "Expected 3600, got 3600"},  // the product fits, the sizes do not
      {0, -1, 5, "Expected -5, got 0"},
      {4, huge, 4, "Expected " + std::to_string(huge) + " x 4, got 4"},  // 64-bit overflow
  };
  for (const Case& c : cases) {
    ZireIslandFog* fog = MakeFog();
    logs->Clear();
    fog->UpdateUnlockArea(std::vector<int>(c.length, 1), c.w, c.h);
    EXPECT_TRUE(logs->Contains("[ZireIslandFog] UpdateUnlockArea: Invalid data length! " + c.expected)) << c.expected;
    EXPECT_FALSE(fog->runtimeMaskTexture()) << "no rebuild";
    EXPECT_EQ(fog->width, 60);
    EXPECT_EQ(fog->maskData().width, 0) << "the grid is not even made";
  }
  ZireIslandFog* fog = MakeFog();
  fog->UpdateUnlockArea(nullptr);
  EXPECT_TRUE(logs->Contains("[ZireIslandFog] UpdateUnlockArea: data is null!"));
}

TEST_F(ZireIslandFogTest, AGridOrTextureBeyondTheLimitsLogsAnErrorAndKeepsWhatWasThere) {
  ZireIslandFog* fog = MakeFog();
  fog->UpdateUnlockArea(Filled(8, 8, 1), 8, 8);
  const engine::Ref<engine::Texture2D> texture = fog->runtimeMaskTexture();
  ASSERT_TRUE(texture);
  const std::uint32_t uploads = texture->updateCount();

  // 4077 + 2 x 10 > 4096.
  fog->UpdateUnlockArea(Filled(4077, 1, 1), 4077, 1);
  EXPECT_TRUE(logs->Contains("[ZireIslandFog] A grid of 4077 x 1 cells with border 10 exceeds 4096 cells a side"));
  EXPECT_EQ(fog->width, 8);
  EXPECT_EQ(fog->InternalWidth(), 28);
  fog->UpdateUnlockArea(Filled(4076, 1, 0), 4076, 1);
  EXPECT_EQ(fog->InternalWidth(), 4096) << "4096 a side is still taken";
  fog->UpdateUnlockArea(Filled(8, 8, 1), 8, 8);
  const std::uint32_t afterBack = fog->runtimeMaskTexture()->updateCount();

  // Sizes set straight on the fields are checked when the grid is next needed.
  fog->borderSize = 3000;
  fog->UnlockAreaByIndex(0, 0);
  EXPECT_EQ(fog->borderSize, 10) << "back to the kept grid's sizes";
  EXPECT_EQ(fog->width, 8);

  fog->outputTextureSize = engine::Texture::maxTextureSize() + 1;
  fog->ClearAll();
  EXPECT_TRUE(logs->Contains("[ZireIslandFog] outputTextureSize 4097 exceeds the maximum texture size 4096"));
  EXPECT_EQ(fog->runtimeMaskTexture(), texture);
  EXPECT_EQ(texture->updateCount(), afterBack);
  EXPECT_GT(afterBack, uploads);
}

TEST_F(ZireIslandFogTest, AWriteMarksTheFourNeighboursInsideTheAreaAndAnUnchangedCellDoesNotRebuild) {
  ZireIslandFog* fog = MakeFog();
  fog->width = 5;
  fog->height = 4;
  fog->borderSize = 1;
  fog->UnlockAreaByIndex(0, 3);  // a corner: only two neighbours lie inside the area
  const FogGrid& grid = fog->maskData();
  ASSERT_EQ(grid.width, 7);
  ASSERT_EQ(grid.height, 6);
  EXPECT_EQ(grid.at(1, 4), 1);
  EXPECT_EQ(grid.at(2, 4), 1);
  EXPECT_EQ(grid.at(1, 3), 1);
  EXPECT_EQ(grid.at(0, 4), 0) << "the border is not marked";
  EXPECT_EQ(grid.at(1, 5), 0);
  int unlocked = 0;
  for (int v : grid.cells) unlocked += v;
  EXPECT_EQ(unlocked, 3);

  const engine::Ref<engine::Texture2D> texture = fog->runtimeMaskTexture();
  ASSERT_TRUE(texture);
  const std::uint32_t uploads = texture->updateCount();
  fog->UnlockAreaByIndex(0, 3);
  fog->UnlockAreaByIndex(1, 3) ;  // marked already
  fog->UnlockAreaByIndex(5, 0);   // outside: ignored
  fog->UnlockAreaByIndex(-1, 0);
  EXPECT_EQ(texture->updateCount(), uploads);

  // Without neighbour marks, one cell alone.
  fog->SetEnableDilation(false);
  fog->UnlockAreaByIndex(3, 0);
  EXPECT_EQ(fog->maskData().at(4, 1), 1);
  EXPECT_EQ(fog->maskData().at(3, 1), 0);
  EXPECT_EQ(texture->updateCount(), uploads + 1);

  // The whole grid: the visit compares cells with the marks made earlier in it, so a cell whose
  // data is 0 next to an unlocked one is written back to 0 only when it comes after it.
  fog->SetEnableDilation(true);
  std::vector<int> row(5 * 4, 0);
  row[1 * 5 + 2] = 1;  // (2, 1)
  fog->UpdateUnlockArea(row, 5, 4);
  EXPECT_EQ(fog->maskData().at(3, 2), 1);
  EXPECT_EQ(fog->maskData().at(2, 2), 1) << "(1, 1) was visited before (2, 1) marked it";
  EXPECT_EQ(fog->maskData().at(4, 2), 0) << "(3, 1) was visited after and set back to 0";
  EXPECT_EQ(fog->maskData().at(3, 3), 0);
  EXPECT_EQ(fog->maskData().at(3, 1), 1) << "(2, 0) came before";

  fog->ClearAll();
  for (int v : fog->maskData().cells) ASSERT_EQ(v, 0);
}

TEST_F(ZireIslandFogTest, TheMaskGoesToTheRenderersPropertyBlockAndDisablingDestroysIt) {
  const engine::Ref<engine::Material> material = engine::Material::Create(engine::Shader::Register("Test/FogSurface"));
  ZireIslandFog* fog = MakeFog();
  auto* own = fog->node()->AddComponent<engine::MeshRenderer>();
  own->SetSharedMaterial(material);
  fog->maskTextureProperty = "_FogMask";
  fog->UnlockAreaByIndex(30, 30);
  ASSERT_EQ(fog->targetRenderer.Get(), own) << "the component's own renderer when none is set";
  const engine::Ref<engine::Texture2D> texture = fog->runtimeMaskTexture();
  engine::MaterialPropertyBlock block;
  own->GetPropertyBlock(block);
  EXPECT_EQ(block.GetTexture("_FogMask"), engine::Ref<engine::Texture>(texture.Get()));
  EXPECT_FALSE(material->GetTexture("_FogMask")) << "the shared material is left alone";

  // Another renderer's block keeps its other values.
  engine::Ref<engine::Scenode> surface = engine::Scenode::Create("Surface");
  auto* other = surface->AddComponent<engine::MeshRenderer>();
  engine::MaterialPropertyBlock tint;
  tint.SetFloat("_Alpha", 0.5f);
  other->SetPropertyBlock(tint);
  fog->targetRenderer = other;
  fog->UnlockAreaByIndex(10, 10);
  other->GetPropertyBlock(block);
  EXPECT_EQ(block.GetTexture("_FogMask"), engine::Ref<engine::Texture>(texture.Get()));
  EXPECT_FLOAT_EQ(block.GetFloat("_Alpha"), 0.5f);

  fog->SetEnabled(false);
  EXPECT_FALSE(fog->runtimeMaskTexture());
  Step();
  EXPECT_FALSE(texture) << "destroyed";
  fog->SetEnabled(true);
  fog->RebuildAndApply();
  EXPECT_TRUE(fog->runtimeMaskTexture()) << "the next rebuild makes a new one";
}

}  // namespace
}  // namespace vg::island
