// Materials, property blocks that keep other writers' values (and their arrays, whose first
// length holds), texture placement on materials, renderer material instances and the global
// shader state's registry and history.

#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Stores shader values at three levels and reads them back: per renderer in a property block, per
// material, and in the process-wide shader state. A block reaches a renderer by a round trip:
// GetPropertyBlock fills the caller's block, the caller edits it, and SetPropertyBlock replaces
// what the renderer held. A writer that skips the read therefore drops the values of the others.
// Materials start from their shader's defaults and are shared until a renderer asks for its own
// instance. Names and numeric ids address the same values throughout.
class MaterialTest : public test::EngineTest {};

TEST_F(MaterialTest, PropertyBlocksKeepOtherWritersValues) {
  Ref<Scenode> node = Scenode::Create("Unit");
  auto* renderer = node->AddComponent<SpriteRenderer>();
  Ref<Texture2D> alpha = Texture2D::Create(4, 4);

  // Two writers, each reading the renderer's block, changing its own values and writing back.
  MaterialPropertyBlock scratch;
  // The read has to come before the writes, because the write-back replaces the renderer's whole
  // block instead of merging into it.
  renderer->GetPropertyBlock(scratch);
  scratch.SetColor("_Color", Color::red);
  scratch.SetFloat("_FillAmount", 0.25f);
  renderer->SetPropertyBlock(scratch);

  // Starts empty and gets the first writer's _Color and _FillAmount only through the read that
  // follows; without it the write-back would lose _Color.
  MaterialPropertyBlock other;
  renderer->GetPropertyBlock(other);
  other.SetTexture("_AlphaTex", alpha);
  other.SetFloat("_EnableExternalAlpha", 1.0f);
  // Replaces the 0.25 of the first writer: for the same property the last write wins, while the
  // untouched _Color survives.
  other.SetFloat("_FillAmount", 0.5f);
  renderer->SetPropertyBlock(other);

  // A shared scratch block reused for another renderer carries nothing over once read anew.
  Ref<Scenode> second = Scenode::Create("Second");
  auto* secondRenderer = second->AddComponent<SpriteRenderer>();
  // The scratch block still holds red and 0.25 from the first renderer. Reading a renderer that
  // has no block must empty it, not leave the old values standing.
  secondRenderer->GetPropertyBlock(scratch);
  EXPECT_TRUE(scratch.isEmpty());

  MaterialPropertyBlock read;
  renderer->GetPropertyBlock(read);
  EXPECT_EQ(read.GetColor("_Color"), Color::red);
  EXPECT_EQ(read.GetFloat("_FillAmount"), 0.5f);
  EXPECT_EQ(read.GetTexture("_AlphaTex"), alpha);
  // Set by name and read by id, so both forms must lead to the same entry.
  EXPECT_EQ(read.GetFloat(Shader::PropertyToID("_EnableExternalAlpha")), 1.0f);
  // Two values from the first writer and three from the second make four entries, since
  // _FillAmount was written by both and counts once.
  EXPECT_EQ(read.size(), 4);
  EXPECT_EQ(read.GetFloat("_Unset"), 0.0f);

  Object::DestroyImmediate(alpha.Get());
  renderer->GetPropertyBlock(read);
  EXPECT_EQ(read.GetTexture("_AlphaTex"), nullptr) << "a destroyed texture reads as none";
  // Setting an empty block takes the renderer's block away: HasPropertyBlock turns false instead
  // of reporting a block without values.
  renderer->SetPropertyBlock(MaterialPropertyBlock());
  EXPECT_FALSE(renderer->HasPropertyBlock());
}

