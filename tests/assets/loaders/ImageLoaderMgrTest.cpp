// The binding mechanism through the UI image manager over the real asset manager: the latest
// call wins, loads in flight are shared, cached assets apply at once, destroyed targets and
// replaced sprites give their assets back, and every handle goes back to its pool once (checked
// on the pools' use counts).

#include <gtest/gtest.h>

#include "assets/loaders/AssetLoaderMgr.h"
#include "assets/loaders/ImageLoaderMgr.h"
#include "assets/loaders/LoaderMgrTestPackage.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace vg::assets::test {
namespace {

using engine::Image;
using engine::LoadKnob;
using engine::RectTransform;

// Each image gets a RectTransform, because Size reads it without a null check. In these tests an
// untouched image is 100 wide, while the native width of the coin is 32, so the width shows
// whether native size was applied.
class ImageLoaderMgrTest : public LoaderMgrTest {
 protected:
  ImageLoaderMgr& Mgr() { return ImageLoaderMgr::Ins(); }
  engine::Ref<Image> NewImage(const std::string& name = "Image") {
    return Make<Image, RectTransform>(name);
  }
  static std::string SpriteName(const engine::Ref<Image>& image) {
    // The placeholder lets a comparison fail with a readable name when there is no sprite, instead
    // of dereferencing null.
    return image->sprite() ? image->sprite()->GetName() : std::string("<none>");
  }
  static engine::Vector2 Size(const engine::Ref<Image>& image) {
    return image->GetComponent<RectTransform>()->sizeDelta();
  }
};

// Two calls for one image with different addresses: whatever order the loads finish in, only
// the second sprite is shown, and the first request's handle went back when the second call
// came in.
struct LatestCallCase {
  const char* name;
  int firstFrames;
  // Frames until the second load finishes; 0 means inside the SetSprite call itself.
  int secondFrames;
  friend void PrintTo(const LatestCallCase& c, std::ostream* os) { *os << c.name; }
};

class LatestCallWinsTest : public ImageLoaderMgrTest,
                           public ::testing::WithParamInterface<LatestCallCase> {};

TEST_P(LatestCallWinsTest, OnlyTheSecondSpriteIsShown) {
  const LatestCallCase& c = GetParam();
  // The delays are set before the calls that start the loads. With 3 and 1, for example, the gem
  // is shown after one frame and the coin's late delivery comes two frames later.
  Knob("ui/icons/coin", LoadKnob::AfterFrames(c.firstFrames));
  Knob("ui/icons/gem", LoadKnob::AfterFrames(c.secondFrames));
  auto image = NewImage();

  Mgr().SetSprite(image, "ui/icons/coin", false);
  // A use is taken when the load is requested, not when it arrives, so it already counts here.
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 1);
  Mgr().SetSprite(image, "ui/icons/gem", false);
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0) << "the first request was not cancelled";

  // Four frames outlast the longest delay of three, so a cancelled load has also delivered by now.
  // It must neither replace the gem nor give its use back a second time.
  Frames(4);
  EXPECT_EQ(SpriteName(image), "gem");
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_EQ(SpriteUses("ui/icons/gem"), 1);
  EXPECT_EQ(Mgr().CachedRefInfos().size(), 1u);
  EXPECT_EQ(Mgr().PendingRequestCount(), 0u);
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Orders, LatestCallWinsTest,
                         ::testing::Values(LatestCallCase{"SameFrame", 1, 1},
                                           LatestCallCase{"FirstArrivesLate", 3, 1},
                                           LatestCallCase{"FirstLateSecondAtOnce", 3, 0},
                                           LatestCallCase{"SecondArrivesLate", 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageLoaderMgrTest, ANewSpriteReleasesTheOneShownBefore) {
  auto image = NewImage();
  Mgr().SetSprite(image, "ui/icons/coin", false);
  Step();
  ASSERT_EQ(SpriteName(image), "coin");

  Mgr().SetSprite(image, "ui/icons/gem", false);
  EXPECT_EQ(SpriteName(image), "coin") << "the old sprite stays until the new one is there";
  // The old use has to be held as long as the image shows the coin. It is released once the gem
  // has been applied.
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 1);
  Step();
  EXPECT_EQ(SpriteName(image), "gem");
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_EQ(SpriteUses("ui/icons/gem"), 1);
}

