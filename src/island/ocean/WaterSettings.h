#pragma once
// One sea's look as a data asset: building waves, colours, sea waves, normal and specular
// animation, light and view offsets, foam, detail, reflection, caustics, resource overrides,
// the sea material's stencil, scale, extra draw offsets, underwater ramp and screen-edge fade.
// Values that change between day and night are day/night curves (DayNightCurve.h). Loaded by
// address through the asset manager (fields by these names) and handed to Ocean::SetSettings.
//   { "type": "WaterSettings", "waveRandomSeed": 12, "basicWaves": {"count": 4, ...}, ... }

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/StencilTypes.h"
#include "engine/render/Texture.h"
#include "engine/scene/DataObject.h"
#include "island/ocean/DayNightCurve.h"
#include "island/ocean/WaveTypes.h"

namespace vg::island {

class WaterSettings final : public engine::DataObject {
 public:
  using Color = engine::Color;
  using Vector2 = engine::Vector2;
  template <class T>
  using Ref = engine::Ref<T>;

  // Building waves.
  float buildingAmplitude = 0.3f;
  float buildingDirection = 360.0f;
  float buildingLength = 100.0f;
  float buildingSteepness = 1.0f;

  // Colours.
  DayNightCurveColor shallowColor = Color(0.0f, 0.4f, 0.5f, 1.0f);
  DayNightCurveColor deepColor = Color(0.0f, 0.37f, 0.45f, 1.0f);
  DayNightCurveFloat maxVisibility = 5.0f;
  DayNightCurveColorHDR absorptionColor = Color(0.2f, 0.6f, 0.8f, 1.0f);
  DayNightCurveColor scatteringColor = Color(0.0f, 0.085f, 0.1f, 1.0f);
  DayNightCurveColor LightCol = Color(0.0f, 0.085f, 0.1f, 1.0f);
  DayNightCurveColor BakedGI = Color(0.0f, 0.085f, 0.1f, 1.0f);
  DayNightCurveColorHDR specColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
  DayNightCurveColor skyColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
  float lastOffsetAlpha = 0.0f;
  float darkOuter = 0.0f;

  // Sea waves.
  BasicWaves basicWaves{0.5f, 45.0f, 5.0f, 0.5f};
  int waveRandomSeed = 3334;
  bool customWaves = false;
  std::vector<Wave> waves;

  // Normal and specular animation.
  Vector2 waveScale{1.0f, 1.0f};
  float waveIntensity = 0.25f;
  float waveSpeed = 0.2f;
  Vector2 SpecScale{1.0f, 1.0f};
  float specIntensity = 0.25f;
  float SpecSpeed = 0.2f;
  float SpecIntensity2 = 1.0f;
  float NormalWSIntensity1 = -1.2f;
  float NormalWSIntensity2 = 8.0f;
  float waveSpecSize = 1.0f;
  float waveSpecSize2 = 1.0f;
  float RefSpecSize = 1.0f;

  // Light and view offsets.
  float LightDirOffsetX = 0.0f, LightDirOffsetY = 0.0f, LightDirOffsetZ = 0.0f;
  float SepcLightDirX = 0.0f, SepcLightDirY = 0.0f, SepcLightDirZ = 0.0f;
  float SpecViewOffsetX = 0.0f, SpecViewOffsetY = 0.0f, SpecViewOffsetZ = 0.0f;
  float ViewOffsetDirX = 0.0f, ViewOffsetDirY = 0.0f, ViewOffsetDirZ = 0.0f;

  // Stored with the settings; nothing reads them.
  float rwwsIntervalMin = 1.0f, rwwsIntervalMax = 2.0f;
  float rwwsFadeMin = 0.3f, rwwsFadeMax = 1.0f;
  float rwwsSpeedMin = -0.5f, rwwsSpeedMax = 0.5f;
  float rwwsScaleXMin = 1.0f, rwwsScaleXMax = 3.0f;
  float rwwsScaleYMin = 1.0f, rwwsScaleYMax = 2.0f;

