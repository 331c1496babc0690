// The scripts' sprite setters of UI images and world sprite renderers over the real asset
// manager, and the frame animation played by clip name (the sprite animation's flip and forced
// play among them).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/loaders/LoaderMgrTestPackage.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "widgets/SpriteAnimation.h"
#include "widgets/SpriteSetterExt.h"
#include "widgets/WidgetServices.h"

namespace vg::widgets {
namespace {

using engine::Ref;

class SpriteSettersAndAnimationTest : public assets::test::LoaderMgrTest {
 protected:
  void SetUp() override {
    LoaderMgrTest::SetUp();
    RegisterWidgetServices();
  }
  template <class R>
  static std::string SpriteName(const R& target) {
    return target->sprite() ? target->sprite()->GetName() : std::string("<none>");
  }
  static Ref<SpriteAnimationClip> Clip(const std::string& name, float length) {
    Ref<SpriteAnimationClip> clip = engine::Object::Create<SpriteAnimationClip>();
    clip->SetName(name);
    clip->m_Length = length;
    return clip;
  }
};

// Each address in turn on an image and on a sprite renderer: atlas sprites, plain sprites,
// releases, and the malformed addresses (logged once each, then released).
TEST_F(SpriteSettersAndAnimationTest, SettersLoadReleaseAndRefuseByAddress) {
  Ref<engine::Image> image = Make<engine::Image, engine::RectTransform>("Icon");
  Ref<engine::SpriteRenderer> renderer = Make<engine::SpriteRenderer>("World");
  struct Case {
    const char* address;
    const char* sprite;
    const char* logged;
  } cases[] = {
      {"ui/atlas/main:silver", "silver", nullptr},
      {"", "<none>", nullptr},
      {"ui/icons/coin", "coin", nullptr},
      {"a:b:c", "<none>", "a:b:c"},
      {"ui/atlas/main:gold", "gold", nullptr},
      {"a:", "<none>", " 输入寻址路径或子图名字输入为空 a:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const int before = c.logged != nullptr ? logs->Count(c.logged) : 0;
    ImageExt::SetSprite(image, c.address);
    SpriteRendererExt::SetSprite(renderer, c.address);
    Step();
    EXPECT_EQ(SpriteName(image), c.sprite);
    EXPECT_EQ(SpriteName(renderer), c.sprite);
    if (c.logged != nullptr) EXPECT_EQ(logs->Count(c.logged), before + 2);  // once per setter
  }
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0) << "every release gave the sprite back";
  ImageExt::SetSprite(image, "ui/atlas/main:silver", true);
  Step();
  EXPECT_EQ(image->rectTransform()->sizeDelta().x, 30.0f) << "the native size";
  // A destroyed target is passed on and ignored.
  engine::Object::DestroyImmediate(image->node());
  ImageExt::SetSprite(image, "ui/icons/coin");
  Step();
}

TEST_F(SpriteSettersAndAnimationTest, ClipsPlayByNameAndAnUnknownNameStops) {
  Ref<SpriteAnimation> animation = Make<SpriteAnimation, engine::SpriteRenderer>("Walker");
  int ends = 0;
  animation->onPlayEnd.Add([&] { ++ends; });
  Ref<SpriteAnimationClip> walk = Clip("walk", 0.5f), run = Clip("run", 0.4f), still = Clip("still", 0.0f);
  animation->SetClips({walk, run, Clip("walk", 9.0f), still});  // the first clip of a name wins
  animation->m_DefaultClip = walk;

  EXPECT_TRUE(animation->Play());
  EXPECT_EQ(animation->currentClip(), walk);
  EXPECT_TRUE(animation->Play("run"));
  EXPECT_EQ(animation->currentClip(), run);
  EXPECT_EQ(animation->GetClip("walk"), walk.Get());
  EXPECT_FALSE(animation->Play("nope"));  // unknown: stopped
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(animation->Play("still"));  // no length: stopped at once
  EXPECT_EQ(animation->currentClip(), nullptr);

  // Inactive: false and nothing changes.
  EXPECT_TRUE(animation->Play("run"));
  animation->SetEnabled(false);
  EXPECT_FALSE(animation->Play("walk"));
  EXPECT_EQ(animation->currentClip(), run);
  animation->SetEnabled(true);

  // A new list without the current clip's name stops it.
  const int before = ends;
  animation->SetClips({walk});
  EXPECT_EQ(animation->currentClip(), nullptr);
  EXPECT_EQ(ends, before + 1);
  EXPECT_EQ(animation->GetClip("run"), nullptr);
}

TEST_F(SpriteSettersAndAnimationTest, ForcePlayActivatesTheNodeAndSetsTheFlip) {
  Ref<SpriteAnimation> animation = Make<SpriteAnimation, engine::SpriteRenderer>("Walker");
  animation->SetClips({Clip("walk", 0.5f)});
  animation->node()->SetActive(false);
  EXPECT_FALSE(animation->Play("walk", true));  // inactive
  EXPECT_TRUE(animation->ForcePlay("walk", true));
  EXPECT_TRUE(animation->node()->activeSelf());
  EXPECT_TRUE(animation->spriteRenderer()->flipX());
  EXPECT_TRUE(animation->Play("walk", false));
  EXPECT_FALSE(animation->spriteRenderer()->flipX());
}

}  // namespace
}  // namespace vg::widgets
