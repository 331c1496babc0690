// The fog-mask tool on a small pattern: its PNG matches the golden picture beside the pattern,
// and stays in the test output folder (test-output/vgfogmask/ of the build) to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/ImageConversion.h"
#include "island/fog/FogFixture.h"

namespace vg::island {
namespace {

class VgFogMaskToolTest : public test::FogFixture {
 protected:
  static std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static engine::Ref<engine::Texture2D> Decode(const std::filesystem::path& path) {
    engine::Ref<engine::Texture2D> texture = engine::Texture2D::Create(1, 1);
    const std::vector<std::uint8_t> bytes = ReadFile(path);
    if (bytes.empty() || !engine::ImageConversion::LoadImage(*texture, bytes)) return nullptr;
    return texture;
  }
};

TEST_F(VgFogMaskToolTest, ASmallPatternMatchesTheGoldenPicture) {
  const std::filesystem::path source = std::filesystem::path(VG_TEST_SOURCE_DIR) / "tools" / "vgfogmask";
  const std::filesystem::path outDir = std::filesystem::path(VG_TEST_OUTPUT_DIR) / "vgfogmask";
  std::filesystem::create_directories(outDir);
  const std::filesystem::path out = outDir / "pattern.png";
  std::filesystem::remove(out);
  const std::string command = std::string("\"") + VG_FOGMASK_PATH + "\" \"" + (source / "pattern.txt").string() +
                              "\" \"" + out.string() + "\" --size 64 --border 2 --dilation 0 --fade 1.5 > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const engine::Ref<engine::Texture2D> made = Decode(out);
  const engine::Ref<engine::Texture2D> golden = Decode(source / "golden-pattern.png");
  ASSERT_TRUE(made) << out;
  ASSERT_TRUE(golden);
  ASSERT_EQ(made->width(), 64);
  ASSERT_EQ(made->height(), 64);
  ASSERT_EQ(golden->width(), 64);
  ASSERT_EQ(golden->height(), 64);
  const std::vector<engine::Color32> a = made->GetPixels32();
  const std::vector<engine::Color32> b = golden->GetPixels32();
  int differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // One step of rounding apart at most (float sums may differ by the last bit between builds).
    if (std::abs(a[i].r - b[i].r) > 1) ++differing;
  }
  EXPECT_EQ(differing, 0) << "compare " << out << " with the golden picture";

  // The picture reads like the text: the second line's first "#" (cell (1, 5), (3, 7) with the
  // border, pixel (16, 43) of 14 x 11 cells on 64 pixels) is revealed, the corner is fogged.
  EXPECT_GT(made->GetPixel(16, 43).r, 0.5f);
  EXPECT_EQ(made->GetPixel(3, 3).r, 0.0f);
}

TEST_F(VgFogMaskToolTest, AMissingGridOrABadOptionFailsWithoutAPicture) {
  const std::filesystem::path outDir = std::filesystem::path(VG_TEST_OUTPUT_DIR) / "vgfogmask";
  std::filesystem::create_directories(outDir);
  const std::filesystem::path out = outDir / "never.png";
  std::filesystem::remove(out);
  const std::string pattern = (std::filesystem::path(VG_TEST_SOURCE_DIR) / "tools/vgfogmask/pattern.txt").string();
  for (const std::string& grid : {std::string("/nonexistent/grid.txt"), pattern}) {
    const std::string command = std::string("\"") + VG_FOGMASK_PATH + "\" \"" + grid + "\" \"" + out.string() +
                                "\" --size -3 > /dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0) << command;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace vg::island
