/*
 * Loads a square grid of 16-bit height samples from a text asset and answers height queries for
 * world positions. Loading checks the fields first, then decodes the bytes, then precomputes
 * scaled heights. A refused or missing map leaves the sample list empty, which makes GetHeight
 * answer 0.
 */
#include "home/height/HeightMapData.h"

#include <algorithm>
#include <string>

#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"

namespace vg::home {

void from_json(const nlohmann::json& json, HeightMapBytes& bytes) {
  // Cleared first and assigned only at the end, so a throw along the way leaves no asset rather
  // than a half-read one.
  bytes.asset = nullptr;
  if (json.is_null()) return;
  if (!json.is_object()) throw std::runtime_error("a height map's byte asset is not an object");
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find("TextAsset");
  if (type == nullptr) throw std::runtime_error("the text asset type is not registered");
  engine::Ref<engine::TextAsset> asset = engine::Object::Create<engine::TextAsset>();
  type->ReadFields(*asset, json);
  bytes.asset = asset;
}

bool HeightMapData::CheckFields() const {
  const auto fail = [](const std::string& why) {
    engine::Debug::LogError("[HeightMapData] height map refused: " + why);
    return false;
  };
  if (resolution < 1 || resolution > kMaxResolution) {
    return fail("resolution " + std::to_string(resolution) + " is outside 1 .. " +
                std::to_string(kMaxResolution));
  }
  // Must come before the radius test, since NaN would pass a comparison with 0.
  if (!std::isfinite(radius) || !std::isfinite(maxHeight) || !std::isfinite(center.x) ||
      !std::isfinite(center.y) || !std::isfinite(center.z)) {
    return fail("a field is not a finite number");
  }
  if (radius <= 0.0f) return fail("radius " + std::to_string(radius) + " is not above 0");
  return true;
}

void HeightMapData::LoadFromAsset() {
  heightDatas.clear();
  const engine::TextAsset* asset = heightMapBytes.asset.Get();
  if (asset == nullptr) {
    engine::Debug::LogError("Height map bytes asset is missing!");
  } else {
    loadFromBytes(asset->bytes());
  }
  // Runs after a failed load too, so that heights from an earlier map are dropped.
  PrecomputeNormalizedData();
}

bool HeightMapData::loadFromBytes(std::span<const std::uint8_t> bytes) {
  heightDatas.clear();
  if (!CheckFields()) return false;
  const std::size_t samples = static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution);
  // Surplus bytes are ignored. Resolution 2 needs 4 samples: 7 bytes give 3 and are refused, 9
  // give 4 and pass.
  if (bytes.size() / 2 < samples) {
    engine::Debug::LogError("[HeightMapData] height map refused: " + std::to_string(bytes.size()) +
                            " bytes hold fewer than " + std::to_string(resolution) + " x " +
                            std::to_string(resolution) + " samples");
    return false;
  }
  heightDatas.resize(samples);
  for (std::size_t k = 0; k < samples; ++k) {
    // Low byte first: 0x34, 0x12 becomes 0x1234.
    heightDatas[k] = static_cast<std::uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
  }
  return true;
}

void HeightMapData::PrecomputeNormalizedData() {
  normalizedHeights.clear();
  if (heightDatas.empty()) return;  // nothing to look up: every lookup answers 0
  normalizedHeights.resize(heightDatas.size());
  for (std::size_t k = 0; k < heightDatas.size(); ++k) {
    normalizedHeights[k] = INV_65535 * static_cast<float>(heightDatas[k]) * maxHeight;
  }
}

float HeightMapData::GetHeight(const engine::Vector3& p) const {
  if (heightDatas.empty()) return 0.0f;
  const auto index = [this](float coordinate, float centre) {
    // Maps centre ± radius to 0..1, then rounds down to a sample. With centre 0, radius 10 and
    // resolution 5, coordinate 4 gives 0.7, then 2.8, so index 2. Positions outside take the
    // border sample.
    const float u = std::clamp((coordinate - centre + radius) / (radius + radius), 0.0f, 1.0f);
    return static_cast<int>(std::floor(u * static_cast<float>(resolution - 1)));
  };
  return INV_65535 * static_cast<float>(Sample(index(p.z, center.z), index(p.x, center.x))) * maxHeight;
}

float HeightMapData::GetHeightSmooth(const engine::Vector3& p, float blendRange) const {
  const float h = GetHeightEnhanced(p);
  if (h == 0.0f || !(blendRange > 0.0f)) return h;  // (a refused map has no finite radius)
  // Fades the height to 0 towards the border. With radius 10 and blend range 4, a point 8 off
  // centre in x only has wx 2 and wz 4, so the weight is 8 / 16 = 0.5.
  const float wx = std::clamp(radius - std::abs(p.x - center.x), 0.0f, blendRange);
  const float wz = std::clamp(radius - std::abs(p.z - center.z), 0.0f, blendRange);
  const float w = std::clamp(wx * wz / (blendRange * blendRange), 0.0f, 1.0f);
  return h * w;
}

}  // namespace vg::home