TEST_F(ImageLoaderMgrTest, TheSameAddressInFlightIsLoadedOnceWithTheNewestArguments) {
  // Two frames make joining visible. The first Step uses one of them, so a joined load ends in the
  // second Step. A load restarted by the second call would still be in flight then, and the image
  // would have no sprite.
  Knob("ui/icons/coin", LoadKnob::AfterFrames(2));
  auto image = NewImage();
  Mgr().SetSprite(image, "ui/icons/coin", false);
  Step();
  Mgr().SetSprite(image, "ui/icons/coin", true);
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 1);
  EXPECT_EQ(Mgr().PendingRequestCount(), 1u);

  Step();
  EXPECT_EQ(SpriteName(image), "coin");
  // The sprite is 32 by 16 and the image was 100 wide. The first call asked for no native size, so
  // this width can only come from the second.
  EXPECT_EQ(Size(image).x, 32.0f) << "native size comes from the second call";
  EXPECT_EQ(Size(image).y, 16.0f);
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 1);
}

TEST_F(ImageLoaderMgrTest, TheNewestArgumentsAlsoTurnNativeSizeOff) {
  auto image = NewImage();
  Mgr().SetSprite(image, "ui/icons/coin", true);
  // Called before a frame has passed, so the load is still in flight and its stored arguments
  // change from true to false.
  Mgr().SetSprite(image, "ui/icons/coin", false);
  Step();
  EXPECT_EQ(SpriteName(image), "coin");
  EXPECT_EQ(Size(image).x, 100.0f) << "the first call's native size must not apply";
}

TEST_F(ImageLoaderMgrTest, ACachedAddressAppliesWithinTheCall) {
  auto first = NewImage("First");
  auto second = NewImage("Second");
  Mgr().SetSprite(first, "ui/icons/coin", false);
  Step();

  // The size proves that a cached asset is applied with the arguments of this call and not with
  // those that first loaded it.
  Mgr().SetSprite(second, "ui/icons/coin", true);
  EXPECT_EQ(SpriteName(second), "coin");
  EXPECT_EQ(Size(second).x, 32.0f);
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 1) << "no second get for a cached asset";
  ASSERT_EQ(Mgr().CachedRefInfos().count("ui/icons/coin"), 1u);
  // References count the images bound to the cache entry, here two, while the pool counts handles,
  // here one.
  EXPECT_EQ(Mgr().CachedRefInfos().at("ui/icons/coin")->RefCount(), 2);
  EXPECT_EQ(Mgr().GetTotalMemorySize(), 100);
}

TEST_F(ImageLoaderMgrTest, ACachedSpriteCancelsTheRequestInFlight) {
  Knob("ui/icons/gem", LoadKnob::AfterFrames(3));
  auto first = NewImage("First");
  auto second = NewImage("Second");
  Mgr().SetSprite(first, "ui/icons/coin", false);
  Step();

  Mgr().SetSprite(second, "ui/icons/gem", false);
  // The coin is cached, so this call finishes at once. It must still cancel the gem requested just
  // before, which would otherwise replace the coin three frames later.
  Mgr().SetSprite(second, "ui/icons/coin", false);
  EXPECT_EQ(SpriteName(second), "coin");
  EXPECT_EQ(SpriteUses("ui/icons/gem"), 0);
  Frames(4);
  EXPECT_EQ(SpriteName(second), "coin");
  EXPECT_EQ(SpriteUses("ui/icons/gem"), 0);
}

