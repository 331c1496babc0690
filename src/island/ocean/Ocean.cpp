/*
 * Draws the sea and drives the floating objects for the one live ocean of a runtime. Init sends
 * the settings, evaluated at m_CurrentTime, to global shader values, builds the wave arrays and
 * prepares the water and caustics materials; it runs on enable and from the setters. After that
 * two paths run: LateUpdate starts the floating job chain, and a camera callback draws the water
 * mesh where each camera looks. The instance kept in the runtime state decides which ocean may do
 * this. The jobs read the building-wave array, so the chain has to be completed before that array
 * is disposed.
 */
#include "island/ocean/Ocean.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "core/log/GLog.h"
#include "engine/loop/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/math/Ray.h"
#include "engine/render/AdditionalCameraData.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "island/ocean/WaterBuildingWave.h"
#include "island/ocean/WaterCausticsPass.h"

namespace vg::island {

namespace {

using engine::Color;
using engine::Shader;
using engine::Vector3;
using engine::Vector4;

// The ocean's per-runtime state: the live instance and the default settings.
struct OceanRuntimeState final : engine::RuntimeExtension {
  explicit OceanRuntimeState(engine::Runtime&) {}
  engine::Ref<Ocean> instance;
  engine::Ref<WaterSettings> defaultSettings;
};

OceanRuntimeState& State() { return engine::Runtime::Current().Extension<OceanRuntimeState>(); }

// The shader contract: one id per global value, resolved once.
struct OceanIds {
// #name turns the member's name into the property string, so renaming a member also changes the
// shader property it addresses.
#define VG_OCEAN_ID(name) const int name = Shader::PropertyToID(#name);
  VG_OCEAN_ID(_SurfaceMap)
  VG_OCEAN_ID(_CubemapTexture)
  VG_OCEAN_ID(_CubemapNightTexture)
  VG_OCEAN_ID(_ReflectionParams)
  VG_OCEAN_ID(_ReflectionParams2)
  VG_OCEAN_ID(_G_Buildings2DReflectionIntensity)
  VG_OCEAN_ID(_DetailMap)
  VG_OCEAN_ID(_DetailParams)
  VG_OCEAN_ID(_ShallowColor)
  VG_OCEAN_ID(_DeepColor)
  VG_OCEAN_ID(_WaterMaxDepth)
  VG_OCEAN_ID(_AbsorptionColor)
  VG_OCEAN_ID(_ScatteringColor)
  VG_OCEAN_ID(_SpecColor)
  VG_OCEAN_ID(_SkyColor)
  VG_OCEAN_ID(_G_LastOffsetAlpha)
  VG_OCEAN_ID(_g_DarkOuter)
  VG_OCEAN_ID(_WaveScaleIntensity)
  VG_OCEAN_ID(_SpecScaleIntensity)
  VG_OCEAN_ID(_WaterIntensityParams2)
  VG_OCEAN_ID(_specSize)
  VG_OCEAN_ID(_lightOffsetDir)
  VG_OCEAN_ID(_viewOffsetDir)
  VG_OCEAN_ID(_LightCol)
  VG_OCEAN_ID(_BakedGI)
  VG_OCEAN_ID(_SepcLightDir)
  VG_OCEAN_ID(_SpecViewOffset)
  VG_OCEAN_ID(_RampMap)
  VG_OCEAN_ID(_UnderwaterCol)
  VG_OCEAN_ID(_FadeWaterBeg)
  VG_OCEAN_ID(_FadeWaterEnd)
  VG_OCEAN_ID(_RampBeg)
  VG_OCEAN_ID(_RampEnd)
  VG_OCEAN_ID(_RampInt1)
  VG_OCEAN_ID(_RampInt2)
  VG_OCEAN_ID(_RampInt3)
  VG_OCEAN_ID(_RampRate)
  VG_OCEAN_ID(_screenFadeX1Int)
  VG_OCEAN_ID(_screenFadeX2Int)
  VG_OCEAN_ID(_screenFadeY1Int)
  VG_OCEAN_ID(_screenFadeY2Int)
  VG_OCEAN_ID(_screenFadePow)
  VG_OCEAN_ID(_screenFadeInt)
  VG_OCEAN_ID(_FoamMap)
  VG_OCEAN_ID(_FoamMapTiling3d)
  VG_OCEAN_ID(_FoamColor3d)
  VG_OCEAN_ID(_FoamParams3d)
  VG_OCEAN_ID(_FoamMapTiling)
  VG_OCEAN_ID(_FoamColor)
  VG_OCEAN_ID(_FoamParams)
  VG_OCEAN_ID(_WaveCount)
  VG_OCEAN_ID(_WaveDataBuffer)
  VG_OCEAN_ID(_Stencil)
  VG_OCEAN_ID(_StencilComp)
  VG_OCEAN_ID(_StencilOp)
#undef VG_OCEAN_ID
};

const OceanIds& Ids() {
  static const OceanIds ids;  // property ids are process-wide and immutable
  return ids;
}

template <class T>
engine::Ref<T> Either(const engine::Ref<T>& preferred, const engine::Ref<T>& fallback) {
  return preferred ? preferred : fallback;
}

// Wave i of n draws from seed `seed` + i; the caller saves and restores the global generator.
template <class Record, class Make>
void GenerateSeeded(engine::NativeArray<Record>& out, int count, int seed, Make make) {
  // The assignment drops whatever array `out` held, and persistent memory stays allocated until
  // Dispose, so callers dispose the old array first.
  out = engine::NativeArray<Record>(count, engine::Allocator::Persistent);
  engine::Random::InitState(seed);
  for (int i = 0; i < count; ++i) {
    out[i] = make(i);
    // Reseeding after each wave keeps the waves independent: however many numbers make(i) takes,
    // the next wave starts from its own seed. With seed 7, waves 0, 1 and 2 start from 7, 8 and 9.
    engine::Random::InitState(seed + i + 1);
  }
}

}  // namespace

Ocean::Ocean() = default;
// Defined where WaterCausticsPass is a complete type, which destroying the unique_ptr to it needs.
Ocean::~Ocean() = default;

Ocean* Ocean::Instance() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  // Both lookups may give null, so a call without a runtime, or before an ocean was enabled,
  // returns null. State() has no such way out: it needs a current runtime.
  if (runtime == nullptr) return nullptr;
  OceanRuntimeState* state = runtime->FindExtension<OceanRuntimeState>();
  return state != nullptr ? state->instance.Get() : nullptr;
}