// Materials and property blocks share their typed getters: each kind of value reads back by id
// and by name, an int from a float truncates, and a missing value reads zero, the identity matrix
// or a null texture.
template <class Holder>
void ExpectTypedReads(Holder& holder) {
  Ref<Texture2D> texture = Texture2D::Create(4, 4);
  // Translation and uneven scale keep this matrix different from the identity, which is what a
  // failed read would return.
  const Matrix4x4 scale = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::identity, Vector3(2, 3, 4));
  // 1.75 tells truncation from rounding: read as an int it must give 1, where rounding would give
  // 2.
  holder.SetFloat("_F", 1.75f);
  holder.SetInt("_I", 7);
  holder.SetVector("_V", Vector4(1, 2, 3, 4));
  holder.SetColor("_C", Color(0.1f, 0.2f, 0.3f, 0.4f));
  holder.SetMatrix("_M", scale);
  // The Ref is rebuilt for the base type from the raw pointer, and the read below compares raw
  // pointers for the same reason.
  holder.SetTexture("_T", Ref<Texture>(texture.Get()));

  EXPECT_EQ(holder.GetFloat("_F"), 1.75f);
  EXPECT_EQ(holder.GetFloat(ShaderPropertyToID("_F")), 1.75f);
  EXPECT_EQ(holder.GetInt("_I"), 7);
  EXPECT_EQ(holder.GetInt("_F"), 1) << "a float read as an int";
  EXPECT_EQ(holder.GetFloat("_I"), 7.0f);
  EXPECT_EQ(holder.GetVector("_V"), Vector4(1, 2, 3, 4));
  // x, y, z, w become r, g, b, a in that order and are not clamped, so 2, 3 and 4 come through
  // although they lie above 1.
  EXPECT_EQ(holder.GetColor("_V"), Color(1, 2, 3, 4)) << "a vector read as a colour";
  EXPECT_EQ(holder.GetColor("_C"), Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(holder.GetMatrix("_M"), scale);
  EXPECT_EQ(holder.GetTexture("_T").Get(), texture.Get());

  EXPECT_EQ(holder.GetFloat("_Missing"), 0.0f);
  EXPECT_EQ(holder.GetInt("_Missing"), 0);
  EXPECT_EQ(holder.GetVector("_Missing"), Vector4());
  EXPECT_EQ(holder.GetMatrix("_Missing"), Matrix4x4::identity);
  EXPECT_EQ(holder.GetMatrix("_F"), Matrix4x4::identity) << "a float is no matrix";
  EXPECT_FALSE(holder.GetTexture("_Missing"));
  // The value's kind is checked as well as its name: a slot that holds a float yields a null
  // texture.
  EXPECT_FALSE(holder.GetTexture("_F"));
}

// Both holders run through the same template, so a failed check reports the same place for either.
// The scoped traces tell which holder it was.
TEST_F(MaterialTest, MaterialsAndPropertyBlocksReadTypedValuesAlike) {
  {
    SCOPED_TRACE("property block");
    MaterialPropertyBlock block;
    ExpectTypedReads(block);
  }
  {
    SCOPED_TRACE("material");
    Ref<Material> material = Material::Create(Shader::Find("Sprites/Default"));
    // Stops the test on a null material, because the next line dereferences it.
    ASSERT_TRUE(material);
    ExpectTypedReads(*material);
  }
}

