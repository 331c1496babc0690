// The picture tool's drawing of the baked navigation fixture, pixel for pixel against the golden
// PNG (made with `vghomeview <out.png> --navmesh`), and what its colours say: land grey, the
// "Water" area blue, the gap off the mesh black, the path's corners red.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "NavMeshPicture.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/ImageConversion.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Color32;

class NavMeshPictureTest : public EngineTest {};

TEST_F(NavMeshPictureTest, FixtureMatchesTheGoldenPicture) {
  std::vector<engine::Vector3> corners;
  const tools::NavMeshView view = tools::BakeNavMeshFixture(corners);
  ASSERT_GE(corners.size(), 3u) << "the path goes round the wall";
  const auto drawn = tools::DrawNavMesh(engine::NavMesh::CalculateTriangulation(),
                                        engine::NavMesh::GetAreaFromName("Water"), corners, view);
  ASSERT_EQ(drawn->width(), 84);
  ASSERT_EQ(drawn->height(), 24);
  const std::vector<Color32> got = drawn->GetPixels32();
  // (x, z) in world units -> the pixel drawn there.
  const auto at = [&](float x, float z) {
    const int px = static_cast<int>((x - view.min.x) * view.pixelsPerUnit);
    const int py = static_cast<int>((z - view.min.y) * view.pixelsPerUnit);
    return got[static_cast<std::size_t>(py * drawn->width() + px)];
  };
  EXPECT_EQ(at(5, 2), (Color32{160, 160, 160, 255}));
  EXPECT_EQ(at(25, 2), (Color32{40, 80, 220, 255}));
  EXPECT_EQ(at(31.5f, 5), (Color32{0, 0, 0, 255})) << "the gap";
  EXPECT_EQ(at(corners.front().x, corners.front().z), (Color32{220, 40, 40, 255}));

  std::ifstream in(std::string(VG_TEST_SOURCE_DIR) + "/home/buoyancy/golden/navmesh_fixture.png", std::ios::binary);
  const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(png.empty());
  auto golden = engine::Texture2D::Create(1, 1);
  ASSERT_TRUE(engine::ImageConversion::LoadImage(*golden, png));
  const std::vector<Color32> want = golden->GetPixels32();
  ASSERT_EQ(got.size(), want.size());
  int different = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    if (++different <= 5) ADD_FAILURE() << "pixel (" << i % 84 << ", " << i / 84 << ") differs";
  }
  EXPECT_EQ(different, 0);
}

}  // namespace
}  // namespace vg::test
