// The map identifiers' packings and unpackings (MapHelper), 10^6 calls per iteration each, beside
// the same shifts and multiplies without the bounds checks and the wrap-around care. The inputs
// are 1024 valid values drawn once and walked in turn, so that no call folds into a constant.
// Allocations are counted per call (expected 0).
//
//   bench_worldmap_core --benchmark_repetitions=9 --benchmark_enable_random_interleaving

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "support/AllocationCounter.h"
#include "support/RatioMain.h"
#include "worldmap/core/MapHelper.h"

namespace {

using vg::worldmap::MapHelper;

// Each timed function takes one Input and returns one 64-bit number, so a single loop can drive
// packings and unpackings alike. Inputs() builds the shared table, filling the packed members
// through MapHelper itself; Run binds one function at compile time, and Calls walks it over the
// table and sums what it returns. The hand-written unpackers read those same MapHelper-made
// values, so their shifts and divisors must follow MapHelper's layout. The macro at the end
// registers four benchmarks for each packing, and the closing line pairs them by name prefix.
constexpr int kCalls = 1000000;
// Must stay a power of two, because Calls wraps its index with a mask of kInputs - 1.
constexpr int kInputs = 1024;

// Inputs() fills this by position, ten drawn values and then eight zeros, so reordering or adding
// members means changing that list too. The ranges keep the unchecked forms within their fields:
// 2000 fits 11 bits, 999 fits 10, 9 fits 4 and 63 fits 6. The largest decimal value, 2000200099,
// still fits an int.
struct Input {
  int x, y, a, b;        // a tile (0..2000) and two small values (0..9)
  int sub, asset;        // a sub-region (0..999) and an asset id (0..63)
  float fx, fy, fz, fs;  // positions in -1000..1000, a scale rate in -10..10
  int tileId, withOffset, withSize, tileParam, subPacked, assetPacked;
  std::uint64_t threeFloats, positionScale;
};

const std::array<Input, kInputs>& Inputs() {
  // Built once, on the first call, and shared by every benchmark. The fixed seed gives both sides
  // of a pair the same values, run after run.
  static const std::array<Input, kInputs> inputs = [] {
    std::array<Input, kInputs> made{};
    std::mt19937 random(7);
    auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto real = [&](float limit) { return std::uniform_real_distribution<float>(-limit, limit)(random); };
    for (Input& in : made) {
      in = {integer(0, 2000), integer(0, 2000), integer(0, 9), integer(0, 9), integer(0, 999), integer(0, 63),
            real(1000), real(1000), real(1000), real(10), 0, 0, 0, 0, 0, 0, 0, 0};
      in.tileId = MapHelper::BuildTileId(in.x, in.y);
      in.withOffset = MapHelper::BuildTileIdWithLBOffset(in.x, in.y, in.a, in.b);
      in.withSize = MapHelper::BuildTileIdWithSize({in.x, in.y}, {in.a, in.b});
      // The third part gets two digits here, 0..99, while the timed packing passes in.a alone.
      in.tileParam = MapHelper::BuildTileParam(in.x, in.sub, in.a * 10 + in.b);
      in.subPacked = MapHelper::PackTilePosAndSubRegoinId(in.x, in.y, in.sub);
      in.assetPacked = MapHelper::PackPositionSizeAssetId(in.x, in.y, in.a, in.asset);
      in.threeFloats = MapHelper::Pack3Float2Long(in.fx, in.fy, in.fz);
      in.positionScale = MapHelper::PackPositionAndScaleRate2Long(in.fx, in.fy, in.fz, in.fs);
    }
    return made;
  }();
  return inputs;
}

// kCalls calls of `call` over the inputs, their results folded into one value.
template <class Call>
void Calls(benchmark::State& state, Call call) {
  // Fetched before the count and the timed loop, so building the table is charged to neither.
  const std::array<Input, kInputs>& inputs = Inputs();
  std::uint64_t sum = 0;
  const long long before = vg::bench::Allocations();
  for (auto _ : state) {
    // The mask acts as a modulo: 1000000 calls make 976 full rounds of 1024 and then 576 more, and
    // each iteration starts again at input 0. The sum may wrap, which is well defined for unsigned
    // values.
    for (int i = 0; i < kCalls; ++i) sum += call(inputs[static_cast<std::size_t>(i & (kInputs - 1))]);
    // Without a visible use of the sum the compiler could drop the calls.
    benchmark::DoNotOptimize(sum);
  }
  const long long allocations = vg::bench::Allocations() - before;
  state.SetItemsProcessed(state.iterations() * kCalls);
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * static_cast<long long>(kCalls));
}

// Going through 32 bits zero-extends a negative int: -1 becomes 4294967295, not a value with all
// 64 bits set.
std::uint64_t Bits(int v) { return static_cast<std::uint32_t>(v); }
// Scaling by 1024 keeps part of the fraction, so 1.5 gives 1536. The signed step is needed because
// converting a negative float straight to an unsigned type is undefined.
std::uint64_t Bits(float v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(v * 1024.0f)); }

