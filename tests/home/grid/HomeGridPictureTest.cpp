// The picture tool's drawing of the 20 x 20 fixture, pixel for pixel against the golden PNG
// (made with `vghomeview <out.png> --fixture`).
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "HomeGridPicture.h"
#include "engine/render/ImageConversion.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

// Draws the fixture grid at one pixel per cell and compares it with a stored PNG. ReadFile loads
// the raw bytes and returns an empty vector when the file can't be opened, which the test checks
// before decoding.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HomeGridPictureTest : public EngineTest {};

TEST_F(HomeGridPictureTest, FixtureMatchesTheGoldenPicture) {
  const tools::HomeGridScene scene = tools::BuildPictureFixture();
  EXPECT_FALSE(scene.roadCells.empty());
  EXPECT_GT(scene.path.size(), 1u);
  // BuildPictureFixture registers its grid as the home scene instance, so it has to run before
  // this lookup.
  const auto grid = home::grid::CityGridManager::GetHomeSceneInstance();
  const auto drawn = tools::DrawHomeGrid(*grid, scene, 1);

  const std::vector<std::uint8_t> png = ReadFile(std::string(VG_TEST_SOURCE_DIR) + "/home/grid/golden/home_grid_fixture.png");
  ASSERT_FALSE(png.empty());
  // The starting size does not matter: LoadImage takes the size from the PNG, which must then be
  // 20 x 20.
  auto golden = engine::Texture2D::Create(1, 1);
  ASSERT_TRUE(engine::ImageConversion::LoadImage(*golden, png));
  ASSERT_EQ(golden->width(), 20);
  ASSERT_EQ(golden->height(), 20);
  const std::vector<engine::Color32> want = golden->GetPixels32();
  const std::vector<engine::Color32> got = drawn->GetPixels32();
  ASSERT_EQ(got.size(), want.size());
  int different = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    // All differences are counted but only the first five are listed; index 47, for example, is
    // reported as (7, 2).
    if (++different <= 5) ADD_FAILURE() << "pixel (" << i % 20 << ", " << i / 20 << ") differs";
  }
  EXPECT_EQ(different, 0);
}

}  // namespace
}  // namespace vg::test