TEST_F(ImageLoaderMgrTest, ByAtlasShowsTheNamedSpriteAndCachesUnderTheComposedKey) {
  auto first = NewImage("First");
  auto second = NewImage("Second");
  Mgr().SetSprite(first, "ui/atlas/main", "silver", true);
  Step();
  EXPECT_EQ(SpriteName(first), "silver");
  EXPECT_EQ(Size(first).x, 30.0f);
  // The pool belongs to the atlas and is shared by its sprites, while the cache entry is named
  // after the atlas and the sprite, joined by an underscore.
  EXPECT_EQ(Uses("ui/atlas/mainsprite"), 1);
  EXPECT_EQ(Mgr().CachedRefInfos().count("ui/atlas/main_silver"), 1u);
  // Compares addresses, not text: the same pair has to return the same string object, so the key
  // is not composed anew on every call.
  EXPECT_EQ(&ImageLoaderMgr::GetAtlasSpriteAddress("ui/atlas/main", "silver"),
            &ImageLoaderMgr::GetAtlasSpriteAddress("ui/atlas/main", "silver"));

  Mgr().SetSprite(second, "ui/atlas/main", "silver", false);
  EXPECT_EQ(SpriteName(second), "silver") << "cached: applied within the call";
  Mgr().SetSprite(second, "ui/atlas/main", "gold", false);
  Step();
  EXPECT_EQ(SpriteName(second), "gold");
  // The first image still holds silver and the second now holds gold. These are two cache entries,
  // and each has its own use of the one atlas pool.
  EXPECT_EQ(Uses("ui/atlas/mainsprite"), 2);

  Mgr().RemoveRef(first);
  Mgr().RemoveRef(second);
  EXPECT_EQ(Uses("ui/atlas/mainsprite"), 0);
  EXPECT_TRUE(Mgr().CachedRefInfos().empty());
}

TEST_F(ImageLoaderMgrTest, MeshSpritesTurnSpriteMeshAndAspectOnPlainOnesOff) {
  auto image = NewImage();
  Mgr().SetSprite(image, "ui/icons/gem", false);
  Step();
  EXPECT_TRUE(image->useSpriteMesh());
  EXPECT_TRUE(image->preserveAspect());
  // The same image is used again on purpose. Both flags were turned on by the gem, so the coin has
  // to turn them off and cannot rely on the defaults.
  Mgr().SetSprite(image, "ui/icons/coin", false);
  Step();
  EXPECT_FALSE(image->useSpriteMesh());
  EXPECT_FALSE(image->preserveAspect());
}

TEST_F(ImageLoaderMgrTest, EmptyNamesAndDeadTargetsDoNothing) {
  auto image = NewImage();
  Mgr().SetSprite(image, "", false);
  Mgr().SetSprite(image, "ui/atlas/main", "", false);
  Mgr().SetSprite(image, "", "gold", false);
  Mgr().SetSprite(engine::Ref<Image>(), "ui/icons/coin", false);
  auto dead = NewImage("Dead");
  // Destroys just the component, not its node. The reference is then dead but not empty, which is
  // a different case from the default-made one above.
  engine::Object::DestroyImmediate(dead.Get());
  Mgr().SetSprite(dead, "ui/icons/coin", false);
  Mgr().RemoveRef(engine::Ref<Image>());
  EXPECT_EQ(Mgr().PendingRequestCount(), 0u);
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
  // No pool was made, so these calls returned before requesting a handle.
  EXPECT_FALSE(HasPool("ui/icons/coinSprite"));
}

// A target destroyed while its load is in flight: the arriving result goes back, or a sweep
// that comes first cancels the request.
TEST_F(ImageLoaderMgrTest, AResultForADestroyedTargetIsRecycled) {
  Knob("ui/icons/coin", LoadKnob::AfterFrames(2));
  auto image = NewImage();
  Mgr().SetSprite(image, "ui/icons/coin", false);
  engine::Object::DestroyImmediate(image->node());

  // No sweep runs in this test. The arriving result itself has to find the target dead and give
  // its handle back.
  Frames(3);
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_TRUE(Mgr().CachedRefInfos().empty());
  EXPECT_EQ(Mgr().PendingRequestCount(), 0u);
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
}

TEST_F(ImageLoaderMgrTest, ASweepCancelsTheRequestOfADestroyedTarget) {
  Knob("ui/icons/coin", LoadKnob::AfterFrames(3));
  auto image = NewImage();
  Mgr().SetSprite(image, "ui/icons/coin", false);
  engine::Object::DestroyImmediate(image->node());

  // Comes before the load is due in frame three, so the sweep has to look at requests in flight as
  // well as at finished bindings.
  Mgr().CheckUnUsingRef();
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_EQ(Mgr().PendingRequestCount(), 0u);
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
  Frames(4);  // the late delivery goes back to its pool
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_TRUE(Mgr().CachedRefInfos().empty());
}