const engine::Ref<WaterSettings>& Ocean::DefaultSettings() {
  engine::Ref<WaterSettings>& defaults = State().defaultSettings;
  if (!defaults) {
    defaults = engine::Object::Create<WaterSettings>();
    defaults->SetName("DefaultWaterSettings");
    // The flags keep the object through a clean-up of unused assets and out of saved scenes.
    defaults->SetHideFlags(engine::HideFlags::DontUnloadUnusedAsset | engine::HideFlags::DontSave);
  }
  return defaults;
}

WaterSettings& Ocean::settings() const {
  // Callers need no null test. Without assigned settings they get the default object, which all
  // such oceans of the runtime share, so a write through this reference reaches each of them.
  if (WaterSettings* assigned = m_Settings.Get()) return *assigned;
  return *DefaultSettings();
}

bool Ocean::IsInstance() const { return Instance() == this; }

void Ocean::SetSettings(const engine::Ref<WaterSettings>& settings) {
  // Identity, not liveness: a destroyed asset is still "the same asset".
  if (settings.GetInstanceID() == m_Settings.GetInstanceID()) return;
  m_Settings = settings;
  Init();
}

void Ocean::SetCurrentTime(float time) {
  // Init evaluates the curves and sets the globals again, so a time equal within float tolerance
  // is dropped before that work.
  if (engine::Mathf::Approximately(time, m_CurrentTime)) return;
  m_CurrentTime = time;
  Init();
}

void Ocean::SetWavePower(float power) {
  if (engine::Mathf::Approximately(power, m_WavePower)) return;
  m_WavePower = power;
  Init();
}

// ---- lifecycle ----

void Ocean::Awake() { ChooseWaterMaterial(); }

