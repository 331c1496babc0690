// The home ground's height map: lattice lookups on a generated 64 x 64 map (edges, just outside,
// one cell, the top sample, a one-sample map), the clamped and faded lookups, data that cannot
// describe a map, and the service's one load through the asset manager.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "assets/manager/AssetManager.h"
#include "engine/base/Base64.h"
#include "engine/object/TypeRegistry.h"
#include "engine/packages/PackageSystem.h"
#include "home/HomeServices.h"
#include "home/height/HightMapDBManager.h"
#include "support/EngineTest.h"

namespace vg::home::test {
namespace {

using engine::Vector3;

// Samples per side. Rows run along z and columns along x.
constexpr int kSide = 64;
// The centre is away from the origin and differs in x and z, so a lookup that forgets the centre
// or swaps the axes gives a wrong sample.
constexpr float kCenterX = 10.0f, kCenterZ = -20.0f, kRadius = 32.0f, kMaxHeight = 8.0f;
// 64 samples span 63 gaps, so the outer samples lie exactly on the square's edges: 64 / 63 is
// about 1.016 units per gap.
constexpr float kSpacing = 2.0f * kRadius / (kSide - 1);

// Sample [row, column] of the generated map: distinct everywhere, the +x +z corner at the top.
std::uint16_t GeneratedSample(int row, int column) {
  // The corner alone holds the largest value. The others run from 1 to 1 + 63 * 64 + 62 = 4095, so
  // none is 0 and a real sample cannot be mistaken for the 0 answered outside the map.
  if (row == kSide - 1 && column == kSide - 1) return 65535;
  return static_cast<std::uint16_t>(1 + row * kSide + column);
}

// Writes the samples row by row, two bytes each, with the low byte first.
std::vector<std::uint8_t> Bytes(int side, std::uint16_t (*sample)(int, int)) {
  std::vector<std::uint8_t> bytes;
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      // A sample of 0x1234 becomes 0x34, 0x12.
      bytes.push_back(static_cast<std::uint8_t>(sample(r, c) & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(sample(r, c) >> 8));
    }
  }
  return bytes;
}

// The payload of a height map asset.
std::string Payload(int resolution, const std::vector<std::uint8_t>& bytes, float radius = kRadius) {
  // The centre's y of 3 is there to be ignored: no expected height includes it.
  return R"({"center": [)" + std::to_string(kCenterX) + ", 3, " + std::to_string(kCenterZ) +
         R"(], "radius": )" + std::to_string(radius) + R"(, "resolution": )" + std::to_string(resolution) +
         R"(, "maxHeight": )" + std::to_string(kMaxHeight) + R"(, "heightMapBytes": {"m_Bytes": ")" +
         engine::EncodeBase64(bytes.data(), bytes.size()) + R"("}})";
}

// Uses the map's own factor, so that most lookups can be compared exactly and not within a
// tolerance. A sample of 65535 gives about 8, and 0 gives 0.
float Height(std::uint16_t sample) { return HeightMapData::INV_65535 * static_cast<float>(sample) * kMaxHeight; }

// World x of column c (z of row r): a quarter cell past the lattice point.
float X(int column) { return kCenterX - kRadius + (static_cast<float>(column) + 0.25f) * kSpacing; }
// The quarter cell keeps the point clear of the cell's border, where rounding could pick the
// neighbour. Z(5) is -52 + 5.25 * 1.016, about -46.67.
float Z(int row) { return kCenterZ - kRadius + (static_cast<float>(row) + 0.25f) * kSpacing; }

// Fixture that builds maps straight from JSON text, without a package or the service.
class HeightMapTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterHomeServices();
  }

  // Fills the registered fields from the JSON and then lets the map decode them. LoadFromAsset()
  // has to come second, because the bytes and the resolution it works on are among those fields.
  engine::Ref<HeightMapData> Read(const std::string& payload) {
    engine::Ref<HeightMapData> map = engine::Object::Create<HeightMapData>();
    engine::TypeRegistry::Instance().Find("HeightMapData")->ReadFields(*map, nlohmann::json::parse(payload));
    map->LoadFromAsset();
    return map;
  }
};

