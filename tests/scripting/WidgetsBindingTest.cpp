// The widgets' script members: the sprite address parser, the sprite setters as static classes
// and as component methods, and the sprite animation's play calls.
#include "scripting/ScriptingTest.h"

#include "engine/render/SpriteRenderer.h"
#include "scripting/binding/LuaStack.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "widgets/SpriteAnimation.h"
#include "widgets/WidgetServices.h"

namespace vg::test {
namespace {

// An image on "Icon" and, on the inactive "Walker", a sprite renderer with a sprite animation that
// knows the clip "walk".
class WidgetsBindingTest : public LuaStateTest {
 protected:
  void SetUp() override {
    LuaStateTest::SetUp();
    widgets::RegisterWidgetServices();
    icon = engine::Scenode::Create("Icon");
    icon->AddComponent<engine::RectTransform>();
    icon->AddComponent<engine::Image>();
    walker = engine::Scenode::Create("Walker");
    walker->AddComponent<engine::SpriteRenderer>();
    animation = walker->AddComponent<widgets::SpriteAnimation>();
    walk = engine::Object::Create<widgets::SpriteAnimationClip>();
    walk->SetName("walk");
    walk->m_Length = 0.5f;
    animation->SetClips({walk});
    walker->SetActive(false);
  }

  engine::Ref<engine::Scenode> icon;
  engine::Ref<engine::Scenode> walker;
  widgets::SpriteAnimation* animation = nullptr;
  engine::Ref<widgets::SpriteAnimationClip> walk;
};

TEST_F(WidgetsBindingTest, ScriptsParseAddressesSetSpritesAndPlayAnimations) {
  animation->m_DefaultClip = walk;

  state->DoString(R"(
    image = Scenode.Find("Icon"):GetComponent("Image")
  )", "setup");
  EXPECT_EQ(Run("table.concat({AtalsExtUtil.GetAddress('ui/atlas/main:gold')}, '|')"), "ui/atlas/main|gold");
  EXPECT_EQ(Run("table.concat({AtalsExtUtil.GetAddress('ui/icons/coin')}, '|')"), "ui/icons/coin|");
  EXPECT_EQ(Run("table.concat({AtalsExtUtil.GetAddress('a:b:c')}, '|')"), "|");
  // An empty address releases; both forms are callable.
  state->DoString(R"(
    ImageExt.SetSprite(image, "")
    ImageExt.SetSprite(image, "", true)
    image:SetSprite("")
  )", "setters");
  EXPECT_EQ(Run("image.sprite == nil"), "true");

  // The animation is reached through a handle the test hands over (its node is inactive).
  scripting::LuaType<widgets::SpriteAnimation*>::Push(state->L(), animation);
  lua_setglobal(state->L(), "anim");
  EXPECT_EQ(Run("anim:Play()"), "false");  // inactive
  EXPECT_EQ(Run("anim:ForcePlay('walk', true)"), "true");
  EXPECT_TRUE(walker->activeSelf());
  EXPECT_EQ(Run("anim.SpriteRenderer.flipX"), "true");
  EXPECT_EQ(Run("anim:Play('walk', false) and anim.SpriteRenderer.flipX"), "false");
  EXPECT_EQ(Run("anim:Play('nope')"), "false");
  EXPECT_EQ(Run("anim.Playing"), "false");
  EXPECT_EQ(Run("anim:Play()"), "true");
  EXPECT_EQ(Run("anim:Play('walk')"), "true");
  state->DoString(R"(
    SpriteRendererExt.SetSprite(anim.SpriteRenderer, "")
    anim.SpriteRenderer:SetSprite("")
    anim:Stop(true)
  )", "renderer");
  EXPECT_EQ(Run("anim.Playing"), "false");
  EXPECT_EQ(Run("anim:SpecificPlay(true)"), "true");
  EXPECT_TRUE(walk->m_Loop);
}

// The string-id forms: the sprite setters of images and sprite renderers and the forced play.
TEST_F(WidgetsBindingTest, StringIdFormsSetSpritesAndForcePlay) {
  scripting::LuaType<widgets::SpriteAnimation*>::Push(state->L(), animation);
  lua_setglobal(state->L(), "anim");
  state->DoString(R"(
    image = Scenode.Find("Icon"):GetComponent("Image")
    empty, clip = PassStringUtils.AddString(""), PassStringUtils.AddString("walk")
    PassStringUtils.SetSprite(image, empty, false)
    PassStringUtils.SetSprite(anim.SpriteRenderer, empty)
    PassStringUtils.ForcePlaySpriteAnimation(nil, clip, true)
    PassStringUtils.ForcePlaySpriteAnimation(anim, clip, true)
  )", "string ids");
  EXPECT_EQ(Run("image.sprite == nil and anim.SpriteRenderer.sprite == nil"), "true");
  EXPECT_TRUE(walker->activeSelf());
  EXPECT_TRUE(animation->isPlaying());
  EXPECT_EQ(Run("anim.SpriteRenderer.flipX"), "true");
}

}  // namespace
}  // namespace vg::test