void Ocean::OnEnable() {
  OceanRuntimeState& state = State();
  Ocean* live = state.instance.Get();
  // The first ocean wins and a later one switches itself off. Enabling the same ocean again
  // passes, because `live` is then this object.
  if (live != nullptr && live != this) {
    core::GLog::Error("Multiple ocean components is not allowed to exist in the same time.");
    SetEnabled(false);
  } else {
    state.instance = engine::Ref<Ocean>(this);
  }
  // The refused ocean stops here, before it could hook the camera event or start the floating
  // registry a second time.
  if (!IsInstance()) return;
  // A level plane through the node; RenderSea intersects the view ray with it to find where the
  // camera looks at the water.
  m_Plane = engine::Plane(Vector3(0.0f, 1.0f, 0.0f), node()->position());
  // A second hook would draw the sea twice for each camera, so the flag pairs one Add with one
  // Remove.
  if (!m_Hooked) {
    engine::RenderPipelineManager::beginCameraRendering().Add(
        engine::Delegate<void(engine::ScriptableRenderContext&, engine::Camera&)>::Bind(
            *this, &Ocean::BeginCameraRendering));
    m_Hooked = true;
  }
  InitializeFloatingRegistry();
  Init();
}

void Ocean::LateUpdate() {
  if (IsInstance()) RunFloatingChain();
}

void Ocean::OnDisable() {
  // A refused ocean holds none of this. Without the return, its disabling would clean up the
  // floating registry that the live ocean is using.
  if (!IsInstance()) return;
  if (m_Hooked) {
    // The delegate is bound afresh for Remove, so it has to name the same object and method as the
    // one passed to Add.
    engine::RenderPipelineManager::beginCameraRendering().Remove(
        engine::Delegate<void(engine::ScriptableRenderContext&, engine::Camera&)>::Bind(
            *this, &Ocean::BeginCameraRendering));
    m_Hooked = false;
  }
  if (m_WaveBuffer) m_WaveBuffer->Release();
  m_WaveBuffer = nullptr;
  CleanUpFloatingRegistry();
  ReleaseArrays();
}

void Ocean::OnDestroy() { ReleaseArrays(); }

void Ocean::ReleaseArrays() {
  // Jobs may still be reading the building waves, so the chain ends before anything is disposed.
  // The isCreated tests allow a second call, as when OnDestroy follows OnDisable.
  CompleteFloatingChain();
  if (m_Waves.isCreated()) m_Waves.Dispose();
  if (m_BuildingWaveBuoyancys.isCreated()) m_BuildingWaveBuoyancys.Dispose();
}

void Ocean::ChooseWaterMaterial() {
  const WaterSettings& s = settings();
  m_matWater = s.overrideWaterMaterial;
  // The result may still be null, with neither an override nor resources; Init then skips the
  // stencil values and RenderSea draws nothing.
  if (!m_matWater && m_WaterResources) m_matWater = m_WaterResources->defaultWaterMaterial;
}

// ---- initialisation ----

void Ocean::Init() {
  // Only assigned settings set the scale; with the defaults in use, m_Scale keeps its value.
  if (m_Settings) m_Scale = m_Settings->Scale;
  InitColor();
  InitWaves(false);
  InitBuildingBuoyancyss(false);
  InitFoam();
  // Chosen again because the settings may have changed, and before the stencil values, which are
  // set on the material itself and not as globals.
  ChooseWaterMaterial();
  if (m_matWater) {
    const WaterSettings& s = settings();
    m_matWater->SetInt(Ids()._Stencil, s.Stencil_ID);
    m_matWater->SetInt(Ids()._StencilComp, static_cast<int>(s.StencilComp));
    m_matWater->SetInt(Ids()._StencilOp, static_cast<int>(s.StencilOp));
    if (s.overrideWaterShader) m_matWater->SetShader(s.overrideWaterShader);
  }
  InitCaustics();
}

