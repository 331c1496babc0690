/*
 * Fills wave and curve settings from JSON, writing just the fields whose keys are present, so an
 * absent key leaves the value the caller already had. A wrong overall shape throws
 * std::runtime_error before the target is touched.
 */
#include "island/ocean/WaterSettingsJson.h"

#include <stdexcept>

namespace vg::island {

namespace {
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
  if (j.contains(key)) j.at(key).get_to(out);
}
}  // namespace

void from_json(const nlohmann::json& j, BasicWaves& waves) {
  if (!j.is_object()) throw std::runtime_error("basic waves are not a JSON object");
  Read(j, "count", waves.count);
  Read(j, "amplitude", waves.amplitude);
  Read(j, "direction", waves.direction);
  Read(j, "length", waves.length);
  Read(j, "steepness", waves.steepness);
}

void from_json(const nlohmann::json& j, Wave& wave) {
  if (!j.is_object()) throw std::runtime_error("a wave is not a JSON object");
  Read(j, "amplitude", wave.amplitude);
  Read(j, "direction", wave.direction);
  Read(j, "length", wave.length);
  Read(j, "steepness", wave.steepness);
}

void from_json(const nlohmann::json& j, TimeOfDayFactorCurve& curve) {
  constexpr std::size_t kMaxKeys = 64;
  // A bare array is taken as the key list too; an object without "keys" stands for itself and
  // fails the array check.
  const nlohmann::json& keys = j.is_object() && j.contains("keys") ? j.at("keys") : j;
  if (!keys.is_array()) throw std::runtime_error("a curve's keys are not a JSON array");
  if (keys.size() > kMaxKeys) throw std::runtime_error("a curve has more than 64 keys");
  // Keys read here replace the old ones rather than join them, so the curve starts empty.
  curve.curve = engine::AnimationCurve();
  for (const nlohmann::json& key : keys) {
    engine::Keyframe frame;
    Read(key, "time", frame.time);
    Read(key, "value", frame.value);
    Read(key, "inTangent", frame.inTangent);
    Read(key, "outTangent", frame.outTangent);
    curve.curve.AddKey(frame);
  }
}

}  // namespace vg::island
