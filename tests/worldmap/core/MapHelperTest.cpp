// Packed map identifiers: the worked cases, round trips of every packing over seeded random values,
// bounds with their messages, and the wrap-around of the bit packings past x 1023.
#include "worldmap/core/MapHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "worldmap/WorldMapTest.h"

namespace vg::worldmap {
namespace {

using engine::Vector2Int;
using engine::Vector3;

// Runs fn and returns the text of the Exception it throws, copied into a string before the
// exception object dies. If nothing is thrown, the marker text comes back, so the caller's
// comparison fails and shows why. An exception of another type is not caught here and fails the
// test by itself, so each caller also pins the exception type.
template <class Exception, class Fn>
std::string ThrownMessage(Fn fn) {
  try {
    fn();
  } catch (const Exception& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

// Tile ids are x * 10000 + y, so (123, 45) gives 1230000 + 45 = 1230045. The overloads and the
// out-parameter form have to agree on that number.
TEST(MapHelperTest, DecimalPackingsOfTheWorkedCases) {
  EXPECT_EQ(MapHelper::BuildTileId({123, 45}), 1230045);
  EXPECT_EQ(MapHelper::BuildTileId(123, 45), 1230045);
  EXPECT_EQ(MapHelper::ExplainTileId(1230045), Vector2Int(123, 45));
  int x = 0, y = 0;
  MapHelper::ExplainTileId2Int(1230045, x, y);
  EXPECT_EQ(Vector2Int(x, y), Vector2Int(123, 45));
  // A tile's position is its centre, half a unit in on x and z, at height 0.
  EXPECT_EQ(MapHelper::GetTilePosition(1230045), Vector3(123.5f, 0, 45.5f));
  EXPECT_EQ(MapHelper::GetTilePosition(Vector2Int(123, 45)), Vector3(123.5f, 0, 45.5f));
  EXPECT_EQ(MapHelper::GetTileId(Vector3(123.9f, 7, 45.01f)), 1230045);
  // World positions are floored, not truncated: -0.5 belongs to tile -1, which gives -1 * 10000 +
  // 2 = -9998. Truncation would put it in tile 0 and give 2.
  EXPECT_EQ(MapHelper::GetTileId(Vector3(-0.5f, 0, 2.0f)), -10000 + 2);

  // Grid ids use a factor of 1000: 12 * 1000 + 7 = 12007. The Vector3Int form takes x and z and
  // drops the 99 in y.
  EXPECT_EQ(MapHelper::BuildAOIGridId(Vector2Int(12, 7)), 12007);
  EXPECT_EQ(MapHelper::BuildAOIGridId(engine::Vector3Int(12, 99, 7)), 12007);
  EXPECT_EQ(MapHelper::BuildAOIGridId(12, 7), 12007);
  EXPECT_EQ(MapHelper::ExplainAOIGridId(12007), Vector2Int(12, 7));
  EXPECT_EQ(MapHelper::TilePosition2AOIGridPosition({510, 39}, {20, 20}), Vector2Int(25, 1));
  // Truncation towards zero: a negative tile gives a negative remainder and rounds up.
  EXPECT_EQ(MapHelper::ExplainTileId(-1230045), Vector2Int(-123, -45));
  EXPECT_EQ(MapHelper::TilePosition2AOIGridPosition({-39, 39}, {20, 20}), Vector2Int(-1, 1));

  // The offset adds two decimal digits below the tile id: 1230045 * 100 + 2 * 10 + 3 = 123004523.
  // Each offset component therefore has one digit, 0 to 9.
  const int withOffset = MapHelper::BuildTileIdWithLBOffset({123, 45}, {2, 3});
  EXPECT_EQ(withOffset, 123004523);
  EXPECT_EQ(MapHelper::BuildTileIdWithLBOffset(123, 45, 2, 3), 123004523);
  int tileId = 0;
  Vector2Int offset;
  MapHelper::ExplainTileIdWithLBOffset(withOffset, tileId, offset);
  EXPECT_EQ(tileId, 1230045);
  EXPECT_EQ(offset, Vector2Int(2, 3));
  // This form returns the tile minus its offset: 123 - 2 = 121 and 45 - 3 = 42.
  int lbx = 0, lby = 0;
  MapHelper::ExplainTileIdWithLBOffset2LBTilePosition(withOffset, lbx, lby);
  EXPECT_EQ(Vector2Int(lbx, lby), Vector2Int(121, 42));

  // Same digit layout as the offset packing, with the size in the last two digits. The number does
  // not say which of the two it holds, so it must be unpacked by the matching method.
  const int withSize = MapHelper::BuildTileIdWithSize({123, 45}, {3, 3});
  EXPECT_EQ(withSize, 123004533);
  Vector2Int lb, size;
  MapHelper::UnpackTileIdWithSize(withSize, lb, size);
  EXPECT_EQ(lb, Vector2Int(123, 45));
  EXPECT_EQ(size, Vector2Int(3, 3));

  // 510 / 500 = 1 and 20 / 500 = 0 by integer division; chunk (1, 0) has the id 100.
  EXPECT_EQ(MapHelper::GetChunkIdByTilePos(510, 20, 500), 100);
  EXPECT_EQ(MapHelper::GetChunkPosByTilePos(510, 20, 500), Vector2Int(1, 0));

  EXPECT_EQ(MapHelper::TilePos2WorldPos(3, 4), Vector3(3, 0, 4));
  EXPECT_EQ(MapHelper::TilePos2WorldPos(3.25f, 4.5f), Vector3(3.25f, 0, 4.5f));
  // With a size, the result is the middle of the footprint: half of 3 is added on each axis, so 3
  // becomes 4.5 and 4 becomes 5.5.
  EXPECT_EQ(MapHelper::TilePos2WorldPos(3, 4, 3), Vector3(4.5f, 0, 5.5f));
}

TEST(MapHelperTest, TileParameterPacksAndExplains) {
  struct Case {
    int value, landId, landType, level;
  };
  // Values up to and including 100, negative ones too, come back unchanged in all three outputs.
  // From 101 on the decimal digits are split: 300204 is 3 * 100000 + 2 * 100 + 4, and 101 gives
  // land 0, type 1, level 1.
  for (const Case c : {Case{57, 57, 57, 57}, Case{100, 100, 100, 100}, Case{-3, -3, -3, -3},
                       Case{300204, 3, 2, 4}, Case{101, 0, 1, 1}}) {
    int landId = 0, landType = 0, level = 0;
    MapHelper::ExplainTileParam(c.value, landId, landType, level);
    EXPECT_EQ(landId, c.landId) << c.value;
    EXPECT_EQ(landType, c.landType) << c.value;
    EXPECT_EQ(level, c.level) << c.value;
  }
  EXPECT_EQ(MapHelper::BuildTileParam(3, 2, 4), 300204);
  // 2147400000 + 83600 + 46 is one below the largest int, the highest result accepted here. On the
  // negative side the smallest int itself is still accepted.
  EXPECT_EQ(MapHelper::BuildTileParam(21474, 836, 46), 2147483646);
  EXPECT_EQ(MapHelper::BuildTileParam(-21474, -836, -48), std::numeric_limits<int>::min());
}

TEST(MapHelperTest, TileParameterRefusesEveryResultOutsideInt) {
  struct Case {
    int landId, tileType, level;
    const char* message;
  };
  // The first case adds up to exactly 2147483647 and is refused too, so the upper bound is
  // exclusive. The third lands one below the smallest int. The last needs a sum wider than 32
  // bits, or it could wrap back into range unnoticed. The number in the message is the same in
  // each case; only the three arguments after it change.
  for (const Case c : {Case{21474, 836, 47, "PackLandIdLevelLBOffset 2147483647 越界 21474 836 47"},
                       Case{30000, 0, 0, "PackLandIdLevelLBOffset 2147483647 越界 30000 0 0"},
                       Case{-21474, -836, -49, "PackLandIdLevelLBOffset 2147483647 越界 -21474 -836 -49"},
                       Case{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 1,
                            "PackLandIdLevelLBOffset 2147483647 越界 2147483647 2147483647 1"}}) {
    EXPECT_EQ(ThrownMessage<std::overflow_error>([&] { MapHelper::BuildTileParam(c.landId, c.tileType, c.level); }),
              c.message);
  }
}

TEST(MapHelperTest, BoundedPackingsRefuseWithTheirMessages) {
  // Every comparison with NaN is false, so a check written as "below the minimum or above the
  // maximum" would let it through. The NaN cases pin that it is refused.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void()> pack;
    const char* message;
  };
  // The case with y -1 and id 5000 breaks two rules at once and expects the coordinate message, so
  // coordinates are checked before the id. The id message lists x, y and id, while the asset
  // message shows x and y even when the size or the asset id is at fault.
  const std::vector<Case> cases = {
      {"size (10, 1)", [] { MapHelper::BuildTileIdWithSize({1, 1}, {10, 1}); }, "size is out of range [0,9]."},
      {"size (1, -1)", [] { MapHelper::BuildTileIdWithSize({1, 1}, {1, -1}); }, "size is out of range [0,9]."},
      {"x 1000.01", [] { MapHelper::Pack3Float2Long(1000.01f, 0, 0); }, "xyz are out of range [-1000, 1000]."},
      {"z -1000.01", [] { MapHelper::Pack3Float2Long(0, 0, -1000.01f); }, "xyz are out of range [-1000, 1000]."},
      {"y NaN", [=] { MapHelper::Pack3Float2Long(0, nan, 0); }, "xyz are out of range [-1000, 1000]."},
      {"scale 10.5", [] { MapHelper::PackPositionAndScaleRate2Long(0, 0, 0, 10.5f); }, "Values are out of range."},
      {"scale NaN", [=] { MapHelper::PackPositionAndScaleRate2Long(0, 0, 0, nan); }, "Values are out of range."},
      {"x -1001", [] { MapHelper::PackPositionAndScaleRate2Long(-1001, 0, 0, 1); }, "Values are out of range."},
      {"z NaN", [=] { MapHelper::PackPositionAndScaleRate2Long(0, 0, nan, 1); }, "Values are out of range."},
      {"x 2001", [] { MapHelper::PackTilePosAndSubRegoinId(2001, 0, 0); }, "坐标超出范围"},
      {"y -1", [] { MapHelper::PackTilePosAndSubRegoinId(0, -1, 5000); }, "坐标超出范围"},
      {"id 1000", [] { MapHelper::PackTilePosAndSubRegoinId(7, 8, 1000); }, "子区域id超出范围 7 , 8, 1000"},
      {"id -1", [] { MapHelper::PackTilePosAndSubRegoinId(7, 8, -1); }, "子区域id超出范围 7 , 8, -1"},
      {"asset x 2001", [] { MapHelper::PackPositionSizeAssetId(2001, 5, 1, 1); }, "Values are out of range. 2001 5"},
      {"asset size 10", [] { MapHelper::PackPositionSizeAssetId(4, 5, 10, 1); }, "Values are out of range. 4 5"},
      {"asset id 64", [] { MapHelper::PackPositionSizeAssetId(4, 5, 9, 64); }, "Values are out of range. 4 5"},
      {"asset id -1", [] { MapHelper::PackPositionSizeAssetId(4, 5, 9, -1); }, "Values are out of range. 4 5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ThrownMessage<std::out_of_range>(c.pack), c.message) << c.what;
  }
}

TEST(MapHelperTest, SixtyFourBitFieldsRoundHalfToEven) {
  // Each coordinate is stored as round(value * 100) + 100000 in 18 bits. 0.125 * 100 = 12.5 rounds
  // to the even 12. x starts at bit 36, so the word ends at bit 53 and the upper ten bits stay
  // zero.
  const std::uint64_t packed = MapHelper::Pack3Float2Long(0.125f, 0, 0);
  EXPECT_EQ((packed >> 36) & MapHelper::Mask18Bits, 12u + 100000u);
  EXPECT_EQ(packed >> 54, 0u);
  struct Case {
    float value;
    std::uint64_t field;
  };
  // 13.5 goes up to the even 14 and -12.5 to -12, giving 99988. The limits map to 200000 and 0,
  // which 18 bits (up to 262143) can hold.
  for (const Case c : {Case{0.135f, 100014}, Case{-0.125f, 99988}, Case{1000, 200000}, Case{-1000, 0}}) {
    EXPECT_EQ(MapHelper::Pack3Float2Long(0, 0, c.value) & MapHelper::Mask18Bits, c.field) << c.value;
  }
  float x = 0, y = 0, z = 0;
  MapHelper::UnpackLong2Float3(MapHelper::Pack3Float2Long(1000, -1000, 0), x, y, z);
  EXPECT_EQ(Vector3(x, y, z), Vector3(1000, -1000, 0));

  // Scale rate: 0.25 * 10 = 2.5 rounds to 2, 0.35 * 10 rounds to 4 (single-precision product).
  float s = 0;
  MapHelper::UnpackPositionAndScaleRate2Float3(MapHelper::PackPositionAndScaleRate2Long(0, 0, 0, 0.25f), x, y, z, s);
  EXPECT_FLOAT_EQ(s, 0.2f);
  // The lowest accepted scale rate: its sign has to survive the packing.
  MapHelper::UnpackPositionAndScaleRate2Float3(MapHelper::PackPositionAndScaleRate2Long(0, 0, 0, -10), x, y, z, s);
  EXPECT_FLOAT_EQ(s, -10);
  // X fills the top bits of the word.
  EXPECT_EQ(MapHelper::PackPositionAndScaleRate2Long(1000, 0, 0, 0) >> 46, 200000u);
}

// x sits above 21 lower bits, so its bit 10 is the sign bit of the int: x 1023 still gives a
// positive number, x 1024 a negative one. Unpacking must not carry the sign down: a plain signed
// shift would read x 2000 back as 2000 - 2048 = -48.
TEST(MapHelperTest, BitPackingsWrapIntoTheSignBitAndBack) {
  const int packed = MapHelper::PackTilePosAndSubRegoinId(2000, 2000, 999);
  EXPECT_LT(packed, 0);
  int x = 0, y = 0, id = 0;
  MapHelper::UnpackTilePosAndSubRegionId(packed, x, y, id);
  EXPECT_EQ(x, 2000);
  EXPECT_EQ(y, 2000);
  EXPECT_EQ(id, 999);
  EXPECT_GT(MapHelper::PackTilePosAndSubRegoinId(1023, 2000, 999), 0);
  EXPECT_LT(MapHelper::PackTilePosAndSubRegoinId(1024, 0, 0), 0);

  // The same wrap with other low fields: size up to 9 needs 4 bits and asset id up to 63 needs 6,
  // which with two 11-bit coordinates fills all 32 bits.
  const int asset = MapHelper::PackPositionSizeAssetId(1500, 17, 9, 63);
  EXPECT_LT(asset, 0);
  int size = 0, assetId = 0;
  MapHelper::UnpackPositionSizeAssetId(asset, x, y, size, assetId);
  EXPECT_EQ(x, 1500);
  EXPECT_EQ(y, 17);
  EXPECT_EQ(size, 9);
  EXPECT_EQ(assetId, 63);

  // The decimal packings wrap as well instead of overflowing.
  EXPECT_EQ(MapHelper::BuildTileId(300000, 0), static_cast<int>(static_cast<std::uint32_t>(300000u * 10000u)));
}

TEST(MapHelperTest, SeededRoundTripsOfEveryPacking) {
  // The fixed seed repeats the same values on every run with the same standard library, so a
  // failing round can be reproduced.
  std::mt19937 random(20240613);
  auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // Values on the packings' grid (hundredths, tenths), so that the round trip is exact after rounding.
  auto hundredths = [&](int limit) { return static_cast<float>(integer(-limit * 100, limit * 100)) / 100.0f; };
  for (int i = 0; i < 2000; ++i) {
    // 2000 is the highest coordinate the bit packings accept. It also keeps the largest decimal
    // packing, 2000200099, inside int.
    const int tx = integer(0, 2000), ty = integer(0, 2000);
    EXPECT_EQ(MapHelper::ExplainTileId(MapHelper::BuildTileId(tx, ty)), Vector2Int(tx, ty));
    // y has only three decimal digits in a grid id. Without the remainder, (1, 1000) would give
    // 2000 and read back as (2, 0).
    EXPECT_EQ(MapHelper::ExplainAOIGridId(MapHelper::BuildAOIGridId(tx % 1000, ty % 1000)),
              Vector2Int(tx % 1000, ty % 1000));

    const Vector2Int offset{integer(0, 9), integer(0, 9)};
    int tileId = 0, lbx = 0, lby = 0;
    Vector2Int backOffset;
    const int withOffset = MapHelper::BuildTileIdWithLBOffset({tx, ty}, offset);
    MapHelper::ExplainTileIdWithLBOffset(withOffset, tileId, backOffset);
    // The result may be negative: tile (0, 0) with offset (9, 9) gives (-9, -9).
    MapHelper::ExplainTileIdWithLBOffset2LBTilePosition(withOffset, lbx, lby);
    EXPECT_EQ(tileId, MapHelper::BuildTileId(tx, ty));
    EXPECT_EQ(backOffset, offset);
    EXPECT_EQ(Vector2Int(lbx, lby), Vector2Int(tx - offset.x, ty - offset.y));

    Vector2Int lb, size;
    // The offset doubles as the size, since both allow 0 to 9.
    MapHelper::UnpackTileIdWithSize(MapHelper::BuildTileIdWithSize({tx, ty}, offset), lb, size);
    EXPECT_EQ(lb, Vector2Int(tx, ty));
    EXPECT_EQ(size, offset);

    // Land ids start at 1 because small results are ambiguous: (0, 0, 57) packs to 57, which
    // explains as 57 three times. At the top, 21000, 999 and 99 give 2100099999, still inside int.
    // Type and level stay within their three and two digits, so neither carries into its
    // neighbour.
    const int landId = integer(1, 21000), landType = integer(0, 999), level = integer(0, 99);
    int l1 = 0, l2 = 0, l3 = 0;
    MapHelper::ExplainTileParam(MapHelper::BuildTileParam(landId, landType, level), l1, l2, l3);
    EXPECT_EQ(std::vector<int>({l1, l2, l3}), std::vector<int>({landId, landType, level}));

    const int sub = integer(0, 999);
    int x = 0, y = 0, id = 0;
    MapHelper::UnpackTilePosAndSubRegionId(MapHelper::PackTilePosAndSubRegoinId(tx, ty, sub), x, y, id);
    EXPECT_EQ(std::vector<int>({x, y, id}), std::vector<int>({tx, ty, sub}));

    const int s = integer(0, 9), asset = integer(0, 63);
    int s2 = 0, asset2 = 0;
    MapHelper::UnpackPositionSizeAssetId(MapHelper::PackPositionSizeAssetId(tx, ty, s, asset), x, y, s2, asset2);
    EXPECT_EQ(std::vector<int>({x, y, s2, asset2}), std::vector<int>({tx, ty, s, asset}));

    const float fx = hundredths(1000), fy = hundredths(1000), fz = hundredths(1000);
    float bx = 0, by = 0, bz = 0, bs = 0;
    MapHelper::UnpackLong2Float3(MapHelper::Pack3Float2Long(fx, fy, fz), bx, by, bz);
    // Compared with a few units of tolerance in the last place, because the value is scaled back
    // from an integer and may differ in its final bit.
    EXPECT_FLOAT_EQ(bx, fx);
    EXPECT_FLOAT_EQ(by, fy);
    EXPECT_FLOAT_EQ(bz, fz);

    const float scale = static_cast<float>(integer(-100, 100)) / 10.0f;
    MapHelper::UnpackPositionAndScaleRate2Float3(MapHelper::PackPositionAndScaleRate2Long(fx, fy, fz, scale), bx, by,
                                                 bz, bs);
    EXPECT_FLOAT_EQ(bx, fx);
    EXPECT_FLOAT_EQ(by, fy);
    EXPECT_FLOAT_EQ(bz, fz);
    EXPECT_FLOAT_EQ(bs, scale);
    // Stops after the first failing round, so one broken packing does not print thousands of
    // failures.
    if (HasFailure()) break;
  }
}

TEST(MapHelperTest, EdgeTilesAndPolygons) {
  // With a margin of 2 on a 1000 by 1000 map, 1 and 998 still count as edge, while 2 and 997 are
  // the first inner tiles. One axis inside the margin is enough.
  EXPECT_TRUE(MapHelper::IsEdgeTile(999, 500, {1000, 1000}, {2, 2}));
  EXPECT_TRUE(MapHelper::IsEdgeTile(1, 500, {1000, 1000}, {2, 2}));
  EXPECT_TRUE(MapHelper::IsEdgeTile(500, 998, {1000, 1000}, {2, 2}));
  EXPECT_FALSE(MapHelper::IsEdgeTile(500, 500, {1000, 1000}, {2, 2}));
  EXPECT_FALSE(MapHelper::IsEdgeTile(997, 2, {1000, 1000}, {2, 2}));

  const std::vector<Vector2Int> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    int x, y;
    bool inside;
  };
  // Points on the border and on the corners count as inside, which a bare ray-crossing count would
  // not give consistently.
  for (const Case c : {Case{5, 5, true}, Case{10, 5, true}, Case{0, 0, true}, Case{10, 10, true}, Case{5, 10, true},
                       Case{11, 5, false}, Case{-1, 5, false}, Case{5, 11, false}}) {
    EXPECT_EQ(MapHelper::IsTileInsideRegion(c.x, c.y, square), c.inside) << c.x << "," << c.y;
  }
  // Fewer than three corners enclose nothing. (5, 5) lies on the line between these two, so the
  // border rule must not apply to them.
  const std::vector<Vector2Int> two = {{0, 0}, {10, 10}};
  EXPECT_FALSE(MapHelper::IsTileInsideRegion(5, 5, two));
  EXPECT_FALSE(MapHelper::IsTileInsideRegion(5, 5, {}));
  // A concave L: the notch is outside.
  const std::vector<Vector2Int> ell = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  // (2, 8) is in the upright arm. (7, 7) lies within the bounding box but in the notch, so a box
  // test alone would get it wrong.
  EXPECT_TRUE(MapHelper::IsTileInsideRegion(2, 8, ell));
  EXPECT_FALSE(MapHelper::IsTileInsideRegion(7, 7, ell));

  // Corners at the ends of the int range: the products do not overflow.
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // The side from kMin to kMax is 4294967295 long, which int cannot hold, so the differences need
  // a wider type before they are multiplied.
  EXPECT_TRUE(MapHelper::IsPointOnLineSegment({kMin, kMin}, {kMax, kMax}, {0, 0}));
  EXPECT_FALSE(MapHelper::IsPointOnLineSegment({kMin, kMin}, {kMax, kMax}, {0, 1}));
  // On the same straight line but past its end: being collinear is not enough.
  EXPECT_FALSE(MapHelper::IsPointOnLineSegment({0, 0}, {10, 10}, {11, 11}));
  const std::vector<Vector2Int> huge = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}};
  EXPECT_TRUE(MapHelper::IsTileInsideRegion(12345, -999, huge));
}

// Fixture for the test that reads the captured log; the others need no world map set up.
class MapHelperLogTest : public test::WorldMapTest {};

TEST_F(MapHelperLogTest, CheckPrecisionWarnsOnlyForLostDecimals) {
  // 1.25 * 100 is the whole number 125, so nothing is lost. 1.125 * 100 = 112.5 has a remainder
  // and warns. Both values are exact in binary, so float error plays no part.
  MapHelper::CheckPrecision(1.25f, 100, "speed");
  EXPECT_TRUE(logs->Messages(engine::LogType::Warning).empty());
  MapHelper::CheckPrecision(1.125f, 100, "speed");
  const std::vector<std::string> warnings = logs->Messages(engine::LogType::Warning);
  // Asserted rather than expected, because the next line reads the first element.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("speed 丢失精度: 1.125. 只保留 2 位小数"), std::string::npos) << warnings[0];
}

TEST(MapHelperTest, ZeroDivisorsAreRefused) {
  EXPECT_THROW(MapHelper::GetChunkIdByTilePos(1, 1, 0), std::invalid_argument);
  // One zero component is enough to be refused, even when the other is valid.
  EXPECT_THROW(MapHelper::TilePosition2AOIGridPosition({1, 1}, {20, 0}), std::invalid_argument);
  // The smallest int divided by -1 is 2147483648, which does not fit and is undefined for a plain
  // int division. The expected answer wraps back to the smallest int.
  EXPECT_EQ(MapHelper::GetChunkPosByTilePos(std::numeric_limits<int>::min(), 0, -1),
            Vector2Int(std::numeric_limits<int>::min(), 0));
}

}  // namespace
}  // namespace vg::worldmap