void Ocean::InitColor() {
  const WaterSettings& s = settings();
  const OceanIds& id = Ids();
  // The time is the position at which curves and gradients are read. Settings without Evaluate are
  // the same at all times.
  const float t = m_CurrentTime;
  const engine::Ref<engine::Texture> defaultSurface =
      m_WaterResources ? m_WaterResources->defaultSurfaceMap : nullptr;
  Shader::SetGlobalTexture(id._SurfaceMap, Either(s.overrideSurfaceMap, defaultSurface));
  Shader::SetGlobalTexture(id._CubemapTexture, s.reflectionMap);
  Shader::SetGlobalTexture(id._CubemapNightTexture, s.reflectionMapNight);
  // x and w are the two ends of reflectionOffset, read at 0 and 1 whatever the time; y and z
  // follow t. The strength in y is a product, so either curve at 0 turns it off, and 0.8 with 0.5
  // gives 0.4.
  Shader::SetGlobalVector(
      id._ReflectionParams,
      Vector4(s.reflectionOffset.Evaluate(0.0f),
              s.reflectionIntensity.Evaluate(t) * s.curveReflectionIntensity.Evaluate(t),
              s.reflectionPower.Evaluate(t), s.reflectionOffset.Evaluate(1.0f)));
  Shader::SetGlobalVector(id._ReflectionParams2,
                          Vector4(s.reflectionViewOffsetX.Evaluate(t), s.reflectionViewOffsetY.Evaluate(t),
                                  s.reflectionViewOffsetZ.Evaluate(t),
                                  s.reflectionNormalIntensity.Evaluate(t)));
  // Sent less 1: a setting of 1 reaches the shader as 0, and 0.25 as -0.75.
  Shader::SetGlobalFloat(id._G_Buildings2DReflectionIntensity,
                         s.buildings2DReflectionIntensity.Evaluate(t) - 1.0f);
  Shader::SetGlobalTexture(id._DetailMap, s.detailMap);
  Shader::SetGlobalVector(id._DetailParams, Vector4(s.detailTiling.x, s.detailTiling.y, s.detailAlpha, 0.0f));
  Shader::SetGlobalColor(id._ShallowColor, s.shallowColor.Evaluate(t));
  Shader::SetGlobalColor(id._DeepColor, s.deepColor.Evaluate(t));
  Shader::SetGlobalFloat(id._WaterMaxDepth, s.maxVisibility.Evaluate(t));
  Shader::SetGlobalColor(id._AbsorptionColor, s.absorptionColor.Evaluate(t));
  Shader::SetGlobalColor(id._ScatteringColor, s.scatteringColor.Evaluate(t));
  Shader::SetGlobalColor(id._SpecColor, s.specColor.Evaluate(t));
  Shader::SetGlobalColor(id._SkyColor, s.skyColor.Evaluate(t));
  Shader::SetGlobalFloat(id._G_LastOffsetAlpha, s.lastOffsetAlpha);
  Shader::SetGlobalFloat(id._g_DarkOuter, s.darkOuter);
  // Several scalars share one vector, so the order of components is part of the shader contract:
  // here scale in x and y, intensity in z, speed in w. The next call packs its values the same
  // way.
  Shader::SetGlobalVector(id._WaveScaleIntensity,
                          Vector4(s.waveScale.x, s.waveScale.y, s.waveIntensity, s.waveSpeed));
  Shader::SetGlobalVector(id._SpecScaleIntensity,
                          Vector4(s.SpecScale.x, s.SpecScale.y, s.specIntensity, s.SpecSpeed));
  Shader::SetGlobalVector(id._WaterIntensityParams2,
                          Vector4(s.SpecIntensity2, s.NormalWSIntensity1, s.NormalWSIntensity2, 0.0f));
  Shader::SetGlobalVector(id._specSize, Vector4(s.waveSpecSize, s.waveSpecSize2, s.RefSpecSize, 0.0f));
  Shader::SetGlobalVector(id._lightOffsetDir,
                          Vector4(s.LightDirOffsetX, s.LightDirOffsetY, s.LightDirOffsetZ, 0.0f));
  Shader::SetGlobalVector(id._viewOffsetDir,
                          Vector4(s.ViewOffsetDirX, s.ViewOffsetDirY, s.ViewOffsetDirZ, 0.0f));
  Shader::SetGlobalColor(id._LightCol, s.LightCol.Evaluate(t));
  Shader::SetGlobalColor(id._BakedGI, s.BakedGI.Evaluate(t));
  Shader::SetGlobalVector(id._SepcLightDir, Vector4(s.SepcLightDirX, s.SepcLightDirY, s.SepcLightDirZ, 0.0f));
  Shader::SetGlobalVector(id._SpecViewOffset,
                          Vector4(s.SpecViewOffsetX, s.SpecViewOffsetY, s.SpecViewOffsetZ, 0.0f));
  Shader::SetGlobalTexture(id._RampMap, s.RampMap);
  Shader::SetGlobalColor(id._UnderwaterCol, s.UnderwaterCol.Evaluate(t));
  Shader::SetGlobalFloat(id._FadeWaterBeg, s.FadeWaterBeg.Evaluate(t));
  Shader::SetGlobalFloat(id._FadeWaterEnd, s.FadeWaterEnd.Evaluate(t));
  Shader::SetGlobalFloat(id._RampBeg, s.RampBeg.Evaluate(t));
  Shader::SetGlobalFloat(id._RampEnd, s.RampEnd.Evaluate(t));
  Shader::SetGlobalFloat(id._RampInt1, s.RampInt1.Evaluate(t));
  Shader::SetGlobalFloat(id._RampInt2, s.RampInt2.Evaluate(t));
  Shader::SetGlobalFloat(id._RampInt3, s.RampInt3.Evaluate(t));
  Shader::SetGlobalFloat(id._RampRate, s.RampRate.Evaluate(t));
  Shader::SetGlobalFloat(id._screenFadeX1Int, s.screenFadeX1Int);
  Shader::SetGlobalFloat(id._screenFadeX2Int, s.screenFadeX2Int);
  Shader::SetGlobalFloat(id._screenFadeY1Int, s.screenFadeY1Int);
  Shader::SetGlobalFloat(id._screenFadeY2Int, s.screenFadeY2Int);
  Shader::SetGlobalFloat(id._screenFadePow, s.screenFadePow.Evaluate(t));
  Shader::SetGlobalFloat(id._screenFadeInt, s.screenFadeInt.Evaluate(t));
}

