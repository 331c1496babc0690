#pragma once
// The one global sea that every sea scene shares. The live component is Ocean::Instance(): it is
// claimed when the component is enabled and stays claimed while the component lives, disabled
// or not (a second ocean enabled meanwhile logs an error and switches itself off).
//
// The sea pushes its water settings (or the defaults, while it has none) to the global shader
// state, evaluated at the current time of day; builds the sea waves (a custom list or a seeded
// generation) into a GPU buffer, and the four building waves that floating objects ride; draws
// its mesh for every camera that begins rendering, once per configured offset, snapped to a
// 2.5-unit grid under the point the camera looks at; and, after every frame's update phase, runs
// the floating-object job chain. Colours are pushed only when something changes (Init), never
// per frame.
//
//   Ocean* sea = Ocean::Instance();
//   sea->SetCurrentTime(1.0f);        // night: re-initialises
//   sea->InitWaves(true);             // regenerate the sea waves from the settings

#include <memory>
#include <vector>

#include "engine/jobs/NativeArray.h"
#include "engine/math/Plane.h"
#include "engine/render/ComputeBuffer.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "island/ocean/WaterResources.h"
#include "island/ocean/WaterSettings.h"
#include "island/ocean/WaveTypes.h"

namespace vg::engine {
class Camera;
class ScriptableRenderContext;
}  // namespace vg::engine

namespace vg::island {

class WaterCausticsPass;

class Ocean final : public engine::Behaviour {
 public:
  static constexpr int kMaxGeneratedWaves = 256;
  static constexpr float kGridStep = 2.5f;
  static constexpr int kBuildingWaveCount = 4;

  Ocean();
  ~Ocean() override;

  // The live ocean, or null (a destroyed one counts as absent).
  static Ocean* Instance();
  // The settings made with the constructor defaults, shown while an ocean has none (one per
  // runtime, made on first need).
  static const engine::Ref<WaterSettings>& DefaultSettings();

  // The assigned settings while set and alive, else the defaults: never null.
  WaterSettings& settings() const;
  const engine::Ref<WaterSettings>& assignedSettings() const { return m_Settings; }
  // Nothing for the settings assigned already (both unset counts as the same); otherwise stores
  // them (unset falls back to the defaults) and re-initialises.
  void SetSettings(const engine::Ref<WaterSettings>& settings);

  float currentTime() const { return m_CurrentTime; }
  // Nothing when approximately equal to the stored value; otherwise stores and re-initialises.
  void SetCurrentTime(float time);
  float wavePower() const { return m_WavePower; }
  void SetWavePower(float power);
  float scale() const { return m_Scale; }
  void SetScale(float scale) { m_Scale = scale; }

  engine::Ref<WaterResources> m_WaterResources;
  // Dressing of the sand-table view and of the home base; one is active after a switch.
  engine::Ref<engine::Scenode> ShapanSetting;
  engine::Ref<engine::Scenode> HomeSetting;

  // The sea waves (read by the shader through the buffer) and the building waves (read by the
  // floating-object jobs). Not created until first built; released on disable.
  const engine::NativeArray<Wave>& waves() const { return m_Waves; }
  const engine::NativeArray<BuildWaveBuoyancy>& buildingWaveBuoyancys() const { return m_BuildingWaveBuoyancys; }
  // The GPU copy of the sea waves; it only grows.
  const engine::Ref<engine::ComputeBuffer>& waveBuffer() const { return m_WaveBuffer; }
  const engine::Ref<engine::Material>& waterMaterial() const { return m_matWater; }
  const engine::Plane& plane() const { return m_Plane; }
  WaterCausticsPass* causticsPass() const { return m_CausticsPass.get(); }

  // Pushes every value again and builds what is missing.
  void Init();
  // With false they only build what does not exist yet; with true they rebuild.
  void InitWaves(bool reCreatreWaves);
  void InitBuildingBuoyancyss(bool reCreatreWaves);
  // Prepares the caustics pass and its material from the settings.
  void InitCaustics();

  // A window that previews other water remembers the current settings before changing them;
  // one CloseUI puts them back and hides both dressings.
  void OpenUI();
  void CloseUI();
  void SwitchScene(bool isShapan);
  void SwitchToShapan() { SwitchScene(true); }
  void SwitchToHome() { SwitchScene(false); }

  // Draws the sea for one camera (every offset); the begin-camera-rendering hook.
  void BeginCameraRendering(engine::ScriptableRenderContext& context, engine::Camera& camera);

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void InitColor();
  void InitFoam();
  void RenderSea(engine::Camera& camera, const engine::Vector3& offset);
  void ChooseWaterMaterial();
  void ReleaseArrays();
  bool IsInstance() const;

  // The floating-object registry and its job chain.
  void InitializeFloatingRegistry();
  void RunFloatingChain();
  void CompleteFloatingChain();
  void CleanUpFloatingRegistry();

  engine::Ref<WaterSettings> m_Settings;
  float m_Scale = 1.0f;
  float m_CurrentTime = 0.0f;
  float m_WavePower = 1.0f;
  engine::Plane m_Plane;
  engine::NativeArray<Wave> m_Waves;
  engine::NativeArray<BuildWaveBuoyancy> m_BuildingWaveBuoyancys;
  engine::Ref<engine::ComputeBuffer> m_WaveBuffer;
  engine::Ref<engine::Material> m_matWater;
  std::unique_ptr<WaterCausticsPass> m_CausticsPass;
  engine::Ref<WaterSettings> _settingsByOpenUI;
  bool m_HasSettingsByOpenUI = false;
  bool m_Hooked = false;
};

}  // namespace vg::island