// The unchecked forms: plain int arithmetic (valid inputs never overflow), std::nearbyint for the
// rounding to even.
std::uint64_t Field(float v) { return static_cast<std::uint64_t>(std::nearbyint(static_cast<double>(v * 100.0f)) + 100000) & 0x3FFFF; }
// Reverses Field: 12.34 is stored as 1234 + 100000 = 101234 and comes back as 12.34. The offset
// keeps stored values non-negative, -1000 giving 0 and 1000 giving 200000, which is below the
// 18-bit limit of 262144.
float Unfield(std::uint64_t packed, int shift) {
  return static_cast<float>(static_cast<std::int64_t>((packed >> shift) & 0x3FFFF) - 100000) / 100.0f;
}

// ---- Packings ----

std::uint64_t PackTileId(const Input& in) { return Bits(MapHelper::BuildTileId(in.x, in.y)); }
std::uint64_t PackTileIdRef(const Input& in) { return Bits(in.x * 10000 + in.y); }
std::uint64_t PackWithOffset(const Input& in) { return Bits(MapHelper::BuildTileIdWithLBOffset(in.x, in.y, in.a, in.b)); }
// For x = 12, y = 34, a = 5, b = 6 this gives 120034 * 100 + 56 = 12003456.
std::uint64_t PackWithOffsetRef(const Input& in) { return Bits((in.x * 10000 + in.y) * 100 + in.a * 10 + in.b); }
std::uint64_t PackWithSize(const Input& in) { return Bits(MapHelper::BuildTileIdWithSize({in.x, in.y}, {in.a, in.b})); }
std::uint64_t PackWithSizeRef(const Input& in) { return Bits((in.x * 10000 + in.y) * 100 + in.a * 10 + in.b); }
std::uint64_t PackTileParam(const Input& in) { return Bits(MapHelper::BuildTileParam(in.x, in.sub, in.a)); }
std::uint64_t PackTileParamRef(const Input& in) { return Bits(in.x * 100000 + in.sub * 100 + in.a); }
std::uint64_t PackSubRegion(const Input& in) { return Bits(MapHelper::PackTilePosAndSubRegoinId(in.x, in.y, in.sub)); }
// From x = 1024 on, the shift reaches the sign bit and the packed int is negative.
std::uint64_t PackSubRegionRef(const Input& in) { return Bits(in.x << 21 | in.y << 10 | in.sub); }
std::uint64_t PackAsset(const Input& in) { return Bits(MapHelper::PackPositionSizeAssetId(in.x, in.y, in.a, in.asset)); }
// The size and asset id share the low 10 bits, four and six of them.
std::uint64_t PackAssetRef(const Input& in) { return Bits(in.x << 21 | in.y << 10 | in.a << 6 | in.asset); }
std::uint64_t PackThreeFloats(const Input& in) { return MapHelper::Pack3Float2Long(in.fx, in.fy, in.fz); }
std::uint64_t PackThreeFloatsRef(const Input& in) { return Field(in.fx) << 36 | Field(in.fy) << 18 | Field(in.fz); }
std::uint64_t PackPositionScale(const Input& in) {
  return MapHelper::PackPositionAndScaleRate2Long(in.fx, in.fy, in.fz, in.fs);
}
std::uint64_t PackPositionScaleRef(const Input& in) {
  const auto scale = static_cast<std::uint64_t>(std::nearbyint(static_cast<double>(in.fs * 10.0f)) + 100) & 0x3FF;
  // Three 18-bit fields and 10 bits of scale fill all 64 bits, so no field can grow. A scale of
  // -10..10 is stored as 0..200.
  return Field(in.fx) << 46 | Field(in.fy) << 28 | Field(in.fz) << 10 | scale;
}

// ---- Unpackings ----