void Ocean::InitFoam() {
  const WaterSettings& s = settings();
  const OceanIds& id = Ids();
  const float t = m_CurrentTime;
  const engine::Ref<engine::Texture> defaultFoam =
      m_WaterResources ? m_WaterResources->defaultFoamMap : nullptr;
  Shader::SetGlobalTexture(id._FoamMap, Either(s.overrideFoamMap, defaultFoam));
  // Two sets of foam values, with and without the 3d suffix, are packed alike: tiling in x and y
  // of one vector, then distance, cutoff and the two speed components in another. A change to one
  // layout usually concerns both.
  const engine::Vector2 tiling3d = s.foamTiling3d.Evaluate(t);
  Shader::SetGlobalVector(id._FoamMapTiling3d, Vector4(tiling3d.x, tiling3d.y, 0.0f, 0.0f));
  Shader::SetGlobalColor(id._FoamColor3d, s.foamColor3d.Evaluate(t));
  const engine::Vector2 speed3d = s.foamSpeed3d.Evaluate(t);
  Shader::SetGlobalVector(id._FoamParams3d, Vector4(s.foamDistance3d.Evaluate(t), s.foamCutoff3d.Evaluate(t),
                                                    speed3d.x, speed3d.y));
  const engine::Vector2 tiling = s.foamTiling.Evaluate(t);
  Shader::SetGlobalVector(id._FoamMapTiling, Vector4(tiling.x, tiling.y, 0.0f, 0.0f));
  Shader::SetGlobalColor(id._FoamColor, s.foamColor.Evaluate(t));
  const engine::Vector2 speed = s.foamSpeed.Evaluate(t);
  Shader::SetGlobalVector(id._FoamParams,
                          Vector4(s.foamDistance.Evaluate(t), s.foamCutoff.Evaluate(t), speed.x, speed.y));
}