TEST_F(HeightMapTest, LookupsOnTheGeneratedMap) {
  engine::Ref<HeightMapData> map = Read(Payload(kSide, Bytes(kSide, &GeneratedSample)));
  // A map of one sample, 0x1234, which has no gap between samples to measure; every point inside
  // its square must read that sample.
  engine::Ref<HeightMapData> single = Read(Payload(1, {0x34, 0x12}));
  constexpr float kOutside = 1e-4f;  // a few float steps at these coordinates
  // These two are the edges in x; the pair below are the edges in z.
  const float top = kCenterX + kRadius, bottom = kCenterX - kRadius;
  const float far = kCenterZ + kRadius, near = kCenterZ - kRadius;
  struct Case {
    const char* what;
    const HeightMapData* map;
    Vector3 p;
    float expected;
  } cases[] = {
      {"-x -z corner", map.Get(), {bottom, 0, near}, Height(GeneratedSample(0, 0))},
      {"+x edge reads the last column", map.Get(), {top, 0, near}, Height(GeneratedSample(0, kSide - 1))},
      {"+z edge reads the last row", map.Get(), {bottom, 0, far}, Height(GeneratedSample(kSide - 1, 0))},
      {"65535 is maxHeight", map.Get(), {top, 0, far}, kMaxHeight},
      {"cell (row 5, column 7)", map.Get(), {X(7), 0, Z(5)}, Height(GeneratedSample(5, 7))},
      {"the same cell, near its far side", map.Get(), {X(7) + 0.7f * kSpacing, -4, Z(5) + 0.7f * kSpacing},
       Height(GeneratedSample(5, 7))},
      {"the next cell along x", map.Get(), {X(8), 0, Z(5)}, Height(GeneratedSample(5, 8))},
      {"the next cell along z", map.Get(), {X(7), 0, Z(6)}, Height(GeneratedSample(6, 7))},
      {"just outside +x", map.Get(), {top + kOutside, 0, kCenterZ}, 0.0f},
      {"just outside -x", map.Get(), {bottom - kOutside, 0, kCenterZ}, 0.0f},
      {"just outside +z", map.Get(), {kCenterX, 0, far + kOutside}, 0.0f},
      {"just outside -z", map.Get(), {kCenterX, 0, near - kOutside}, 0.0f},
      {"NaN", map.Get(), {std::nanf(""), 0, kCenterZ}, 0.0f},
      {"resolution 1 at the centre", single.Get(), {kCenterX, 0, kCenterZ}, Height(0x1234)},
      {"resolution 1 at a corner", single.Get(), {top, 0, near}, Height(0x1234)},
      {"resolution 1 outside", single.Get(), {top + 1, 0, kCenterZ}, 0.0f},
  };
  for (const Case& c : cases) {
    // Compared exactly, since a lookup takes one sample without blending. The point at 0.25 + 0.7
    // = 0.95 of a cell still reads row 5, column 7, so the position is rounded down and not to the
    // nearest sample. The edges belong to the map, a hair beyond them answers 0, and so does NaN.
    EXPECT_EQ(c.map->GetHeightEnhanced(c.p), c.expected) << c.what;
  }
  EXPECT_EQ(Height(0), 0.0f);
}

