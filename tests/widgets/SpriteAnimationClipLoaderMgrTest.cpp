// The sprite-animation-clip loader manager over the real asset manager, and the animation
// operations it relies on.

#include <gtest/gtest.h>

#include "assets/loaders/AssetLoaderMgr.h"
#include "assets/loaders/LoaderMgrTestPackage.h"
#include "widgets/SpriteAnimationClipLoaderMgr.h"
#include "widgets/WidgetServices.h"

namespace vg::widgets {
namespace {

using assets::AssetLoaderMgr;

// Each test makes an animation, requests a clip by address and runs one frame with Step() so that
// the clip can land. It then reads the default clip and the play state, while the use counts show
// whether a replaced or removed clip was given back.
class SpriteAnimationClipLoaderMgrTest : public assets::test::LoaderMgrTest {
 protected:
  void SetUp() override {
    LoaderMgrTest::SetUp();
    RegisterWidgetServices();
  }
  SpriteAnimationClipLoaderMgr& Mgr() { return SpriteAnimationClipLoaderMgr::Ins(); }
  static std::string ClipName(const engine::Ref<SpriteAnimationClip>& clip) {
    return clip ? clip->GetName() : std::string("<none>");
  }
  // Uses are counted under the address with the type name appended, so "anim/walk" is looked up as
  // "anim/walkSpriteAnimationClip".
  static int ClipUses(const std::string& location) {
    return Uses(location + "SpriteAnimationClip");
  }
};

TEST_F(SpriteAnimationClipLoaderMgrTest, PlaysTheNewDefaultClipWithTheLoopFlag) {
  auto animation = Make<SpriteBaseAnimation>("Walker");
  Mgr().SetSpriteAnimationClip(animation, "anim/walk", true, true);
  Step();
  EXPECT_EQ(ClipName(animation->m_DefaultClip), "walk");
  EXPECT_EQ(ClipName(animation->currentClip()), "walk");
  EXPECT_TRUE(animation->isPlaying());
  // The flag lands on the clip itself, not on the animation.
  EXPECT_TRUE(animation->m_DefaultClip->m_Loop);
}

TEST_F(SpriteAnimationClipLoaderMgrTest, StopsTheOldClipAndPlaysOnlyWhenAsked) {
  auto animation = Make<SpriteBaseAnimation>("Walker");
  int ended = 0;
  // Set before the first clip plays, so the count also covers the stop caused by the change of
  // clip.
  animation->PlayEndCallback = [&] { ++ended; };
  Mgr().SetSpriteAnimationClip(animation, "anim/walk", true, false);
  Step();
  ASSERT_TRUE(animation->isPlaying());

  Mgr().SetSpriteAnimationClip(animation, "anim/idle", false, true);
  Step();
  EXPECT_EQ(ended, 1) << "the playing clip was stopped before the change";
  EXPECT_EQ(ClipName(animation->m_DefaultClip), "idle");
  EXPECT_FALSE(animation->isPlaying());
  // The animation was the only user of the old clip, so its count falls to 0 as the new one rises
  // to 1.
  EXPECT_EQ(ClipUses("anim/walk"), 0);
  EXPECT_EQ(ClipUses("anim/idle"), 1);

  Mgr().RemoveRef(animation);
  EXPECT_FALSE(animation->m_DefaultClip);
  EXPECT_EQ(ClipUses("anim/idle"), 0);
}

TEST_F(SpriteAnimationClipLoaderMgrTest, AnInactiveAnimationTakesTheClipButDoesNotPlay) {
  auto animation = Make<SpriteBaseAnimation>("Walker");
  // Made inactive before the request, so the clip lands on an inactive node and is stored although
  // playing was asked for.
  animation->node()->SetActive(false);
  Mgr().SetSpriteAnimationClip(animation, "anim/walk", true, true);
  Step();
  EXPECT_EQ(ClipName(animation->m_DefaultClip), "walk");
  EXPECT_FALSE(animation->isPlaying());
}

TEST_F(SpriteAnimationClipLoaderMgrTest, SpecificPlayRefusesADeadOrEmptyClip) {
  auto animation = Make<SpriteBaseAnimation>("Walker");
  EXPECT_FALSE(animation->SpecificPlay(true));
  auto empty = engine::Object::Create<SpriteAnimationClip>();
  animation->m_DefaultClip = empty;
  EXPECT_FALSE(animation->SpecificPlay(true)) << "a clip of zero length does not play";
  empty->m_Length = 1.0f;
  EXPECT_TRUE(animation->SpecificPlay(false));
  // The clip dies while it is still the default one, so the next play must notice the dead Ref and
  // leave the animation stopped.
  engine::Object::DestroyImmediate(empty.Get());
  EXPECT_FALSE(animation->SpecificPlay(false));
  EXPECT_FALSE(animation->isPlaying());
}

TEST_F(SpriteAnimationClipLoaderMgrTest, RegistFillsTheSpriteAnimationSlot) {
  AssetLoaderMgr::Ins().Regist();
  EXPECT_EQ(AssetLoaderMgr::Ins().m_spriteAnimationClipLoaderMgr, &Mgr());

  auto animation = Make<SpriteBaseAnimation>("Walker");
  Mgr().SetSpriteAnimationClip(animation, "anim/walk", false, false);
  Step();
  // The clip is cleared by hand rather than through RemoveRef(), so the use is still held until
  // UnloadUnusedAssets() gives it back.
  animation->m_DefaultClip = nullptr;
  AssetLoaderMgr::Ins().UnloadUnusedAssets();
  EXPECT_EQ(ClipUses("anim/walk"), 0);
}

}  // namespace
}  // namespace vg::widgets