void Ocean::InitWaves(bool reCreatreWaves) {
  // Existing waves are kept unless the caller forces a rebuild. OnDisable disposes them, so the
  // next enable builds them anew.
  if (m_Waves.isCreated() && !reCreatreWaves) return;
  if (m_Waves.isCreated()) m_Waves.Dispose();
  const WaterSettings& s = settings();
  if (s.customWaves) {
    std::span<const Wave> custom(s.waves);
    if (custom.size() > static_cast<std::size_t>(kMaxGeneratedWaves)) {
      core::GLog::WarningFormat("[Ocean] {0} custom waves; the first {1} are used", custom.size(),
                                kMaxGeneratedWaves);
      // Narrows the view only; the list in the settings keeps all its waves.
      custom = custom.first(static_cast<std::size_t>(kMaxGeneratedWaves));
    }
    // The waves are copied into memory this ocean owns, so the array does not depend on the
    // settings' list staying alive.
    m_Waves = engine::NativeArray<Wave>(custom, engine::Allocator::Persistent);
  } else {
    int count = s.basicWaves.count;
    if (count < 0 || count > kMaxGeneratedWaves) {
      core::GLog::WarningFormat("[Ocean] basicWaves.count {0} is outside 0..{1}; clamped", count,
                                kMaxGeneratedWaves);
      // The count becomes the array length, so it must not be negative: -3 becomes 0, and the loop
      // that divides by count then never runs.
      count = std::clamp(count, 0, kMaxGeneratedWaves);
    }
    const BasicWaves basic = s.basicWaves;
    const float power = m_WavePower;
    // GenerateSeeded reseeds the generator that the whole program shares. Without saving and
    // restoring its state, other users of Random would draw the same numbers after each build.
    const engine::Random::State saved = engine::Random::state();
    GenerateSeeded(m_Waves, count, s.waveRandomSeed, [&](int i) {
      // f rises with the index and stays below 1.9, as i is less than count: four waves get 0.1,
      // 0.55, 1.0 and 1.45. It scales amplitude, length and steepness together, so the set runs
      // from small short waves to large long ones. Without the float casts, i / count would be 0
      // for each wave.
      const float f = 0.1f + 1.8f * engine::Mathf::Clamp01(static_cast<float>(i) / static_cast<float>(count));
      // The four draws are separate statements, which fixes their order. Swapping two of them, or
      // adding one in between, gives different waves for the same seed.
      const float r1 = engine::Random::Range(0.66f, 1.24f);
      const float r2 = engine::Random::Range(-90.0f, 90.0f);
      const float r3 = engine::Random::Range(0.75f, 1.2f);
      const float r4 = engine::Random::Range(0.5f, 1.2f);
      // With amplitude 2, power 0.5, f 0.55 and r1 1, the amplitude is 0.55. The direction is
      // shifted, not scaled: 30 with r2 of -20 gives 10 degrees.
      return Wave{basic.amplitude * power * f * r1, basic.direction + r2, basic.length * f * r3,
                  basic.steepness * f * r4};
    });
    engine::Random::SetState(saved);
  }
  const int count = m_Waves.length();
  if (count == 0) return;
  Shader::SetGlobalInt(Ids()._WaveCount, count);
  Shader::EnableKeyword("USE_STRUCTURED_BUFFER");
  // A buffer that is large enough is reused, since _WaveCount tells the shader how many entries
  // count: a buffer for 4 waves serves 3, while 6 waves need a new one.
  if (!m_WaveBuffer || !m_WaveBuffer->IsValid() || m_WaveBuffer->count() < count) {
    if (m_WaveBuffer) m_WaveBuffer->Release();
    // The stride is the size of Wave in C++, so the struct and the shader's element must have the
    // same layout; a new field has to be added to both.
    m_WaveBuffer = engine::Object::Create<engine::ComputeBuffer>(count, static_cast<int>(sizeof(Wave)));
  }
  m_WaveBuffer->SetData(std::span<const Wave>(m_Waves.AsSpan()));
  Shader::SetGlobalBuffer(Ids()._WaveDataBuffer, m_WaveBuffer);
}