TEST_F(MaterialTest, MaterialsReadTheShaderDefaultsAndRenderersCopyThemOnce) {
  Ref<Shader> shader = Shader::Find("Sprites/Default");
  ASSERT_TRUE(shader);
  // An unknown name gives a null Ref and not some fallback shader, so callers have to test the
  // result.
  EXPECT_FALSE(Shader::Find("No/Such/Shader"));
  Ref<Material> shared = Material::Create(shader);
  // Nothing has been set on the material yet, so this property can only come from the shader's own
  // declarations.
  EXPECT_TRUE(shared->HasProperty("_AlphaTex"));
  EXPECT_FALSE(shared->HasProperty("_Glossiness"));
  EXPECT_EQ(shared->color(), Color::white) << "the shader's default";
  shared->SetFloat("_Cutoff", 0.3f);
  EXPECT_EQ(shared->GetFloat("_Cutoff"), 0.3f) << "values of undeclared properties are kept";
  // The keyword and the instancing flag are set before a renderer asks for its instance, as the
  // copy is taken at that moment and must carry both.
  shared->EnableKeyword("ETC1_EXTERNAL_ALPHA");
  shared->SetEnableInstancing(true);

  Ref<Scenode> a = Scenode::Create("A");
  Ref<Scenode> b = Scenode::Create("B");
  auto* ra = a->AddComponent<SpriteRenderer>();
  auto* rb = b->AddComponent<SpriteRenderer>();
  ra->SetSharedMaterial(shared);
  rb->SetSharedMaterial(shared);
  // The first call copies the shared material and puts the copy in this renderer's slot. From then
  // on sharedMaterial() on ra returns the copy too, while rb keeps pointing at the original.
  Ref<Material> own = ra->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(ra->material(), own) << "made once";
  EXPECT_EQ(ra->sharedMaterial(), own);
  EXPECT_EQ(own->GetName(), shared->GetName() + " (Instance)");
  EXPECT_TRUE(own->IsKeywordEnabled("ETC1_EXTERNAL_ALPHA"));
  EXPECT_TRUE(own->enableInstancing());
  // Changes the copy only; the white still read from the shared material shows that the two hold
  // separate values.
  own->SetColor(Color::green);
  EXPECT_EQ(shared->color(), Color::white);
  EXPECT_EQ(rb->sharedMaterial(), shared);

  // Destroying the node does not yet end the material instance it made; that happens during the
  // Step, so the checks have to follow it. The shared material was made by the test and outlives
  // the renderer.
  Object::DestroyImmediate(a.Get());
  Step();
  EXPECT_FALSE(own) << "the instance dies with its renderer, at the end of the frame";
  EXPECT_TRUE(shared);
}

TEST_F(MaterialTest, PackageMaterialsTurnTheirSerializedFieldsIntoValues) {
  // Built without a shader, then filled field by field as loaded data would be. No conversion call
  // follows: the reads below are enough to turn the fields into values.
  Ref<Material> material = Object::Create<Material>();
  material->m_Shader = "Custom/Water";
  material->m_Color = "#FF000080";
  material->m_Textures = {{"_NormalMap", "n.png"}};
  material->m_Floats = {{"_WaveHeight", 2.5f}};
  material->m_Keywords = {"FOAM_ON"};
  EXPECT_EQ(material->shader()->GetName(), "Custom/Water") << "a content shader becomes known";
  EXPECT_TRUE(Shader::Find("Custom/Water"));
  // The last pair of digits is alpha: hex 80 is 128, and 128 / 255 is about 0.502. FF gives
  // exactly 1 for red.
  EXPECT_EQ(material->color(), Color(1, 0, 0, 128.0f / 255.0f));
  EXPECT_EQ(material->GetFloat("_WaveHeight"), 2.5f);
  // The slot counts as a property by its name alone; the test supplies no image for n.png.
  EXPECT_TRUE(material->HasProperty("_NormalMap"));
  EXPECT_TRUE(material->IsKeywordEnabled("FOAM_ON"));
  Color parsed;
  // G is no hex digit, and the five digits of the next case match no colour form. Both are
  // reported by the return value, so callers must check it before using the output.
  EXPECT_FALSE(ParseHtmlColor("#GG0000", parsed));
  EXPECT_FALSE(ParseHtmlColor("#12345", parsed));
}