std::uint64_t UnpackTileId(const Input& in) {
  int x = 0, y = 0;
  MapHelper::ExplainTileId2Int(in.tileId, x, y);
  // Adding up the outputs makes each of them count, so no part of the unpacking can be optimised
  // away.
  return Bits(x) + Bits(y);
}
std::uint64_t UnpackTileIdRef(const Input& in) { return Bits(in.tileId / 10000) + Bits(in.tileId % 10000); }
std::uint64_t UnpackWithOffset(const Input& in) {
  int x = 0, y = 0;
  MapHelper::ExplainTileIdWithLBOffset2LBTilePosition(in.withOffset, x, y);
  return Bits(x) + Bits(y);
}
std::uint64_t UnpackWithOffsetRef(const Input& in) {
  const int tile = in.withOffset / 100, digits = in.withOffset % 100;
  // The two digits are subtracted from the tile: 12003456 gives 12 - 5 = 7 and 34 - 6 = 28. Near
  // the map's edge the result can be negative, as with x = 3 and a = 9.
  return Bits(tile / 10000 - digits / 10) + Bits(tile % 10000 - digits % 10);
}
std::uint64_t UnpackWithSize(const Input& in) {
  vg::engine::Vector2Int lb, size;
  MapHelper::UnpackTileIdWithSize(in.withSize, lb, size);
  return Bits(lb.x) + Bits(lb.y) + Bits(size.x) + Bits(size.y);
}
std::uint64_t UnpackWithSizeRef(const Input& in) {
  const int v = in.withSize, x = v / 1000000;
  // For 12003456, x is 12, y is 120034 - 120000 = 34, and the last two digits give 5 and 6.
  return Bits(x) + Bits(v / 100 - x * 10000) + Bits(v / 10 - v / 100 * 10) + Bits(v % 10);
}
std::uint64_t UnpackTileParam(const Input& in) {
  int land = 0, type = 0, level = 0;
  MapHelper::ExplainTileParam(in.tileParam, land, type, level);
  return Bits(land) + Bits(type) + Bits(level);
}
std::uint64_t UnpackTileParamRef(const Input& in) {
  const int v = in.tileParam;
  // A value up to 100 is not split but counts as all three parts, so 42 returns 126. Above that,
  // 1234506 splits into 12, 345 and 6.
  if (v <= 100) return Bits(v) * 3;
  return Bits(v / 100000) + Bits(v % 100000 / 100) + Bits(v % 100);
}
std::uint64_t UnpackSubRegion(const Input& in) {
  int x = 0, y = 0, sub = 0;
  MapHelper::UnpackTilePosAndSubRegionId(in.subPacked, x, y, sub);
  return Bits(x) + Bits(y) + Bits(sub);
}
std::uint64_t UnpackSubRegionRef(const Input& in) {
  // Unsigned, so the right shift brings in zeros; as a signed int, x = 2000 would come back as
  // -48.
  const auto v = static_cast<std::uint32_t>(in.subPacked);
  return (v >> 21) + (v >> 10 & 0x7FF) + (v & 0x3FF);
}
std::uint64_t UnpackAsset(const Input& in) {
  int x = 0, y = 0, size = 0, asset = 0;
  MapHelper::UnpackPositionSizeAssetId(in.assetPacked, x, y, size, asset);
  return Bits(x) + Bits(y) + Bits(size) + Bits(asset);
}
std::uint64_t UnpackAssetRef(const Input& in) {
  const auto v = static_cast<std::uint32_t>(in.assetPacked);
  return (v >> 21) + (v >> 10 & 0x7FF) + (v >> 6 & 0xF) + (v & 0x3F);
}
std::uint64_t UnpackThreeFloats(const Input& in) {
  float x = 0, y = 0, z = 0;
  MapHelper::UnpackLong2Float3(in.threeFloats, x, y, z);
  return Bits(x) + Bits(y) + Bits(z);
}
std::uint64_t UnpackThreeFloatsRef(const Input& in) {
  return Bits(Unfield(in.threeFloats, 36)) + Bits(Unfield(in.threeFloats, 18)) + Bits(Unfield(in.threeFloats, 0));
}
std::uint64_t UnpackPositionScale(const Input& in) {
  float x = 0, y = 0, z = 0, s = 0;
  MapHelper::UnpackPositionAndScaleRate2Float3(in.positionScale, x, y, z, s);
  return Bits(x) + Bits(y) + Bits(z) + Bits(s);
}
std::uint64_t UnpackPositionScaleRef(const Input& in) {
  const std::uint64_t v = in.positionScale;
  // Undoes the scale's offset of 100 and factor of 10: a stored 125 is 2.5.
  const float s = static_cast<float>(static_cast<std::int64_t>(v & 0x3FF) - 100) / 10.0f;
  return Bits(Unfield(v, 46)) + Bits(Unfield(v, 28)) + Bits(Unfield(v, 10)) + Bits(s);
}

// Taking the function as a template argument gives each one its own void(State&) instantiation,
// which is what BENCHMARK registers, and lets the compiler see the callee.
template <std::uint64_t (*Fn)(const Input&)>
void Run(benchmark::State& state) {
  Calls(state, Fn);
}

// One line per packing: ours and the unchecked form, both ways.
#define VG_MAP_PACKING(Kind)                                         \
  BENCHMARK(Run<&Pack##Kind>)->Name("BM_Pack/" #Kind);               \
  BENCHMARK(Run<&Pack##Kind##Ref>)->Name("BM_PackUnchecked/" #Kind); \
  BENCHMARK(Run<&Unpack##Kind>)->Name("BM_Unpack/" #Kind);           \
  BENCHMARK(Run<&Unpack##Kind##Ref>)->Name("BM_UnpackUnchecked/" #Kind)

// The name is pasted into four identifiers, so a new packing needs Pack, Pack...Ref, Unpack and
// Unpack...Ref functions spelled with exactly that word.
VG_MAP_PACKING(TileId);
VG_MAP_PACKING(WithOffset);
VG_MAP_PACKING(WithSize);
VG_MAP_PACKING(TileParam);
VG_MAP_PACKING(SubRegion);
VG_MAP_PACKING(Asset);
VG_MAP_PACKING(ThreeFloats);
VG_MAP_PACKING(PositionScale);

}  // namespace

// These are the parts before the slash in the names the macro gives, shared by all eight packings;
// a rename there has to be repeated here.
VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_Pack", "BM_PackUnchecked"}, {"BM_Unpack", "BM_UnpackUnchecked"})