void Ocean::InitBuildingBuoyancyss(bool reCreatreWaves) {
  if (m_BuildingWaveBuoyancys.isCreated() && !reCreatreWaves) return;
  // The running job chain reads the array.
  CompleteFloatingChain();
  if (m_BuildingWaveBuoyancys.isCreated()) m_BuildingWaveBuoyancys.Dispose();
  const WaterSettings& s = settings();
  const float amplitude = WaterBuildingWave::GetEffectiveAmplitude(s.buildingAmplitude);
  const float direction = WaterBuildingWave::GetEffectiveDirection(s.buildingDirection);
  const float length = WaterBuildingWave::GetEffectiveLength(s.buildingLength);
  const float steepness = WaterBuildingWave::GetEffectiveSteepness(s.buildingSteepness);
  // The wave job leaves waves of such a length out of the mean (their wave number is infinite).
  if (!(std::isfinite(length) && length > 0.0f)) {
    core::GLog::WarningFormat("[Ocean] building wave length {0} is not positive; the building waves "
                              "are left out of the floating heights",
                              length);
  }
  const engine::Random::State saved = engine::Random::state();
  GenerateSeeded(m_BuildingWaveBuoyancys, kBuildingWaveCount, s.waveRandomSeed, [&](int i) {
    // The step is a fixed 0.45 per wave, whatever the number of waves: the first four get 0.1,
    // 0.55, 1.0 and 1.45. With an effective length of 10, wave 2 ends up between 7.5 and 12 long.
    const float f = 0.1f + 1.8f * (static_cast<float>(i) * 0.25f);
    const float r1 = engine::Random::Range(-90.0f, 90.0f);
    const float r2 = engine::Random::Range(0.75f, 1.2f);
    const float r3 = engine::Random::Range(0.5f, 1.2f);
    // Unlike in InitWaves, the amplitude is the same for each wave; only direction, length and
    // steepness vary.
    return BuildWaveBuoyancy{amplitude, direction + r1, length * f * r2, steepness * f * r3};
  });
  engine::Random::SetState(saved);
}

void Ocean::InitCaustics() {
  if (!m_CausticsPass) m_CausticsPass = std::make_unique<WaterCausticsPass>();
  const WaterSettings& s = settings();
  engine::Ref<engine::Material> material = m_CausticsPass->material();
  // The pass keeps its material, so later calls update that one and create no other.
  if (!material) {
    engine::Ref<engine::Shader> shader = s.overrideCausticsShader;
    if (!shader && m_WaterResources) shader = m_WaterResources->defaultCausticsShader;
    if (!shader) return;  // nothing to make the material from: the pass draws nothing
    material = engine::Material::Create(shader);
  }
  static const int kBaseMap = Shader::PropertyToID("_BaseMap");
  static const int kBaseParams = Shader::PropertyToID("_BaseParams");
  static const int kCausticsBlend = Shader::PropertyToID("_CausticsBlend");
  const engine::Ref<engine::Texture> defaultSurface =
      m_WaterResources ? m_WaterResources->defaultSurfaceMap : nullptr;
  material->SetTexture(kBaseMap, Either(s.overrideSurfaceMap, defaultSurface));
  material->SetVector(kBaseParams,
                      Vector4(s.causticsSize, s.causticsStrength, s.causticsSpeed, s.causticsNoiseSpeed));
  material->SetVector(kCausticsBlend, Vector4(s.causticsBlend.x, s.causticsBlend.y, 0.0f, 0.0f));
  m_CausticsPass->SetMaterial(material);
}

// ---- windows and dressing ----

void Ocean::OpenUI() {
  _settingsByOpenUI = m_Settings;
  // The flag is separate because the remembered settings may be empty: it tells "nothing was
  // assigned" from "nothing is remembered", so CloseUI can restore an empty assignment too.
  m_HasSettingsByOpenUI = true;
}

