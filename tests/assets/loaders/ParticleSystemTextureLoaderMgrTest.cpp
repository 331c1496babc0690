// Textures on named properties of particle renderers' materials: the property names, the two
// warnings that skip a load, one binding per property, and stopping and replaying the particles.

#include <gtest/gtest.h>

#include "assets/loaders/LoaderMgrTestPackage.h"
#include "assets/loaders/ParticleSystemTextureLoaderMgr.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/ui/UIParticleHost.h"

namespace vg::assets::test {
namespace {

using engine::Material;
using engine::ParticleSystem;
using engine::ParticleSystemRenderer;
using engine::Texture2D;

class ParticleSystemTextureLoaderMgrTest : public LoaderMgrTest {
 protected:
  ParticleSystemTextureLoaderMgr& Mgr() { return ParticleSystemTextureLoaderMgr::Ins(); }

  // A renderer with a particle system and a shared material with the given texture slots.
  engine::Ref<ParticleSystemRenderer> NewRenderer(std::initializer_list<const char*> slots,
                                                  engine::Scenode* parent = nullptr) {
    auto renderer = Make<ParticleSystemRenderer, ParticleSystem>("Particles", parent);
    m_Shared = engine::Object::Create<Material>();
    m_Shared->SetName("Smoke");
    for (const char* slot : slots) m_Shared->m_Textures[slot] = "";
    renderer->SetSharedMaterial(m_Shared);
    return renderer;
  }
  static std::string TextureOn(const engine::Ref<ParticleSystemRenderer>& renderer,
                               const std::string& slot) {
    auto texture = renderer->sharedMaterial()->GetTexture(slot);
    return texture ? texture->GetName() : std::string("<none>");
  }
  static int TextureUses(const std::string& location) { return Uses(location + "Texture2D"); }