TEST_F(ImageLoaderMgrTest, ASweepDropsBindingsWhoseSpriteOtherCodeReplaced) {
  auto first = NewImage("First");
  auto second = NewImage("Second");
  auto other = NewImage("Other");
  Mgr().SetSprite(first, "ui/icons/coin", false);
  Mgr().SetSprite(second, "ui/icons/coin", false);
  Mgr().SetSprite(other, "ui/icons/ruby", false);
  Step();

  // Sets the ruby directly and not through the manager, so no second reference to it is made. The
  // sweep sees that the image no longer shows the coin and drops that binding.
  first->SetSprite(other->sprite());
  Mgr().CheckUnUsingRef();
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 1) << "the second image still shows the coin";
  EXPECT_EQ(Mgr().CachedRefInfos().at("ui/icons/coin")->RefCount(), 1);

  second->SetSprite(nullptr);
  // The first image still shows the ruby, but it holds no reference. When the one bound image is
  // gone, the ruby is released all the same.
  engine::Object::DestroyImmediate(other->node());
  Mgr().CheckUnUsingRef();
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_EQ(SpriteUses("ui/icons/ruby"), 0);
  EXPECT_TRUE(Mgr().CachedRefInfos().empty());
}

TEST_F(ImageLoaderMgrTest, RemoveRefOnADestroyedImageDropsItsBindingAndItsLoad) {
  auto image = NewImage();
  Mgr().SetSprite(image, "ui/icons/coin", false);
  Step();
  Knob("ui/icons/gem", LoadKnob::AfterFrames(2));
  // The image now has a binding for the coin and a request for the gem at the same time. RemoveRef
  // has to end both, even though the image is dead by then.
  Mgr().SetSprite(image, "ui/icons/gem", false);
  engine::Object::DestroyImmediate(image->node());

  Mgr().RemoveRef(image);
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_EQ(SpriteUses("ui/icons/gem"), 0);
  EXPECT_TRUE(Mgr().CachedRefInfos().empty());
  EXPECT_EQ(Mgr().PendingRequestCount(), 0u);
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
  // Runs past the two-frame delay, so that a late gem would show up as a wrong use count.
  Frames(3);
  EXPECT_EQ(SpriteUses("ui/icons/gem"), 0);
}

TEST_F(ImageLoaderMgrTest, RemoveRefClearsTheSpriteOfALiveImage) {
  auto image = NewImage();
  Mgr().SetSprite(image, "ui/icons/coin", false);
  Step();
  Mgr().RemoveRef(image);
  // The sprite is taken off the image together with the reference, so a live image does not go on
  // showing an asset that was given back.
  EXPECT_FALSE(image->sprite());
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
}

// A failing load, inside the call or later: the image keeps what it shows, its binding stays,
// and the failed handle gives its use back once.
struct FailureCase {
  const char* name;
  // Frames until the load fails. With 0 the failure is handled while SetSprite is still running,
  // with 1 in a later frame.
  int frames;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FailedLoadTest : public ImageLoaderMgrTest,
                       public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedLoadTest, LeavesTheBindingAsItWas) {
  auto image = NewImage();
  Mgr().SetSprite(image, "ui/icons/coin", false);
  Step();
  Knob("ui/icons/broken", LoadKnob::Failing("the icon is broken", GetParam().frames));

  // Asks for native size, so that the width of 100 below also proves that the arguments of a
  // failed call are not applied.
  Mgr().SetSprite(image, "ui/icons/broken", true);
  Frames(2);
  EXPECT_EQ(SpriteName(image), "coin");
  EXPECT_EQ(Size(image).x, 100.0f);
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 1);
  EXPECT_EQ(SpriteUses("ui/icons/broken"), 0);
  EXPECT_EQ(Mgr().CachedRefInfos().at("ui/icons/coin")->RefCount(), 1);
  EXPECT_EQ(Mgr().PendingRequestCount(), 0u);
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
  EXPECT_EQ(GLogErrors("[BaseResLoader] Asset load failed. address=ui/icons/broken "
                       "targetType=Image assetType=Sprite exception="),
            1);

  // The binding still works: the next sweep keeps it, RemoveRef releases it.
  Mgr().CheckUnUsingRef();
  // The sweep keeps the binding because the image still shows the coin. A failed load that had
  // damaged the binding would lose the use here.
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 1);
  Mgr().RemoveRef(image);
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
}

