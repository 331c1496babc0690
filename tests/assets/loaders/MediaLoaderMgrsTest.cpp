// The managers of audio sources, video players, raw images and sprite renderers: what each does
// before, during and after an asset goes on, and what RemoveRef clears.

#include <gtest/gtest.h>

#include "assets/loaders/AudioClipLoaderMgr.h"
#include "assets/loaders/LoaderMgrTestPackage.h"
#include "assets/loaders/RawImageLoaderMgr.h"
#include "assets/loaders/SpriteRendererLoaderMgr.h"
#include "assets/loaders/VideoClipLoaderMgr.h"
#include "engine/ui/RectTransform.h"

namespace vg::assets::test {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::RawImage;
using engine::RectTransform;
using engine::SpriteRenderer;
using engine::VideoPlayer;

class MediaLoaderMgrsTest : public LoaderMgrTest {};

template <class R>
std::string NameOf(const R& ref) {
  return ref ? ref->GetName() : std::string("<none>");
}

TEST_F(MediaLoaderMgrsTest, AudioClipStopsTheSourceSetsTheClipAndCallsBack) {
  auto source = Make<AudioSource>();
  AudioClipLoaderMgr::Ins().SetAudioClip(source, "audio/click");
  Step();
  ASSERT_EQ(NameOf(source->clip()), "click");
  source->Play();

  std::vector<std::string> called;
  bool playingWhenCalled = true;
  AudioClipLoaderMgr::Ins().SetAudioClip(source, "audio/boom",
                                         [&](const engine::Ref<AudioClip>& clip) {
                                           called.push_back(NameOf(clip));
                                           playingWhenCalled = source->isPlaying();
                                         });
  EXPECT_TRUE(source->isPlaying()) << "nothing changes before the clip is there";
  Step();
  EXPECT_EQ(NameOf(source->clip()), "boom");
  EXPECT_EQ(called, std::vector<std::string>{"boom"});
  EXPECT_FALSE(playingWhenCalled);
  EXPECT_EQ(Uses("audio/clickAudioClip"), 0);
  EXPECT_EQ(Uses("audio/boomAudioClip"), 1);

  AudioClipLoaderMgr::Ins().RemoveRef(source);
  EXPECT_FALSE(source->clip());
  EXPECT_EQ(Uses("audio/boomAudioClip"), 0);
}

TEST_F(MediaLoaderMgrsTest, VideoClipStopsThePlayerAndPlaysOnlyWhenAsked) {
  auto player = Make<VideoPlayer>();
  VideoClipLoaderMgr::Ins().SetVideoClip(player, "video/intro", true);
  Step();
  EXPECT_EQ(NameOf(player->clip()), "intro");
  EXPECT_TRUE(player->isPlaying());

  VideoClipLoaderMgr::Ins().SetVideoClip(player, "video/outro", false);
  Step();
  EXPECT_EQ(NameOf(player->clip()), "outro");
  EXPECT_FALSE(player->isPlaying()) << "the old clip was stopped and the new one not played";
  EXPECT_EQ(Uses("video/introVideoClip"), 0);

  VideoClipLoaderMgr::Ins().RemoveRef(player);
  EXPECT_FALSE(player->clip());
  EXPECT_EQ(Uses("video/outroVideoClip"), 0);
}

TEST_F(MediaLoaderMgrsTest, RawImageTakesTheTextureAndItsNativeSize) {
  auto rawImage = Make<RawImage, RectTransform>();
  RawImageLoaderMgr::Ins().SetTexture(rawImage, "tex/smoke", true);
  Step();
  EXPECT_EQ(NameOf(rawImage->texture()), "smoke");
  EXPECT_EQ(rawImage->GetComponent<RectTransform>()->sizeDelta().x, 128.0f);
  EXPECT_EQ(rawImage->GetComponent<RectTransform>()->sizeDelta().y, 64.0f);
  EXPECT_EQ(RawImageLoaderMgr::Ins().GetTotalMemorySize(), 4096);

  RawImageLoaderMgr::Ins().SetTexture(rawImage, "tex/fire", false);
  Step();
  EXPECT_EQ(NameOf(rawImage->texture()), "fire");
  EXPECT_EQ(rawImage->GetComponent<RectTransform>()->sizeDelta().x, 128.0f);
  EXPECT_EQ(Uses("tex/smokeTexture2D"), 0);

  RawImageLoaderMgr::Ins().RemoveRef(rawImage);
  EXPECT_FALSE(rawImage->texture());
  EXPECT_EQ(Uses("tex/fireTexture2D"), 0);
}

TEST_F(MediaLoaderMgrsTest, SpriteRendererByAddressAndByAtlas) {
  auto renderer = Make<SpriteRenderer>();
  SpriteRendererLoaderMgr::Ins().SetSprite(renderer, "ui/icons/coin");
  Step();
  EXPECT_EQ(NameOf(renderer->sprite()), "coin");

  SpriteRendererLoaderMgr::Ins().SetSprite(renderer, "ui/atlas/main", "gold");
  Step();
  EXPECT_EQ(NameOf(renderer->sprite()), "gold");
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_EQ(Uses("ui/atlas/mainsprite"), 1);

  SpriteRendererLoaderMgr::Ins().RemoveRef(renderer);
  EXPECT_FALSE(renderer->sprite());
  EXPECT_EQ(Uses("ui/atlas/mainsprite"), 0);
}

TEST_F(MediaLoaderMgrsTest, AThrowingClipCallbackIsLoggedAndTheClipStays) {
  auto source = Make<AudioSource>();
  AudioClipLoaderMgr::Ins().SetAudioClip(source, "audio/click", [](const engine::Ref<AudioClip>&) {
    throw std::runtime_error("oops");
  });
  Step();
  EXPECT_EQ(NameOf(source->clip()), "click");
  EXPECT_EQ(Uses("audio/clickAudioClip"), 1);
  EXPECT_EQ(GLogErrors("[BaseResLoader] Post-commit callback failed. address=audio/click "
                       "targetType=AudioSource assetType=AudioClip exception=oops"),
            1);
}

}  // namespace
}  // namespace vg::assets::test