TEST_F(MaterialTest, TheGlobalShaderStateIsARegistryWithAHistory) {
  Shader::SetGlobalFloat("_DayNightTime", 0.25f);
  Shader::SetGlobalFloat("_DayNightTime", 0.75f);
  Shader::SetGlobalColor("_FogColor", Color::gray);
  // Written through the id and read back by name below, the reverse of what the property block
  // test does.
  Shader::SetGlobalVector(Shader::PropertyToID("_WindDir"), Vector4(1, 0, 0, 2));
  Shader::EnableKeyword("RAIN_ON");
  Shader::EnableKeyword("_USE_DEPTH_BLUR");
  // Takes the keyword out of the enabled set, yet adds an entry of its own to the history.
  Shader::DisableKeyword("RAIN_ON");

  EXPECT_EQ(Shader::GetGlobalFloat("_DayNightTime"), 0.75f);
  EXPECT_EQ(Shader::GetGlobalColor("_FogColor"), Color::gray);
  EXPECT_EQ(Shader::GetGlobalVector("_WindDir"), Vector4(1, 0, 0, 2));
  EXPECT_EQ(Shader::GetGlobalFloat("_NeverSet"), 0.0f);
  EXPECT_FALSE(Shader::IsKeywordEnabled("RAIN_ON"));
  EXPECT_TRUE(Shader::IsKeywordEnabled("_USE_DEPTH_BLUR"));

  GlobalShaderState& state = GlobalShaderState::Current();
  // The getter sees only the latest value, while the history keeps both writes, oldest first:
  // 0.25, then 0.75.
  const auto times = state.HistoryOf("_DayNightTime");
  ASSERT_EQ(times.size(), 2u);
  // The entry is a variant, so std::get throws if the recorded value is not a float.
  EXPECT_EQ(std::get<float>(times[0]), 0.25f);
  EXPECT_EQ(std::get<float>(times[1]), 0.75f);
  // Two writes of _DayNightTime, one colour, one vector, two enables and one disable make seven;
  // the reads in between add nothing. The exact count needs a state that starts the test empty.
  EXPECT_EQ(state.history().size(), 7u);
  EXPECT_EQ(state.history().back().keyword, "RAIN_ON");
  EXPECT_FALSE(state.history().back().enabled);
  // RAIN_ON was disabled again, which leaves _USE_DEPTH_BLUR alone.
  EXPECT_EQ(state.keywords().size(), 1u);
  // Ids are stable for the process.
  EXPECT_EQ(Shader::PropertyToID("_DayNightTime"), ShaderPropertyToID("_DayNightTime"));
  EXPECT_EQ(ShaderPropertyName(Shader::PropertyToID("_FogColor")), "_FogColor");
}

// The first array set under a name fixes its length until Clear: longer arrays are cut (with a
// warning), shorter ones fill the front. Arrays travel with the block through a renderer.
TEST_F(MaterialTest, PropertyBlockArraysKeepTheLengthOfTheirFirstSet) {
  MaterialPropertyBlock block;
  const std::vector<Vector4> first = {{1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}};
  block.SetVectorArray("_BaseColor", first);
  block.SetFloatArray("_Heights", std::vector<float>{1, 2, 3});
  EXPECT_FALSE(block.isEmpty()) << "a block with arrays only is not empty";

  // The cases run in order on one block, so each expectation builds on the case before: {7}
  // written over {10, 20, 30} gives {7, 20, 30}. Reordering them changes the expected values.
  struct Case {
    const char* what;
    std::vector<float> set;
    std::vector<float> expected;
    bool warns;
  } cases[] = {
      {"longer: cut to the first length", {10, 20, 30, 40, 50}, {10, 20, 30}, true},
      {"shorter: the rest stays", {7}, {7, 20, 30}, false},
      {"same length", {4, 5, 6}, {4, 5, 6}, false},
      {"empty: nothing changes", {}, {4, 5, 6}, false},
  };
  for (const Case& c : cases) {
    // Without this the warning of the first case would be counted in the later ones.
    logs->Clear();
    block.SetFloatArray("_Heights", c.set);
    // std::span owns no elements and has no equality operator, so the floats are copied into a
    // vector for the comparison.
    const std::span<const float> got = block.GetFloatArray("_Heights");
    EXPECT_EQ(std::vector<float>(got.begin(), got.end()), c.expected) << c.what;
    EXPECT_EQ(logs->Messages(LogType::Warning).size(), c.warns ? 1u : 0u) << c.what;
    if (c.warns) EXPECT_TRUE(logs->Contains("_Heights")) << "the warning names the property";
  }

  // The same rule for vectors, and the list form copies.
  block.SetVectorArray("_BaseColor", std::vector<Vector4>{{9, 9, 9, 9}, {8, 8, 8, 8}, {7, 7, 7, 7}, {6, 6, 6, 6}});
  // Starts with one foreign element, to show that the read resizes the list to three and replaces
  // what it held.
  std::vector<Vector4> colours = {{0, 0, 0, 0}};
  block.GetVectorArray(Shader::PropertyToID("_BaseColor"), colours);
  EXPECT_EQ(colours, (std::vector<Vector4>{{9, 9, 9, 9}, {8, 8, 8, 8}, {7, 7, 7, 7}}));
  EXPECT_TRUE(block.GetVectorArray("_NeverSet").empty());
  EXPECT_TRUE(block.GetFloatArray("_BaseColor").empty()) << "vector and float arrays are apart";

  // Through a renderer and back, arrays included.
  Ref<Scenode> node = Scenode::Create("Lines");
  auto* renderer = node->AddComponent<SpriteRenderer>();
  renderer->SetPropertyBlock(block);
  EXPECT_TRUE(renderer->HasPropertyBlock());
  MaterialPropertyBlock read;
  renderer->GetPropertyBlock(read);
  EXPECT_EQ(read.GetVectorArray("_BaseColor").size(), 3u);
  // The 6 comes from the {4, 5, 6} case; the empty set after it changed nothing.
  EXPECT_EQ(read.GetFloatArray("_Heights")[2], 6.0f);

  // Clear forgets the lengths: a longer array is taken whole.
  block.Clear();
  EXPECT_TRUE(block.isEmpty());
  block.SetFloatArray("_Heights", std::vector<float>{1, 2, 3, 4, 5});
  EXPECT_EQ(block.GetFloatArray("_Heights").size(), 5u);
}

