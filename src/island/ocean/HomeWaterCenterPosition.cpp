/*
 * Lets several components compete for two global shader values: each Update compares its own
 * priority with a record shared by the runtime, takes the record over unless its priority is
 * lower, and then sends position and scale if they moved far enough. When the holder is disabled,
 * it resets the record.
 */
#include "island/ocean/HomeWaterCenterPosition.h"

#include <cmath>

#include "engine/loop/Runtime.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"

namespace vg::island {

namespace {

struct WaterCentreArbitration final : engine::RuntimeExtension {
  explicit WaterCentreArbitration(engine::Runtime&) {}
  int currentId = -1;
  int currentPriority = -1;
  int total = 0;
  engine::Vector3 oldPos{0.0f, 0.0f, 0.0f};
  // Differs from the default scale of 1 by 3, far above the threshold, so that first scale is
  // sent.
  float oldDistanceScale = -2.0f;
};

WaterCentreArbitration& Arbitration() {
  return engine::Runtime::Current().Extension<WaterCentreArbitration>();
}

}  // namespace

int HomeWaterCenterPosition::CurrentID() { return Arbitration().currentId; }
int HomeWaterCenterPosition::CurrentPriority() { return Arbitration().currentPriority; }

// Ids start at 1, which leaves 0 to mean "no holder" after OnDisable.
void HomeWaterCenterPosition::Start() { _id = ++Arbitration().total; }

void HomeWaterCenterPosition::Update() {
  static const int kPositionId = engine::Shader::PropertyToID("_g_HomeWaterCenterPosition");
  static const int kDistanceScaleId = engine::Shader::PropertyToID("_g_DistanceScale");
  WaterCentreArbitration& a = Arbitration();
  if (priority < a.currentPriority) return;
  a.currentId = _id;
  a.currentPriority = priority;
  _newPos = node()->position();
  // Compares with the last position sent, not with last frame's, so slow drift adds up: steps of
  // 0.02 are sent at the third, at 0.06.
  if (std::fabs(_newPos.x - a.oldPos.x) >= kMinChange || std::fabs(_newPos.z - a.oldPos.z) >= kMinChange) {
    a.oldPos = _newPos;
    engine::Shader::SetGlobalVector(kPositionId, engine::Vector4(_newPos.x, _newPos.y, _newPos.z, 0.0f));
  }
  if (std::fabs(distanceScale - a.oldDistanceScale) >= kMinChange) {
    a.oldDistanceScale = distanceScale;
    engine::Shader::SetGlobalFloat(kDistanceScaleId, distanceScale);
  }
}

void HomeWaterCenterPosition::OnDisable() {
  WaterCentreArbitration& a = Arbitration();
  if (_id == a.currentId) {
    a.currentId = 0;
    a.currentPriority = 0;
  }
}

}  // namespace vg::island