TEST_F(HeightMapTest, ClampedAndFadedLookups) {
  // Every sample is the same here, so whatever GetHeightSmooth() takes off comes from the fade
  // alone.
  engine::Ref<HeightMapData> map = Read(Payload(kSide, Bytes(kSide, [](int, int) -> std::uint16_t { return 40000; })));
  const float full = Height(40000);
  // GetHeight reads the nearest edge sample outside the square.
  EXPECT_EQ(map->GetHeight({kCenterX + 100, 0, kCenterZ - 100}), full);
  engine::Ref<HeightMapData> generated = Read(Payload(kSide, Bytes(kSide, &GeneratedSample)));
  // Past +x and before -z clamps to column 63 of row 0, whose sample is 64.
  EXPECT_EQ(generated->GetHeight({kCenterX + 100, 0, kCenterZ - 100}), Height(GeneratedSample(0, kSide - 1)));
  // Inside the square clamping changes nothing, and both lookups agree.
  EXPECT_EQ(generated->GetHeight({X(3), 0, Z(9)}), generated->GetHeightEnhanced({X(3), 0, Z(9)}));

  struct Case {
    const char* what;
    Vector3 p;
    float blendRange;
    float expected;
  } cases[] = {
      {"centre", {kCenterX, 0, kCenterZ}, 4, full},
      {"half the band inside +x", {kCenterX + kRadius - 2, 0, kCenterZ}, 4, full * 0.5f},
      {"half the band inside both +x and -z", {kCenterX + kRadius - 2, 0, kCenterZ - kRadius + 2}, 4, full * 0.25f},
      {"on the edge", {kCenterX + kRadius, 0, kCenterZ}, 4, 0.0f},
      {"no band for blendRange 0", {kCenterX + kRadius - 0.01f, 0, kCenterZ}, 0, full},
      {"no band for a negative blendRange", {kCenterX + kRadius, 0, kCenterZ}, -1, full},
  };
  for (const Case& c : cases) {
    // The fade is the distance to the edge divided by blendRange: 2 / 4 gives half. Near two edges
    // the factors multiply, 0.5 * 0.5 = 0.25. A range of 0 or less means no fade, even on the edge
    // itself.
    EXPECT_NEAR(map->GetHeightSmooth(c.p, c.blendRange), c.expected, 1e-5f) << c.what;
  }
}

TEST_F(HeightMapTest, DataThatCannotDescribeAMapReadsZeroEverywhere) {
  const std::vector<std::uint8_t> full = Bytes(kSide, &GeneratedSample);
  // Only the last sample is incomplete, yet the whole map is refused.
  const std::vector<std::uint8_t> shortBytes(full.begin(), full.end() - 1);
  struct Case {
    const char* what;
    int resolution;
    float radius;
    float maxHeight;
    const std::vector<std::uint8_t>* bytes;
    // Part of the log line expected for the case.
    const char* line;
  } cases[] = {
      {"one byte short", kSide, kRadius, kMaxHeight, &shortBytes, "hold fewer than 64 x 64 samples"},
      {"resolution 0", 0, kRadius, kMaxHeight, &full, "resolution 0 is outside 1 .. 8192"},
      {"resolution 8193", 8193, kRadius, kMaxHeight, &full, "resolution 8193 is outside"},
      {"radius 0", kSide, 0, kMaxHeight, &full, "is not above 0"},
      {"negative radius", kSide, -3, kMaxHeight, &full, "is not above 0"},
      {"NaN radius", kSide, std::nanf(""), kMaxHeight, &full, "not a finite number"},
      {"infinite maxHeight", kSide, kRadius, std::numeric_limits<float>::infinity(), &full, "not a finite number"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so a message from the one before cannot satisfy the check.
    logs->Clear();
    engine::Ref<HeightMapData> map = engine::Object::Create<HeightMapData>();
    map->center = {kCenterX, 0, kCenterZ};
    map->resolution = c.resolution;
    map->radius = c.radius;
    map->maxHeight = c.maxHeight;
    EXPECT_FALSE(map->loadFromBytes(*c.bytes)) << c.what;
    // Run even after the refused load, to show that preparing the lookup values does not bring the
    // map back to life.
    map->PrecomputeNormalizedData();
    EXPECT_TRUE(logs->Contains(c.line)) << c.what;
    for (const Vector3& p : {Vector3(kCenterX, 0, kCenterZ), Vector3(X(63), 0, Z(63)), Vector3(X(0), 0, Z(0))}) {
      EXPECT_EQ(map->GetHeightEnhanced(p), 0.0f) << c.what;
      // The clamped lookup matters most here: it never answers 0 for being outside, so it must
      // notice that there are no samples.
      EXPECT_EQ(map->GetHeight(p), 0.0f) << c.what;
      EXPECT_EQ(map->GetHeightSmooth(p, 2), 0.0f) << c.what;
    }
  }
  // The short asset read the whole way, as the service does it.
  logs->Clear();
  engine::Ref<HeightMapData> read = Read(Payload(kSide, shortBytes));
  EXPECT_EQ(read->GetHeightEnhanced({X(63), 0, Z(63)}), 0.0f);
  // Read() does not pass on whether loading worked; hasSamples() is how a caller can tell.
  EXPECT_FALSE(read->hasSamples());
  // A map without its byte asset.
  logs->Clear();
  // Well formed but for the heightMapBytes entry, which is left out.
  engine::Ref<HeightMapData> missing = Read(R"({"center": [0, 0, 0], "radius": 4, "resolution": 2, "maxHeight": 1})");
  EXPECT_TRUE(logs->Contains("Height map bytes asset is missing!"));
  EXPECT_EQ(missing->GetHeightEnhanced({0, 0, 0}), 0.0f);
}

// Adds a package holding one height map asset, so the service can load it through the asset
// manager.
class HeightMapServiceTest : public HeightMapTest {
 protected:
  // The payload goes into the bundle as plain JSON, so a test can also supply a map that cannot be
  // read. The location has to be the same in the manifest, in the bundle and in what the service
  // asks for.
  void Package(const std::string& payload) {
    content.Write("packages/DefaultPackage/manifest.json", R"({"version": "1",
      "bundles": [{"name": "height.bundle", "group": ""}],
      "assets": [{"location": "firstpkg/sceneres/home/so/heightmapdata.asset", "bundle": "height.bundle",
                  "type": "HeightMapData"}]})");
    content.Write("packages/DefaultPackage/height.bundle",
                  R"({"assets": {"firstpkg/sceneres/home/so/heightmapdata.asset": )" + payload + "}}");
    package = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
    package->InitializeAsync();
    // Comes after the package has been created and its initialization started, as the manager
    // loads from it.
    assets::AssetManager::Init(assets::AssetManagerLoaderType::QexAsset);
  }
  std::shared_ptr<engine::AssetPackage> package;
};