// A texture slot's offset and scale are the two halves of its "_ST" vector; each setter keeps
// the other half, and copies of the material carry them.
TEST_F(MaterialTest, TextureOffsetAndScaleShareTheSlotsScaleOffsetVector) {
  // A null shader is accepted, so the scale of 1 and the offset of 0 below come from the material
  // and not from a shader's declaration.
  Ref<Material> material = Material::Create(Ref<Shader>());
  EXPECT_EQ(material->mainTextureScale(), Vector2(1, 1));
  EXPECT_EQ(material->mainTextureOffset(), Vector2(0, 0));

  // No _MainTex_ST has been written yet, so the scale half has to be filled with its default of 1,
  // 1; zeros there would collapse the texture. Scale sits in x and y, offset in z and w.
  material->SetMainTextureOffset({0.25f, -0.5f});
  EXPECT_EQ(material->GetVector("_MainTex_ST"), Vector4(1, 1, 0.25f, -0.5f));
  material->SetMainTextureScale({2, 3});
  EXPECT_EQ(material->GetVector("_MainTex_ST"), Vector4(2, 3, 0.25f, -0.5f));
  EXPECT_EQ(material->GetTextureScale("_MainTex"), Vector2(2, 3));
  EXPECT_EQ(material->GetTextureOffset("_MainTex"), Vector2(0.25f, -0.5f));

  // Another slot has its own placement; a vector written by name reads back as placement.
  EXPECT_EQ(material->GetTextureScale("_DetailMap"), Vector2(1, 1));
  material->SetVector("_DetailMap_ST", Vector4(4, 5, 6, 7));
  // Splits the vector the same way as the setters join it: 4, 5 is the scale and 6, 7 the offset.
  EXPECT_EQ(material->GetTextureScale("_DetailMap"), Vector2(4, 5));
  EXPECT_EQ(material->GetTextureOffset("_DetailMap"), Vector2(6, 7));
  EXPECT_EQ(material->mainTextureScale(), Vector2(2, 3));

  Ref<Material> copy = Material::CreateCopy(*material, true);
  EXPECT_EQ(copy->mainTextureOffset(), Vector2(0.25f, -0.5f));
  // Writes to the copy after copying, so a vector shared between the two would show up as a
  // changed offset on the original.
  copy->SetMainTextureOffset({0, 0});
  EXPECT_EQ(material->mainTextureOffset(), Vector2(0.25f, -0.5f)) << "the copy has its own values";
}

}  // namespace
}  // namespace vg::engine
