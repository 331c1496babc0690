/*
 * Keeps four building-wave numbers in one runtime-wide store and lets enabled components react to
 * changes by polling. OnEnable loads the store from the ocean's settings, the static setters write
 * to it, and Update compares it with what the component last built from and calls UpdateSettings
 * on a difference. The setters alone rebuild nothing, so a change needs an enabled component with
 * autoUpdate on, or a direct UpdateSettings call.
 */
#include "island/ocean/WaterBuildingWave.h"

#include "engine/loop/Runtime.h"
#include "engine/math/Mathf.h"
#include "island/ocean/Ocean.h"

namespace vg::island {

namespace {

// One building-wave parameter: the shared value, its override flag and its recorded initial value.
struct Parameter {
  float value = 0.0f;
  bool overridden = false;
  float initial = 0.0f;
};

// The overrides are shared by every component of the runtime and outlive scenes.
struct BuildingWaveOverrides final : engine::RuntimeExtension {
  explicit BuildingWaveOverrides(engine::Runtime&) {}
  Parameter amplitude{0.3f};
  Parameter direction{360.0f};
  Parameter length{100.0f};
  Parameter steepness{1.0f};
  bool hasInitialized = false;
};

BuildingWaveOverrides& Overrides() {
  return engine::Runtime::Current().Extension<BuildingWaveOverrides>();
}

void Override(Parameter BuildingWaveOverrides::*which, float value) {
  Parameter& p = Overrides().*which;
  p.value = value;
  p.overridden = true;
}

// After SetBuildingAmplitude(0.6), a caller passing 0.3 as the amplitude default gets 0.6; a
// parameter whose flag is down still returns the caller's default.
float Effective(Parameter BuildingWaveOverrides::*which, float defaultValue) {
  const Parameter& p = Overrides().*which;
  return p.overridden ? p.value : defaultValue;
}

bool Differ(float a, float b) { return !engine::Mathf::Approximately(a, b); }

}  // namespace

float WaterBuildingWave::BuildingAmplitude() { return Overrides().amplitude.value; }
void WaterBuildingWave::SetBuildingAmplitude(float value) { Override(&BuildingWaveOverrides::amplitude, value); }
float WaterBuildingWave::BuildingDirection() { return Overrides().direction.value; }
void WaterBuildingWave::SetBuildingDirection(float value) { Override(&BuildingWaveOverrides::direction, value); }
float WaterBuildingWave::BuildingLength() { return Overrides().length.value; }
void WaterBuildingWave::SetBuildingLength(float value) { Override(&BuildingWaveOverrides::length, value); }
float WaterBuildingWave::BuildingSteepness() { return Overrides().steepness.value; }
void WaterBuildingWave::SetBuildingSteepness(float value) { Override(&BuildingWaveOverrides::steepness, value); }

float WaterBuildingWave::GetEffectiveAmplitude(float d) { return Effective(&BuildingWaveOverrides::amplitude, d); }
float WaterBuildingWave::GetEffectiveDirection(float d) { return Effective(&BuildingWaveOverrides::direction, d); }
float WaterBuildingWave::GetEffectiveLength(float d) { return Effective(&BuildingWaveOverrides::length, d); }
float WaterBuildingWave::GetEffectiveSteepness(float d) { return Effective(&BuildingWaveOverrides::steepness, d); }

void WaterBuildingWave::RestoreInitialValues() {
  BuildingWaveOverrides& o = Overrides();
  // Until an enable has recorded them, the initial values are still 0, and restoring would flatten
  // all four parameters to 0.
  if (!o.hasInitialized) return;
  for (Parameter* p : {&o.amplitude, &o.direction, &o.length, &o.steepness}) {
    p->overridden = false;
    p->value = p->initial;
  }
}

void WaterBuildingWave::OnEnable() {
  Ocean* ocean = Ocean::Instance();
  if (ocean == nullptr) return;
  BuildingWaveOverrides& o = Overrides();
  const WaterSettings& s = ocean->settings();
  // Written straight to value rather than through Override, so taking over the settings' numbers
  // raises no override flag.
  o.amplitude.value = s.buildingAmplitude;
  o.direction.value = s.buildingDirection;
  o.length.value = s.buildingLength;
  o.steepness.value = s.buildingSteepness;
  // Recorded once per runtime: a later enable, perhaps with other settings, leaves the first
  // values as the ones to restore.
  if (!o.hasInitialized) {
    for (Parameter* p : {&o.amplitude, &o.direction, &o.length, &o.steepness}) p->initial = p->value;
    o.hasInitialized = true;
  }
  m_buildingAmplitude = _lastAmplitude = o.amplitude.value;
  m_buildingDirection = _lastDirection = o.direction.value;
  m_buildingLength = _lastLength = o.length.value;
  m_buildingSteepness = _lastSteepness = o.steepness.value;
}

void WaterBuildingWave::Update() {
  if (!autoUpdate) return;
  const BuildingWaveOverrides& o = Overrides();
  // The copy goes one way: a different number written into one of these public fields is replaced
  // by the shared one at the next update, not applied.
  if (Differ(m_buildingAmplitude, o.amplitude.value) || Differ(m_buildingDirection, o.direction.value) ||
      Differ(m_buildingLength, o.length.value) || Differ(m_buildingSteepness, o.steepness.value)) {
    m_buildingAmplitude = o.amplitude.value;
    m_buildingDirection = o.direction.value;
    m_buildingLength = o.length.value;
    m_buildingSteepness = o.steepness.value;
  }
  // Going from 0.3 to 0.6 differs once: the rebuild sets _lastAmplitude to 0.6, and later updates
  // stay quiet until a shared value moves again.
  if (Differ(_lastAmplitude, o.amplitude.value) || Differ(_lastDirection, o.direction.value) ||
      Differ(_lastLength, o.length.value) || Differ(_lastSteepness, o.steepness.value)) {
    UpdateSettings();
  }
}

void WaterBuildingWave::UpdateSettings() {
  Ocean* ocean = Ocean::Instance();
  // Returning before the _last values are stored keeps the difference alive, so Update tries again
  // on later frames until an ocean exists.
  if (ocean == nullptr) return;
  ocean->InitBuildingBuoyancyss(true);
  const BuildingWaveOverrides& o = Overrides();
  _lastAmplitude = o.amplitude.value;
  _lastDirection = o.direction.value;
  _lastLength = o.length.value;
  _lastSteepness = o.steepness.value;
}

}  // namespace vg::island
