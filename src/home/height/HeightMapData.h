#pragma once
// The home ground's square height map: `resolution` x `resolution` unsigned 16-bit samples on a
// regular lattice over [center.x - radius, center.x + radius] x [center.z - radius, center.z +
// radius], row = z index, column = x index; sample s is s / 65535 x maxHeight.
//
// The samples come from `heightMapBytes` (raw little-endian uint16, row by row, no header). Data
// that cannot describe a complete map (a resolution outside 1 .. kMaxResolution, a radius <= 0,
// a non-finite field, fewer bytes than resolution^2 samples) is refused with an error line: the
// map then holds no samples and every lookup answers 0.

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "engine/scene/DataObject.h"

namespace vg::home {

// The raw byte asset of a height map, written inside the map's payload as a text asset's members
// ({"m_Bytes": "<Base64>"}); null stands for a missing asset.
struct HeightMapBytes {
  engine::Ref<engine::TextAsset> asset;
};
void from_json(const nlohmann::json& json, HeightMapBytes& bytes);

class HeightMapData final : public engine::DataObject {
 public:
  static constexpr int kMaxResolution = 8192;
  static constexpr float INV_65535 = 1.0f / 65535.0f;

  // Authored fields.
  engine::Vector3 center;
  float radius = 0.0f;
  int resolution = 0;
  float maxHeight = 0.0f;
  HeightMapBytes heightMapBytes;

  // Reads heightMapBytes and precomputes the world heights.
  void LoadFromAsset();
  // Fills heightDatas from the bytes; false (logged, no samples kept) when they cannot be read.
  bool loadFromBytes(std::span<const std::uint8_t> bytes);
  void PrecomputeNormalizedData();

  // Nearest lattice point from the precomputed heights; 0 outside the square (edges inside).
  float GetHeightEnhanced(const engine::Vector3& p) const {
    if (!(std::abs(p.x - center.x) <= radius) || !(std::abs(p.z - center.z) <= radius)) return 0.0f;
    return GetHeightOptimized(p);
  }
  // The lookup behind GetHeightEnhanced: no bounds test of its own (0 while there are no heights).
  float GetHeightOptimized(const engine::Vector3& p) const {
    if (normalizedHeights.empty()) return 0.0f;
    const int xi = LatticeIndex(p.x, center.x);
    const int zi = LatticeIndex(p.z, center.z);
    return normalizedHeights[static_cast<std::size_t>(xi + resolution * zi)];
  }
  // Nearest lattice point from the raw samples, the position clamped to the square.
  float GetHeight(const engine::Vector3& p) const;
  // The enhanced height faded linearly to 0 within blendRange of each edge (the two axes'
  // fades multiplied); blendRange <= 0 has no fade band.
  float GetHeightSmooth(const engine::Vector3& p, float blendRange) const;

  bool hasSamples() const { return !heightDatas.empty(); }
  // heightDatas[row, column], row-major.
  std::uint16_t Sample(int row, int column) const {
    return heightDatas[static_cast<std::size_t>(row) * static_cast<std::size_t>(resolution) +
                       static_cast<std::size_t>(column)];
  }
  const std::vector<float>& NormalizedHeights() const { return normalizedHeights; }

 private:
  int LatticeIndex(float coordinate, float centre) const {
    const float u = (coordinate - centre + radius) / (radius + radius);
    return static_cast<int>(std::floor(u * static_cast<float>(resolution - 1)));
  }
  // The authored fields describe a map that can be read (the error line names the first fault).
  bool CheckFields() const;

  std::vector<std::uint16_t> heightDatas;  // resolution x resolution, row-major
  std::vector<float> normalizedHeights;
};

}  // namespace vg::home