INSTANTIATE_TEST_SUITE_P(When, FailedLoadTest,
                         ::testing::Values(FailureCase{"InsideTheCall", 0},
                                           FailureCase{"Later", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageLoaderMgrTest, ACancelledRequestThatFailsLaterGivesItsUseBackOnce) {
  Knob("ui/icons/broken", LoadKnob::Failing("the icon is broken", 2));
  auto image = NewImage();
  Mgr().SetSprite(image, "ui/icons/broken", false);
  // Takes over while the broken load is in flight, so its use is given back now. The failure two
  // frames in must not give it back again.
  Mgr().SetSprite(image, "ui/icons/coin", false);
  EXPECT_EQ(SpriteUses("ui/icons/broken"), 0);
  Frames(3);
  EXPECT_EQ(SpriteName(image), "coin");
  EXPECT_EQ(SpriteUses("ui/icons/broken"), 0);
  EXPECT_EQ(GLogErrors("[BaseResLoader] Asset load failed."), 0)
      << "a superseded failure is ignored";
}

TEST_F(ImageLoaderMgrTest, ManyTargetsComingAndGoingGiveEveryUseBack) {
  const char* addresses[] = {"ui/icons/coin", "ui/icons/gem", "ui/icons/ruby"};
  // One load takes two frames and another finishes inside the call, so the rounds mix cancelled,
  // late and immediate results.
  Knob("ui/icons/gem", LoadKnob::AfterFrames(2));
  Knob("ui/icons/ruby", LoadKnob::AtOnce());
  std::vector<engine::Ref<Image>> images;
  for (int i = 0; i < 12; ++i) images.push_back(NewImage("Image" + std::to_string(i)));
  for (int round = 0; round < 5; ++round) {
    for (std::size_t i = 0; i < images.size(); ++i) {
      // Skips a different quarter of the images each round, so those keep a binding or a pending
      // load across a frame. In round 0 these are images 0, 4 and 8; in round 1 they are 3, 7 and
      // 11.
      if ((i + round) % 4 == 0) continue;
      // The index moves on by one per round, so an image mostly asks for a new address. Image 1
      // gets 7 % 3 = 1, the gem, in round 0 and 8 % 3 = 2, the ruby, in round 1, before the gem
      // has arrived.
      Mgr().SetSprite(images[i], addresses[(i * 7 + round) % 3], round % 2 == 0);
    }
    // Image 3 stays in the list, so later rounds and the final RemoveRef also call the manager
    // with a dead target.
    if (round == 2) engine::Object::DestroyImmediate(images[3]->node());
    if (round == 3) images[5]->SetSprite(nullptr);
    Step();
    Mgr().CheckUnUsingRef();
  }
  // Lets the last gem loads arrive before the references are removed. After that, a count other
  // than zero means a use that was lost or returned twice.
  Frames(3);
  for (auto& image : images) Mgr().RemoveRef(image);
  for (const char* address : addresses) EXPECT_EQ(SpriteUses(address), 0) << address;
  EXPECT_TRUE(Mgr().CachedRefInfos().empty());
  EXPECT_EQ(Mgr().PendingRequestCount(), 0u);
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
}

TEST_F(ImageLoaderMgrTest, EachRuntimeHasItsOwnManager) {
  ImageLoaderMgr* outer = &Mgr();
  EXPECT_EQ(outer, &Mgr());
  {
    // While this second runtime exists, Ins() resolves to a manager of its own. When the scope
    // ends, the outer runtime and its manager are current again, so a pointer from Ins() must not
    // be carried from one runtime to another.
    engine::Runtime inner;
    EXPECT_NE(&ImageLoaderMgr::Ins(), outer);
  }
  EXPECT_EQ(&Mgr(), outer);
}

}  // namespace
}  // namespace vg::assets::test