  // Foam: the depth-based set and the flat set.
  DayNightCurveVector2 foamTiling3d = Vector2(1.0f, 1.0f);
  DayNightCurveColorHDR foamColor3d = Color(1.0f, 1.0f, 1.0f, 1.0f);
  DayNightCurveVector2 foamSpeed3d = Vector2(1.0f, 1.0f);
  DayNightCurveFloat foamDistance3d = 1.5f;
  DayNightCurveFloat foamCutoff3d = 0.6f;
  DayNightCurveVector2 foamTiling = Vector2(1.0f, 1.0f);
  DayNightCurveColor foamColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
  DayNightCurveVector2 foamSpeed = Vector2(1.0f, 1.0f);
  DayNightCurveFloat foamDistance = 1.5f;
  DayNightCurveFloat foamCutoff = 0.6f;

  // Detail.
  Ref<engine::Texture> detailMap;
  Vector2 detailTiling{1.0f, 1.0f};
  float detailAlpha = 1.0f;

  // Reflection.
  Ref<engine::Cubemap> reflectionMap;
  Ref<engine::Cubemap> reflectionMapNight;
  DayNightCurveFloat reflectionOffset = 0.0f;
  DayNightCurveFloat reflectionIntensity = 2.0f;
  DayNightCurveFloat reflectionPower = 0.4f;
  TimeOfDayFactorCurve curveReflectionIntensity;
  DayNightCurveFloat reflectionNormalIntensity = 0.0f;
  DayNightCurveFloat reflectionViewOffsetX = 0.0f;
  DayNightCurveFloat reflectionViewOffsetY = 0.0f;
  DayNightCurveFloat reflectionViewOffsetZ = 0.0f;
  DayNightCurveFloat buildings2DReflectionIntensity = 1.0f;

  // Caustics.
  float causticsSize = 1.0f;
  float causticsStrength = 1.0f;
  float causticsSpeed = 0.1f;
  float causticsNoiseSpeed = 0.2f;
  Vector2 causticsBlend{3.0f, 4.0f};

  // Overrides of the ocean's resources.
  Ref<engine::Mesh> overrideWaterMesh;
  Ref<engine::Texture> overrideSurfaceMap;
  Ref<engine::Texture> overrideFoamMap;
  Ref<engine::Shader> overrideCausticsShader;

  // Stencil of the sea material.
  int Stencil_ID = 0;
  engine::CompareFunction StencilComp = engine::CompareFunction::Always;
  engine::StencilOp StencilOp = engine::StencilOp::Keep;

  Ref<engine::Shader> overrideWaterShader;
  Ref<engine::Material> overrideWaterMaterial;

  float Scale = 1.0f;
  // Where to draw extra copies of the sea mesh; empty: once, at no offset.
  std::vector<engine::Vector3> PosOffsetArray;

  // Underwater and ramp.
  Ref<engine::Texture> RampMap;
  DayNightCurveColor UnderwaterCol = Color(0.0f, 0.1296f, 0.229f, 1.0f);
  DayNightCurveFloat FadeWaterBeg = 0.0f;
  DayNightCurveFloat FadeWaterEnd = -2.54f;
  DayNightCurveFloat RampBeg = 0.0f;
  DayNightCurveFloat RampEnd = -3.61f;
  DayNightCurveFloat RampInt1 = 0.478f;
  DayNightCurveFloat RampInt2 = 1.0f;
  DayNightCurveFloat RampInt3 = 1.0f;
  DayNightCurveFloat RampRate = 1.0f;

  // Screen-edge fade.
  float screenFadeX1Int = 0.1f;
  float screenFadeX2Int = 0.2f;
  float screenFadeY1Int = 0.3f;
  float screenFadeY2Int = 1.0f;
  DayNightCurveFloat screenFadePow = 0.2f;
  DayNightCurveFloat screenFadeInt = 0.3f;
};

}  // namespace vg::island
