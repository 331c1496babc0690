#pragma once
// Overrides of the four building-wave parameters, shared by the whole runtime: scripted scenes
// set them (BuildingAmplitude = 0.6) without touching the water settings, and an enabled
// WaterBuildingWave component notices the change at its next update and has the ocean rebuild
// its building waves. RestoreInitialValues lowers every override again.

#include "engine/scene/Behaviour.h"

namespace vg::island {

class WaterBuildingWave final : public engine::Behaviour {
 public:
  // Get the shared value; set stores it and raises that parameter's override.
  static float BuildingAmplitude();
  static void SetBuildingAmplitude(float value);
  static float BuildingDirection();
  static void SetBuildingDirection(float value);
  static float BuildingLength();
  static void SetBuildingLength(float value);
  static float BuildingSteepness();
  static void SetBuildingSteepness(float value);

  // The shared value while its override is raised, else `defaultValue`.
  static float GetEffectiveAmplitude(float defaultValue);
  static float GetEffectiveDirection(float defaultValue);
  static float GetEffectiveLength(float defaultValue);
  static float GetEffectiveSteepness(float defaultValue);

  // Once initial values were recorded (the first enable with an ocean present): lowers every
  // override and puts the recorded values back. Otherwise nothing.
  static void RestoreInitialValues();

  // Has the ocean rebuild its building waves and remembers what they were built from.
  void UpdateSettings();

  float m_buildingAmplitude = 0.3f;
  float m_buildingDirection = 360.0f;
  float m_buildingLength = 100.0f;
  float m_buildingSteepness = 1.0f;
  bool autoUpdate = true;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float _lastAmplitude = 0.3f;
  float _lastDirection = 360.0f;
  float _lastLength = 100.0f;
  float _lastSteepness = 1.0f;
};

}  // namespace vg::island