void Ocean::CloseUI() {
  // A CloseUI without an OpenUI before it, or a second one in a row, changes nothing.
  if (!m_HasSettingsByOpenUI) return;
  // Remembered settings that were destroyed meanwhile are not put back.
  if (_settingsByOpenUI.WasDestroyed()) {
    m_HasSettingsByOpenUI = false;
    _settingsByOpenUI = nullptr;
    return;
  }
  // The local copy lets the member be cleared first, so nothing is remembered any more when
  // SetSettings runs Init.
  const engine::Ref<WaterSettings> remembered = _settingsByOpenUI;
  m_HasSettingsByOpenUI = false;
  _settingsByOpenUI = nullptr;
  SetSettings(remembered);
  if (engine::Scenode* shapan = ShapanSetting.Get()) shapan->SetActive(false);
  if (engine::Scenode* home = HomeSetting.Get()) home->SetActive(false);
}

void Ocean::SwitchScene(bool isShapan) {
  // Shows one of the two nodes and hides the other; a node that is not there is skipped. CloseUI,
  // by contrast, hides both when it restores settings.
  if (engine::Scenode* shapan = ShapanSetting.Get()) shapan->SetActive(isShapan);
  if (engine::Scenode* home = HomeSetting.Get()) home->SetActive(!isShapan);
}

// ---- drawing ----

void Ocean::BeginCameraRendering(engine::ScriptableRenderContext&, engine::Camera& camera) {
  const std::vector<Vector3>& offsets = settings().PosOffsetArray;
  // An empty list still draws one sea, without an offset. Otherwise each entry draws the whole
  // mesh once more, so three offsets cost three times the draws for each camera.
  if (offsets.empty()) {
    RenderSea(camera, Vector3(0.0f, 0.0f, 0.0f));
    return;
  }
  for (const Vector3& offset : offsets) RenderSea(camera, offset);
}

void Ocean::RenderSea(engine::Camera& camera, const Vector3& offset) {
  if (camera.cameraType() == engine::CameraType::Preview) return;
  const engine::AdditionalCameraData* data = camera.node()->GetComponent<engine::AdditionalCameraData>();
  // Keywords are global, so both are set on or off for each camera; leaving one alone would carry
  // over the previous camera's choice. A camera without the extra data counts as having neither
  // texture.
  Shader::SetKeyword("_WATER_DEPTH", data != nullptr && data->requiresDepthTexture());
  Shader::SetKeyword("_WATER_COLOR", data != nullptr && data->requiresColorTexture());

  engine::Scenode& eye = *camera.node();
  const Vector3 origin = eye.position();
  const Vector3 forward = eye.forward();
  // Used when the view ray does not meet the water, as with a level view or one towards the sky: a
  // point 10 units ahead.
  Vector3 focus = origin + forward * 10.0f;
  float enter = 0.0f;
  if (m_Plane.Raycast(engine::Ray(origin, forward), enter) && enter > 0.0f) {
    // `enter` is the distance along the ray. An eye 20 above the water looking 45 degrees down
    // gets about 28.3, a focus 20 ahead of it.
    focus = origin + forward.normalized() * enter;
  }
  // x and z snap to multiples of kGridStep, so the mesh moves in whole steps and does not slide
  // along with each small camera movement. trunc rounds towards zero: with a step of 10, 37
  // becomes 30 and -37 becomes -30. The height is not snapped.
  const Vector3 position(std::trunc((offset.x + focus.x) / kGridStep) * kGridStep,
                         offset.y + node()->position().y,
                         std::trunc((offset.z + focus.z) / kGridStep) * kGridStep);

  const WaterSettings& s = settings();
  engine::Ref<engine::Mesh> mesh = s.overrideWaterMesh;
  if (!mesh && m_WaterResources) mesh = m_WaterResources->defaultWaterMesh;
  if (!mesh || !m_matWater) return;
  const engine::Matrix4x4 matrix = engine::Matrix4x4::TRS(
      position, engine::Quaternion::identity, Vector3(m_Scale, m_Scale, m_Scale));
  for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
    // Each submesh is its own draw with the same material. Passing the camera limits the draw to
    // it; without that, the callback of one camera would also draw the sea into the others.
    engine::Graphics::DrawMesh(mesh, matrix, m_matWater, node()->layer(), engine::Ref<engine::Camera>(&camera),
                               sub, nullptr, engine::ShadowCastingMode::Off, true,
                               engine::LightProbeUsage::Off);
  }
}

}  // namespace vg::island
