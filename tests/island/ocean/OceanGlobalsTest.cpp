// What the ocean pushes to the global shader state: every value of the default settings at day
// and at night, the wave count, keyword and buffer, the day/night blends, and nothing at all for
// a time of day that did not change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ComputeBuffer.h"
#include "island/ocean/DayNightCurve.h"
#include "island/ocean/OceanFixture.h"

namespace vg::island {
namespace {

using engine::Color;
using engine::Vector4;

// Builds an ocean through the shared fixture, changes its time, power or settings, and reads the
// result back from the global shader state by property name. Values travel from a WaterSettings
// asset through SetSettings or SetCurrentTime to the globals, while InitWaves(true) rebuilds the
// wave array and its upload. Tests therefore fill the settings first and push afterwards. Whether
// a call pushed something is judged by the size of the recorded history before and after it. One
// test needs no ocean and evaluates the day/night curves directly.
class OceanGlobalsTest : public test::OceanFixture {};

// One expected global. A scalar sits in x with the other components zero, as with _WaveCount {6,
// 0, 0, 0}, so one Vector4 comparison covers floats, vectors and colours.
struct GlobalCase {
  const char* name;
  Vector4 value;
};

// The default settings' values; day and night are equal for every default.
const std::vector<GlobalCase> kDefaultGlobals = {
    {"_ReflectionParams", {0, 2, 0.4f, 0}},
    {"_ReflectionParams2", {0, 0, 0, 0}},
    {"_G_Buildings2DReflectionIntensity", {0, 0, 0, 0}},
    {"_DetailParams", {1, 1, 1, 0}},
    {"_ShallowColor", {0, 0.4f, 0.5f, 1}},
    {"_DeepColor", {0, 0.37f, 0.45f, 1}},
    {"_WaterMaxDepth", {5, 0, 0, 0}},
    {"_AbsorptionColor", {0.2f, 0.6f, 0.8f, 1}},
    {"_ScatteringColor", {0, 0.085f, 0.1f, 1}},
    {"_SpecColor", {1, 1, 1, 1}},
    {"_SkyColor", {1, 1, 1, 1}},
    {"_G_LastOffsetAlpha", {0, 0, 0, 0}},
    {"_g_DarkOuter", {0, 0, 0, 0}},
    {"_WaveScaleIntensity", {1, 1, 0.25f, 0.2f}},
    {"_SpecScaleIntensity", {1, 1, 0.25f, 0.2f}},
    {"_WaterIntensityParams2", {1, -1.2f, 8, 0}},
    {"_specSize", {1, 1, 1, 0}},
    {"_lightOffsetDir", {0, 0, 0, 0}},
    {"_viewOffsetDir", {0, 0, 0, 0}},
    {"_LightCol", {0, 0.085f, 0.1f, 1}},
    {"_BakedGI", {0, 0.085f, 0.1f, 1}},
    {"_SepcLightDir", {0, 0, 0, 0}},
    {"_SpecViewOffset", {0, 0, 0, 0}},
    {"_UnderwaterCol", {0, 0.1296f, 0.229f, 1}},
    {"_FadeWaterBeg", {0, 0, 0, 0}},
    {"_FadeWaterEnd", {-2.54f, 0, 0, 0}},
    {"_RampBeg", {0, 0, 0, 0}},
    {"_RampEnd", {-3.61f, 0, 0, 0}},
    {"_RampInt1", {0.478f, 0, 0, 0}},
    {"_RampInt2", {1, 0, 0, 0}},
    {"_RampInt3", {1, 0, 0, 0}},
    {"_RampRate", {1, 0, 0, 0}},
    {"_screenFadeX1Int", {0.1f, 0, 0, 0}},
    {"_screenFadeX2Int", {0.2f, 0, 0, 0}},
    {"_screenFadeY1Int", {0.3f, 0, 0, 0}},
    {"_screenFadeY2Int", {1, 0, 0, 0}},
    {"_screenFadePow", {0.2f, 0, 0, 0}},
    {"_screenFadeInt", {0.3f, 0, 0, 0}},
    {"_FoamMapTiling3d", {1, 1, 0, 0}},
    {"_FoamColor3d", {1, 1, 1, 1}},
    {"_FoamParams3d", {1.5f, 0.6f, 1, 1}},
    {"_FoamMapTiling", {1, 1, 0, 0}},
    {"_FoamColor", {1, 1, 1, 1}},
    {"_FoamParams", {1.5f, 0.6f, 1, 1}},
    {"_WaveCount", {6, 0, 0, 0}},
};

// Texture slots the defaults leave empty (set, to none).
const char* const kEmptyTextures[] = {"_SurfaceMap", "_CubemapTexture", "_CubemapNightTexture",
                                      "_DetailMap", "_RampMap", "_FoamMap"};

TEST_F(OceanGlobalsTest, DefaultSettingsPushTheGoldenGlobalsAtDayAndAtNight) {
  engine::Ref<WaterResources> bare = engine::Object::Create<WaterResources>();
  Ocean* ocean = MakeOcean({}, bare);
  // A new ocean starts at time 0, so the first pass checks what creation pushed and the second
  // what the change to 1 pushed.
  for (float t : {0.0f, 1.0f}) {
    ocean->SetCurrentTime(t);
    for (const GlobalCase& c : kDefaultGlobals) {
      // Many expected values are all zeros, so being set is checked apart from the value. The
      // assert ends the test at the first missing name.
      ASSERT_TRUE(GlobalIsSet(c.name)) << c.name;
      const Vector4 got = Global(c.name);
      EXPECT_TRUE(got.ExactlyEquals(c.value)) << c.name << " at t=" << t << ": " << got.x << ", " << got.y
                                              << ", " << got.z << ", " << got.w;
    }
    for (const char* name : kEmptyTextures) {
      EXPECT_TRUE(GlobalIsSet(name)) << name;
      EXPECT_EQ(engine::Shader::GetGlobalTexture(name), nullptr) << name;
    }
  }
  EXPECT_TRUE(engine::Shader::IsKeywordEnabled("USE_STRUCTURED_BUFFER"));
  const engine::Ref<engine::ComputeBuffer>& buffer = ocean->waveBuffer();
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->count(), 6);
  EXPECT_EQ(buffer->stride(), 16);
  // Six waves of four floats: 6 * 16 = 96 bytes.
  EXPECT_EQ(buffer->bytes().size(), 96u);
  std::vector<Wave> uploaded(6);
  // The contents are read back too, since a buffer of the right size could still hold other waves.
  ASSERT_TRUE(buffer->GetData(std::span<Wave>(uploaded)));
  EXPECT_EQ(uploaded, std::vector<Wave>(ocean->waves().AsSpan().begin(), ocean->waves().AsSpan().end()));
  EXPECT_EQ(engine::GlobalShaderState::Current().Find(engine::Shader::PropertyToID("_WaveDataBuffer")) != nullptr,
            true);
}

TEST_F(OceanGlobalsTest, DayNightValuesBlendWithTheTimeAndTheReflectionOffsetIsReadAtBothEnds) {
  engine::Ref<WaterSettings> s = engine::Object::Create<WaterSettings>();
  s->shallowColor = DayNightCurveColor(Color(0, 0, 0, 1), Color(1, 1, 1, 1));
  s->reflectionOffset = DayNightCurveFloat(0.25f, 0.75f);
  s->reflectionIntensity = DayNightCurveFloat(2.0f, 4.0f);
  // The curve falls from 1 at time 0 to 0.5 at time 1, so at 0.25 it gives 0.875 and the pushed
  // intensity is 2.5 * 0.875 = 2.1875.
  s->curveReflectionIntensity.curve = engine::AnimationCurve::Linear(0, 1, 1, 0.5f);
  s->maxVisibility = DayNightCurveFloat(10.0f, 2.0f);
  Ocean* ocean = MakeOcean();
  ocean->SetSettings(s);
  ocean->SetCurrentTime(0.25f);
  EXPECT_TRUE(Global("_ShallowColor").ExactlyEquals({0.25f, 0.25f, 0.25f, 1}));
  // 10 + (2 - 10) * 0.25 = 8; a night value below the day value blends downwards.
  EXPECT_FLOAT_EQ(Global("_WaterMaxDepth").x, 8.0f);
  // The offsets are not blended: a blend at 0.25 would give 0.375 in both x and w.
  const Vector4 reflection = Global("_ReflectionParams");
  EXPECT_FLOAT_EQ(reflection.x, 0.25f) << "the day offset, whatever the time";
  EXPECT_FLOAT_EQ(reflection.w, 0.75f) << "the night offset, whatever the time";
  EXPECT_NEAR(reflection.y, 2.5f * s->curveReflectionIntensity.Evaluate(0.25f), 1e-6f);
  ocean->SetCurrentTime(3.0f);
  EXPECT_TRUE(Global("_ShallowColor").ExactlyEquals({1, 1, 1, 1})) << "beyond night: the night value";
}

TEST_F(OceanGlobalsTest, DayNightCurvesBlendClampAndConvertFromOneValue) {
  const DayNightCurveColor colour(Color(0, 0, 0, 1), Color(1, 1, 1, 1));
  EXPECT_TRUE(colour.Evaluate(0.25f).ExactlyEquals(Color(0.25f, 0.25f, 0.25f, 1)));
  EXPECT_TRUE(colour.Evaluate(3.0f).ExactlyEquals(colour.night()));
  EXPECT_TRUE(colour.Evaluate(-1.0f).ExactlyEquals(colour.day()));
  const DayNightCurveVector2 tiling(engine::Vector2(0, 2), engine::Vector2(4, 0));
  // The components blend separately: x goes from 0 to 4 and y from 2 to 0, which halfway gives 2
  // and 1.
  EXPECT_EQ(tiling.Evaluate(0.5f), engine::Vector2(2, 1));
  const DayNightCurveFloat single = 0.7f;
  const DayNightCurveColorHDR hdr = Color(2, 3, 4, 1);
  // A single value converted to a curve serves as both day and night, so times inside, at and
  // beyond the two ends must return it exactly.
  for (float t : {-5.0f, 0.0f, 0.4f, 1.0f, 9.0f}) {
    EXPECT_EQ(single.Evaluate(t), 0.7f);
    EXPECT_TRUE(hdr.Evaluate(t).ExactlyEquals(Color(2, 3, 4, 1)));
  }
  EXPECT_EQ(TimeOfDayFactorCurve{}.Evaluate(0.3f), 1.0f) << "an empty factor curve is neutral";
}

TEST_F(OceanGlobalsTest, UnchangedTimeOrPowerPushesNothingAndAChangeRepushesWithoutRegenerating) {
  Ocean* ocean = MakeOcean();
  const std::vector<Wave> before(ocean->waves().AsSpan().begin(), ocean->waves().AsSpan().end());
  // Taken after creation, so that the initial pushes are not counted.
  const std::size_t pushed = HistorySize();
  ocean->SetCurrentTime(0.0f);
  ocean->SetWavePower(1.0f);
  // This literal is stored as about 1.00000012, the next float above 1, so an exact comparison
  // would see a change here.
  ocean->SetWavePower(1.0000001f);  // within a relative 1e-6
  EXPECT_EQ(HistorySize(), pushed);
  ocean->SetWavePower(3.0f);
  EXPECT_GT(HistorySize(), pushed);
  EXPECT_EQ(std::vector<Wave>(ocean->waves().AsSpan().begin(), ocean->waves().AsSpan().end()), before)
      << "a new power alone keeps the waves";
  ocean->InitWaves(true);
  // The power enters the amplitude when the waves are built. The seed is unchanged, so wave 0 is
  // the earlier one, made at power 1, times 3.
  EXPECT_FLOAT_EQ(ocean->waves()[0].amplitude, 3.0f * before[0].amplitude);
}

TEST_F(OceanGlobalsTest, WaveCountIsClampedAndAnEmptyCustomListLeavesTheLastUpload) {
  engine::Ref<WaterSettings> many = engine::Object::Create<WaterSettings>();
  many->basicWaves.count = 100000;
  Ocean* ocean = MakeOcean();
  ocean->SetSettings(many);
  // The settings go in before the rebuild, which reads the count from them and cuts 100000 down to
  // 256.
  ocean->InitWaves(true);
  EXPECT_EQ(ocean->waves().length(), Ocean::kMaxGeneratedWaves);
  EXPECT_EQ(Global("_WaveCount").x, 256.0f);
  EXPECT_TRUE(logs->Contains("basicWaves.count 100000 is outside 0..256"));
  // Holding a reference keeps this buffer alive, so the later equality cannot be met by a new
  // buffer at a reused address.
  const engine::Ref<engine::ComputeBuffer> big = ocean->waveBuffer();

  engine::Ref<WaterSettings> custom = engine::Object::Create<WaterSettings>();
  custom->customWaves = true;
  // Listed waves are taken as they are, with no random factors, which is why wave 1 can be
  // compared exactly.
  custom->waves = {{0.1f, 10, 3, 0.2f}, {0.2f, 20, 4, 0.3f}};
  ocean->SetSettings(custom);
  ocean->InitWaves(true);
  EXPECT_EQ(ocean->waves().length(), 2);
  EXPECT_EQ(ocean->waves()[1], (Wave{0.2f, 20, 4, 0.3f}));
  EXPECT_EQ(Global("_WaveCount").x, 2.0f);
  EXPECT_EQ(ocean->waveBuffer(), big) << "the buffer only grows";
  // count() is the capacity, still 256 from the larger upload, while _WaveCount tells how many
  // entries are in use.
  EXPECT_EQ(ocean->waveBuffer()->count(), 256);

  // The asset in use is edited in place. Setting it again would do nothing, so the forced rebuild
  // is what reads the emptied list.
  custom->waves.clear();
  ocean->InitWaves(true);
  EXPECT_EQ(ocean->waves().length(), 0);
  EXPECT_EQ(Global("_WaveCount").x, 2.0f) << "an empty list leaves the count as last set";
}

}  // namespace
}  // namespace vg::island