TEST_F(HeightMapServiceTest, LoadsOnceAndAnswersZeroUntilTheMapArrives) {
  Package(Payload(kSide, Bytes(kSide, &GeneratedSample)));
  HightMapDBManager& service = HightMapDBManager::GetInstance();
  EXPECT_EQ(&service, &HightMapDBManager::GetInstance());
  const Vector3 corner(kCenterX + kRadius, 0, kCenterZ + kRadius);
  // Nothing has been requested yet. The answer is 0 although this corner is the highest point of
  // the map.
  EXPECT_EQ(service.GetHeightMapYPadding(corner), 0.0f);
  int first = 0, second = 0;
  service.initHeightMapData([&] { ++first; });
  service.initHeightMapData([&] { ++second; });  // replaces the waiting one
  // Loading takes some frames, so the loop steps until the map is there, five times at most; the
  // assertion after it ends the test if that was not enough.
  for (int i = 0; i < 5 && !service.isLoaded(); ++i) Step();
  ASSERT_TRUE(service.isLoaded());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(service.GetHeightMapYPadding(corner), kMaxHeight);
  // Row 1, column 2 holds 1 + 64 + 2 = 67, which also shows that x selects the column and z the
  // row.
  EXPECT_EQ(service.GetHeightMapYPadding({X(2), 0, Z(1)}), Height(GeneratedSample(1, 2)));
  int late = 0;
  service.initHeightMapData([&] { ++late; });  // loaded: at once
  EXPECT_EQ(late, 1);
  // Further frames must not run the callback a second time.
  Frames(2);
  EXPECT_EQ(second, 1);
}

TEST_F(HeightMapServiceTest, AFailedLoadIsLoggedAndEveryQueryAnswersZero) {
  // The text in place of a number makes reading the asset fail, although the package itself is in
  // order.
  Package(R"({"radius": "not a number"})");
  HightMapDBManager& service = HightMapDBManager::GetInstance();
  int calls = 0;
  service.initHeightMapData([&] { ++calls; });
  Frames(5);
  EXPECT_FALSE(service.isLoaded());
  // A failed load stays marked as requested, so isRequested() alone does not mean that a map is
  // present.
  EXPECT_TRUE(service.isRequested());
  // The callback does not run on failure; code that waits for it gets no sign besides the log
  // line.
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(logs->Contains("[HightMapDBManager] loading firstpkg/sceneres/home/so/heightmapdata.asset failed"));
  EXPECT_EQ(service.GetHeightMapYPadding({kCenterX, 0, kCenterZ}), 0.0f);
}

}  // namespace
}  // namespace vg::home::test