  engine::Ref<Material> m_Shared;
};

struct SlotCase {
  const char* given;
  const char* slot;
  friend void PrintTo(const SlotCase& c, std::ostream* os) { *os << '"' << c.given << '"'; }
};

class PropertyNameTest : public ParticleSystemTextureLoaderMgrTest,
                         public ::testing::WithParamInterface<SlotCase> {};

TEST_P(PropertyNameTest, IsNormalisedToTheSlot) {
  const SlotCase& c = GetParam();
  EXPECT_EQ(ParticleSystemTextureLoaderMgr::NormalizePropertyName(c.given), c.slot);

  auto renderer = NewRenderer({"_BaseMap", "_MainTex"});
  Mgr().SetTexture(renderer, "tex/smoke", c.given);
  Step();
  EXPECT_EQ(TextureOn(renderer, c.slot), "smoke");
  EXPECT_EQ(TextureUses("tex/smoke"), 1);

  Mgr().RemoveRef(renderer, c.given);
  EXPECT_EQ(TextureOn(renderer, c.slot), "<none>");
  EXPECT_EQ(TextureUses("tex/smoke"), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, PropertyNameTest,
                         ::testing::Values(SlotCase{"", "_BaseMap"}, SlotCase{"  \t", "_BaseMap"},
                                           SlotCase{"_BaseMap", "_BaseMap"},
                                           SlotCase{" _MainTex\n", "_MainTex"}));

TEST_F(ParticleSystemTextureLoaderMgrTest, TheTextureGoesOnTheRenderersOwnMaterial) {
  auto renderer = NewRenderer({"_BaseMap"});
  Mgr().SetTexture(renderer, "tex/smoke");
  Step();
  EXPECT_EQ(TextureOn(renderer, "_BaseMap"), "smoke");
  EXPECT_FALSE(renderer->sharedMaterial() == m_Shared) << "the renderer got an instance";
  EXPECT_FALSE(m_Shared->GetTexture("_BaseMap")) << "the shared material is untouched";
}

TEST_F(ParticleSystemTextureLoaderMgrTest, EachPropertyIsItsOwnBinding) {
  auto renderer = NewRenderer({"_BaseMap", "_MaskTex"});
  Mgr().SetTexture(renderer, "tex/smoke", "_BaseMap");
  Mgr().SetTexture(renderer, "tex/fire", "_MaskTex");
  Step();
  EXPECT_EQ(TextureOn(renderer, "_BaseMap"), "smoke");
  EXPECT_EQ(TextureOn(renderer, "_MaskTex"), "fire");

  Mgr().RemoveRef(renderer, "_MaskTex");
  EXPECT_EQ(TextureOn(renderer, "_BaseMap"), "smoke");
  EXPECT_EQ(TextureOn(renderer, "_MaskTex"), "<none>");
  EXPECT_EQ(TextureUses("tex/smoke"), 1);
  EXPECT_EQ(TextureUses("tex/fire"), 0);

  Mgr().CheckUnUsingRef();
  EXPECT_EQ(TextureUses("tex/smoke"), 1) << "the sweep reads the right slot";
  Mgr().SetTexture(renderer, "", "_BaseMap");
  EXPECT_EQ(TextureUses("tex/smoke"), 0);
  EXPECT_TRUE(Mgr().CachedRefInfos().empty());
}

TEST_F(ParticleSystemTextureLoaderMgrTest, WithoutMaterialTheLoadIsSkippedWithAWarning) {
  auto renderer = Make<ParticleSystemRenderer>();
  Mgr().SetTexture(renderer, "tex/smoke");
  EXPECT_EQ(vg::test::CountOf(*logs, engine::LogType::Warning,
                              "[ParticleSystemTextureLoaderMgr] material 为空，已跳过加载 "
                              "address=tex/smoke"),
            1);
  EXPECT_FALSE(HasPool("tex/smokeTexture2D"));
}

TEST_F(ParticleSystemTextureLoaderMgrTest, AMissingPropertySkipsTheLoadWithAWarning) {
  auto renderer = NewRenderer({"_BaseMap"});
  renderer->GetComponent<ParticleSystem>()->Play();
  Mgr().SetTexture(renderer, "tex/smoke", " _Glow ");
  EXPECT_EQ(
      vg::test::CountOf(*logs, engine::LogType::Warning,
                        "[ParticleSystemTextureLoaderMgr] 材质缺少贴图属性 '_Glow'，已跳过加载 "
                        "address=tex/smoke"),
      1);
  EXPECT_FALSE(HasPool("tex/smokeTexture2D"));
  EXPECT_TRUE(renderer->GetComponent<ParticleSystem>()->isPlaying()) << "nothing was stopped";
}

TEST_F(ParticleSystemTextureLoaderMgrTest, ParticlesStopAndClearThenPlayAgain) {
  auto renderer = NewRenderer({"_BaseMap"});
  auto* system = renderer->GetComponent<ParticleSystem>();
  auto* child = engine::Scenode::Create("Sparks", renderer->node())->AddComponent<ParticleSystem>();
  system->Play();
  system->Emit(5);
  child->Emit(3);

  Mgr().SetTexture(renderer, "tex/smoke");
  EXPECT_FALSE(system->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_EQ(child->particleCount(), 0);
  Step();
  EXPECT_TRUE(system->isPlaying());
  EXPECT_TRUE(child->isPlaying());
}

TEST_F(ParticleSystemTextureLoaderMgrTest, AUiParticleHostAboveRefreshesAndPlaysInstead) {
  engine::Ref<engine::Scenode> canvas = engine::Scenode::Create("Canvas");
  auto* host = canvas->AddComponent<engine::UIParticleHost>();
  auto renderer = NewRenderer({"_BaseMap"}, canvas.Get());
  Mgr().SetTexture(renderer, "tex/smoke");
  Step();
  EXPECT_EQ(host->refreshCount(), 1);
  EXPECT_EQ(host->playCount(), 1);
  EXPECT_FALSE(renderer->GetComponent<ParticleSystem>()->isPlaying());
}

TEST_F(ParticleSystemTextureLoaderMgrTest, RemoveRefOnADestroyedRendererDropsOnlyItsBindings) {
  auto renderer = NewRenderer({"_BaseMap"});
  auto other = NewRenderer({"_BaseMap"});
  Mgr().SetTexture(renderer, "tex/smoke");
  Mgr().SetTexture(other, "tex/smoke");
  Step();
  engine::Object::DestroyImmediate(renderer->node());
  Mgr().RemoveRef(renderer);
  EXPECT_EQ(TextureUses("tex/smoke"), 1);
  EXPECT_EQ(Mgr().CachedRefInfos().at("tex/smoke")->RefCount(), 1);
  EXPECT_EQ(TextureOn(other, "_BaseMap"), "smoke");
}

}  // namespace
}  // namespace vg::assets::test
