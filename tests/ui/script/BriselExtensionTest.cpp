// The extension operations the scripts call: hex colours, the digest, raw-image colours, the
// camera's plane box, event forwarding to what lies below (with the button's deferred callback),
// the skeleton callback bound to its track entry, layers, and the timeline bindings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/camerarig/LensrigShot.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/device/NetworkReachability.h"
#include "engine/device/SystemInfo.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/Tracks.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrace.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "ui/layout/LayoutTestSupport.h"
#include "ui/script/BriselExtension.h"
#include "widgets/GradientColor.h"

namespace vg::test {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using ui::KR::BriselExtension;
using Names = std::vector<std::string>;

// Fixture for the extension tests. The base class sets up first, then an event system and a canvas
// are added. CentreEvent needs that event system, since it builds its event on the current one.
class BriselExtensionTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    engine::Scenode::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas = MakeCanvas("Canvas");
  }
  // A pointer event at the screen centre, as the module hands it over.
  engine::PointerEventData CentreEvent() {
    engine::PointerEventData event(engine::EventSystem::current());
    // The tests place their images round the canvas centre, so this point hits every one of them
    // and only their stacking decides the order of the hits.
    event.position = {960, 540};
    return event;
  }
  // The handler gets the address of the shared trace and adds one "name:event" entry per event it
  // receives, such as "Below:Down". A test can therefore check both who was reached and in which
  // order.
  engine::Image* Traced(engine::Scenode* parent, const std::string& name) {
    engine::Image* image = MakeImage(parent, name, {0, 0}, {200, 200});
    image->node()->AddComponent<EventTraceHandler>(&trace);
    return image;
  }
  engine::Canvas* canvas = nullptr;
  Names trace;
};

// The '#' is optional, the digits may be of either case, and alpha is the last pair. A text of any
// other length gives white and a log line instead of failing.
TEST_F(BriselExtensionTest, HexColourTexts) {
  struct Case {
    const char* text;
    Color expected;
    bool lengthError;
  };
  // Each pair is a byte divided by 255: "80" is 128, giving about 0.502. With six digits there is
  // no alpha pair and alpha becomes 1; with eight, the last "80" makes it 0.502.
  const Case cases[] = {
      {"#ff8000", {1, 128 / 255.0f, 0, 1}, false},
      {"ff800080", {1, 128 / 255.0f, 0, 128 / 255.0f}, false},
      {"#FfA0b0", {1, 160 / 255.0f, 176 / 255.0f, 1}, false},
      {"#fff", Color::white, true},
      {"", Color::white, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared for each case, so that a length message logged by an earlier text cannot count for
    // this one.
    logs->Clear();
    const Color color = BriselExtension::GetColorByString(c.text);
    EXPECT_NEAR(color.r, c.expected.r, 1e-6f);
    EXPECT_NEAR(color.g, c.expected.g, 1e-6f);
    EXPECT_NEAR(color.b, c.expected.b, 1e-6f);
    EXPECT_NEAR(color.a, c.expected.a, 1e-6f);
    // The message says that the number of characters is wrong, should be 6 or 8, and "is now";
    // only this fixed beginning is matched. Valid texts must not log it.
    EXPECT_EQ(logs->Contains("设置颜色的字符长度不对，应该是6或8，现在是"), c.lengthError);
  }
  // Not hexadecimal: white, with its own line.
  logs->Clear();
  // Six digits long, so it passes the length check and fails only when the digits are read; that
  // is why the message differs.
  EXPECT_EQ(BriselExtension::GetColorByString("#zz0000"), Color::white);
  EXPECT_TRUE(logs->Contains("not a hexadecimal colour: #zz0000"));
}

TEST_F(BriselExtensionTest, DigestAndRawImageColours) {
  // The digest is expected as 32 lower-case hexadecimal digits without separators.
  EXPECT_EQ(BriselExtension::GetMd5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");

  auto* raw = MakeRect(canvas->node(), "Raw", {0, 0}, {10, 10})->node()->AddComponent<engine::RawImage>();
  BriselExtension::SetRawImageColor(raw, 1, 0, 0);
  EXPECT_EQ(raw->color(), Color(1, 0, 0, 255));
  // Only alpha changes here: the red set by the call before must survive. The last call below
  // replaces all four channels.
  BriselExtension::SetRawImageAlpha(raw, 0.5f);
  EXPECT_EQ(raw->color(), Color(1, 0, 0, 0.5f));
  BriselExtension::SetRawImageAlpha(nullptr, 0.5f);  // nothing for a missing image
  BriselExtension::SetRawImageColorAlpha(raw, 0, 1, 0, 0.25f);
  EXPECT_EQ(raw->color(), Color(0, 1, 0, 0.25f));
}

// The first colour lands at position 0 and the second at 1. The alphas passed in, 0.2 and 0.4, are
// dropped in favour of 1.
TEST_F(BriselExtensionTest, AGradientEffectGetsTheTwoColoursBottomToTopAndStaysOpaque) {
  auto* effect = MakeRect(canvas->node(), "Bar", {0, 0}, {10, 10})->node()->AddComponent<widgets::GradientColor>();
  BriselExtension::SetGradientColor(*effect, Color(1, 0, 0, 0.2f), Color(0, 0, 1, 0.4f));
  ASSERT_NE(effect->color(), nullptr);
  EXPECT_EQ(effect->color()->Evaluate(0), Color(1, 0, 0, 1));
  EXPECT_EQ(effect->color()->Evaluate(1), Color(0, 0, 1, 1));
  // Halfway, red has fallen from 1 to 0.5 and blue has risen from 0 to 0.5, which shows a linear
  // blend rather than a step between the keys.
  const Color middle = effect->color()->Evaluate(0.5f);
  EXPECT_NEAR(middle.r, 0.5f, 1e-5f);
  EXPECT_NEAR(middle.b, 0.5f, 1e-5f);
}

TEST_F(BriselExtensionTest, CameraPlaneBoundsLookingAtThePlaneAndAwayFromIt) {
  const engine::Plane ground({0, 1, 0}, Vector3{0, 0, 0});
  // Turned 90 degrees about x, the camera looks straight down from a height of 10, so the box on
  // the ground is centred under it.
  engine::Camera* down = MakeCamera("Down", {0, 10, 0}, engine::Quaternion::Euler(90, 0, 0));
  const engine::Bounds seen = BriselExtension::GetCameraPlaneBounds(*down, ground);
  EXPECT_NEAR(seen.center.x, 0, 1e-3f);
  EXPECT_NEAR(seen.center.z, 0, 1e-3f);
  // The visible depth is twice the height times the tangent of half the vertical view angle: 2 *
  // 10 * tan(30°), about 11.55. This relies on MakeCamera giving a 60 degree view.
  EXPECT_NEAR(seen.size().z, 2 * 10 * std::tan(30.0f * 3.14159265f / 180.0f), 1e-2f);
  EXPECT_GT(seen.size().x, seen.size().z);  // a wide screen

  // Facing up, no view ray meets the ground in front of the camera, so no point is ever added to
  // the box.
  engine::Camera* up = MakeCamera("Up", {0, 10, 0}, engine::Quaternion::Euler(-90, 0, 0));
  const engine::Bounds empty = BriselExtension::GetCameraPlaneBounds(*up, ground);
  constexpr float kMax = std::numeric_limits<float>::max();
  // The box keeps its inverted starting value, min above max on every axis. Callers can tell
  // "nothing seen" by that, and must not take it for a real area.
  EXPECT_EQ(empty.min(), Vector3(kMax, kMax, kMax));
  EXPECT_EQ(empty.max(), Vector3(-kMax, -kMax, -kMax));
}

// Overlay is created after Below, so it lies on top and is the nearest hit. Naming it as the
// current raycast object makes index 0 mean Below.
TEST_F(BriselExtensionTest, ForwardingSkipsTheCurrentRaycastObject) {
  Traced(canvas->node(), "Below");
  engine::Image* overlay = Traced(canvas->node(), "Overlay");
  Step();
  engine::PointerEventData event = CentreEvent();
  event.pointerCurrentRaycast.node = overlay->node();
  // Without an event name a click is sent, as the trace shows; "pointerDown" selects the press
  // instead. Overlay must receive neither.
  EXPECT_EQ(BriselExtension::ExecuteSecondRaycast(event, 0)->GetName(), "Below");
  EXPECT_EQ(BriselExtension::ExecuteSecondRaycast(event, 0, "pointerDown")->GetName(), "Below");
  EXPECT_EQ(BriselExtension::ExecuteSecondRaycast(event, 2), nullptr);  // the hits run out
  EXPECT_EQ(trace, (Names{"Below:Click0", "Below:Down"}));
  // This query does not skip the current raycast object: Overlay comes back although the event
  // names it as current.
  EXPECT_EQ(BriselExtension::GetSecondRaycast(event)->GetName(), "Overlay");
}

// The index counts distinct button owners, not hits. The three hits AChild, A and B have the
// owners A, A and B, so index 0 is A, index 1 is B and index 2 does not exist.
TEST_F(BriselExtensionTest, ForwardingToTheIndexthDistinctOwnerBelow) {
  // Hits nearest first: AChild and A (both owned by A's button), then B.
  Names clicked;
  // B is made first so that A, made later, lies above it. Reversing the names would reverse the
  // expected indexes.
  for (const char* name : {"B", "A"}) {
    auto* button = MakeImage(canvas->node(), name, {0, 0}, {200, 200})->node()->AddComponent<engine::Button>();
    button->onClick.AddListener([&clicked, name] { clicked.push_back(name); });
  }
  engine::Scenode* a = engine::Scenode::Find("A").Get();
  // The child has no button of its own, so its owner has to be found by climbing to A. It is the
  // nearest hit of all.
  MakeImage(a, "AChild", {0, 0}, {100, 100});
  Step();
  struct Case {
    const char* current;
    int index;
    // The returned node is the object that was hit, not the button's node: for index 0 it is
    // AChild, while the click is recorded for A.
    const char* forwardedTo;  // null: the hits run out
    const char* clicked;
  };
  const Case cases[] = {
      {nullptr, 0, "AChild", "A"},
      {nullptr, 1, "B", "B"},
      {"AChild", 0, "B", "B"},  // the current raycast's owner does not count
      {nullptr, 2, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current ? c.current : "-") + " " + std::to_string(c.index));
    clicked.clear();
    engine::PointerEventData event = CentreEvent();
    if (c.current) event.pointerCurrentRaycast.node = engine::Scenode::Find(c.current);
    engine::Scenode* to = BriselExtension::RaycastTarget<engine::Button>(event, "click", c.index);
    EXPECT_EQ(to != nullptr ? to->GetName() : "", c.forwardedTo ? c.forwardedTo : "");
    EXPECT_EQ(clicked, c.clicked ? Names{c.clicked} : Names{});
  }
}

// With a button under the pointer the callback is tied to the button's next effective click.
// Forwarding alone does not run it while the button is not interactable.
TEST_F(BriselExtensionTest, AButtonsCallbackWaitsForItsClickAndRunsOnce) {
  engine::Image* image = MakeImage(canvas->node(), "Button", {0, 0}, {200, 200});
  auto* button = image->node()->AddComponent<engine::Button>();
  button->SetInteractable(false);
  Step();
  struct Case {
    const char* name;
    // Both operations share this signature, so one loop can check that a forwarded press defers
    // the callback just as a forwarded click does.
    void (*execute)(engine::PointerEventData&, int, BriselExtension::Callback);
  };
  const Case cases[] = {{"click", &BriselExtension::ExecuteClickHandler},
                        {"pointer-down", &BriselExtension::ExecutePointerDownHandler}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left the button interactable. Without this reset the forwarded click could
    // take effect at once and the count of 0 below would fail.
    button->SetInteractable(false);
    int calls = 0;
    engine::PointerEventData event = CentreEvent();
    c.execute(event, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    // Forwarding also rewrites the event: its current raycast now names the object that was
    // reached.
    EXPECT_EQ(event.pointerCurrentRaycast.node.Get(), image->node());
    button->SetInteractable(true);
    engine::PointerEventData click = CentreEvent();
    engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(image->node(), click,
                                                                 engine::ExecuteEvents::pointerClickHandler);
    EXPECT_EQ(calls, 1);
    // A second click must not run the callback again, so it has to be dropped after its first run.
    // Otherwise callbacks would pile up on a button used repeatedly.
    engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(image->node(), click,
                                                                 engine::ExecuteEvents::pointerClickHandler);
    EXPECT_EQ(calls, 1);
  }
}

// Each of the three calls runs its callback before returning, even when nothing is hit, so a
// script waiting for it is not left hanging. The trace has only two entries because index 5
// reaches no object.
TEST_F(BriselExtensionTest, WithoutAButtonTheCallbackRunsAtOnce) {
  Traced(canvas->node(), "Plain");
  Step();
  int calls = 0;
  engine::PointerEventData event = CentreEvent();
  BriselExtension::ExecuteClickHandler(event, 0, [&] { ++calls; });  // a click handler, no button
  BriselExtension::ExecuteClickHandler(event, 5, [&] { ++calls; });  // no hit
  BriselExtension::ExecutePointerUpHandler(event, 0, [&] { ++calls; });
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(trace, (Names{"Plain:Click0", "Plain:Up"}));
}

// The child on top has no handler of its own. The raycast fields keep the child that was hit,
// while the drag and press targets name the holder, the ancestor that handles the event.
TEST_F(BriselExtensionTest, DragForwardingClimbsToTheDragHandler) {
  engine::Image* holder = Traced(canvas->node(), "Holder");
  engine::Image* child = MakeImage(holder->node(), "Child", {0, 0}, {100, 100});
  Step();
  engine::PointerEventData event = CentreEvent();
  BriselExtension::ExecuteDragHandler(event, 0);
  EXPECT_EQ(event.pointerCurrentRaycast.node.Get(), child->node());
  EXPECT_EQ(event.pointerPressRaycast.node.Get(), child->node());
  EXPECT_EQ(event.pointerDrag.Get(), holder->node());
  EXPECT_EQ(event.pointerPress.Get(), holder->node());
  EXPECT_TRUE(event.dragging);
}

TEST_F(BriselExtensionTest, TheSkeletonCallbackBelongsToTheEntryItSet) {
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Portrait");
  auto* graphic = node->AddComponent<engine::SkeletonGraphic>();
  auto asset = engine::Object::Create<engine::SkeletonDataAsset>();
  asset->SetSkeletonJsonFile(VG_TEST_SOURCE_DIR "/engine/skeleton/fixtures/hero.json");
  graphic->skeletonDataAsset = asset;
  graphic->Initialize(true);
  ASSERT_NE(graphic->AnimationState(), nullptr);

  Names heard;
  // The second call puts a new entry on track 0 and replaces this one, so "first" must never be
  // heard, although the animation name is the same.
  BriselExtension::SetSkelvaneAnimation(*graphic, "walk", 0, true, [&] { heard.push_back("first"); });
  BriselExtension::SetSkelvaneAnimation(*graphic, "walk", 0, true, [&] { heard.push_back("second"); });
  // A null callback is accepted, and track 1 runs beside track 0 without replacing its entry.
  BriselExtension::SetSkelvaneAnimation(*graphic, "jump", 1, false, nullptr);
  Step();
  // Two passes of a 1.5 s loop mean that between 3 and 4.5 seconds are played. A different frame
  // length outside that range would change the expected count.
  Frames(100);  // walk (1.5 s) passes its end twice, jump (1 s) once on its own track
  EXPECT_EQ(heard, (Names{"second", "second"}));
}

// Deep is itself active but sits under an inactive parent. A walk over active nodes only would
// miss both Hidden and Deep.
TEST_F(BriselExtensionTest, LayersReachInactiveDescendants) {
  engine::Ref<engine::Scenode> root = engine::Scenode::Create("Root");
  engine::Ref<engine::Scenode> hidden = engine::Scenode::Create("Hidden", root.Get());
  hidden->SetActive(false);
  engine::Ref<engine::Scenode> deep = engine::Scenode::Create("Deep", hidden.Get());
  BriselExtension::SetLayers(*root, 9);
  EXPECT_EQ(root->layer(), 9);
  EXPECT_EQ(hidden->layer(), 9);
  EXPECT_EQ(deep->layer(), 9);
}

// Each reachability override lives in its own block, so the first has ended before the second
// begins.
TEST_F(BriselExtensionTest, WifiAndTheStoreReviewQueries) {
  {
    engine::ScopedReachability lan(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(BriselExtension::IsWifi());
  }
  {
    engine::ScopedReachability carrier(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_FALSE(BriselExtension::IsWifi());
  }
  struct Case {
    engine::RuntimePlatform platform;
    bool underReview;
    bool expected;
  };
  // The answer is true only when both hold: the platform is the iPhone and the flag source says
  // yes. Android with the flag set still gives false.
  const Case cases[] = {
      {engine::RuntimePlatform::IPhonePlayer, true, true},
      {engine::RuntimePlatform::IPhonePlayer, false, false},
      {engine::RuntimePlatform::Android, true, false},
  };
  for (const Case& c : cases) {
    engine::SystemInfo::SetPlatform(c.platform);
    // The lambda refers to the loop's current case, so it is replaced on each turn and removed
    // after the loop, before that reference could be used too late.
    BriselExtension::SetReviewFlagSource([&] { return c.underReview; });
    EXPECT_EQ(BriselExtension::IsIOSReview(), c.expected);
  }
  BriselExtension::SetReviewFlagSource(nullptr);  // without the start-up's flag
  engine::SystemInfo::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
  EXPECT_FALSE(BriselExtension::IsIOSReview());
}

// Adds a timeline with two tracks of two clips each, and a director that plays it. Clips name
// their target by an exposed name, and the director's reference table maps that name to an object,
// which Held reads back.
class BriselTimelineTest : public BriselExtensionTest {
 protected:
  void SetUp() override {
    BriselExtensionTest::SetUp();
    timeline = engine::Object::Create<engine::TimelineAsset>();
    control = timeline->CreateTrack<engine::ControlTrack>("Props");
    for (const char* name : {"propA", "propB"}) {
      // Every clip starts with a duration of 1, the value the tests compare with to see whether an
      // operation changed it.
      engine::TimelineClip* clip = control->CreateClip<engine::ControlPlayableAsset>(0, 1);
      static_cast<engine::ControlPlayableAsset*>(clip->asset.Get())->sourceScenode.exposedName = name;
    }
    shots = timeline->CreateTrack<engine::LensrigTrack>("Shots");
    for (const char* name : {"wide", "close"}) {
      engine::TimelineClip* clip = shots->CreateDefaultClip(0, 1);
      clip->displayName = name;
      // The exposed name differs from the display name, "closeCam" against "close". A shot must be
      // found by the one and its camera stored under the other.
      static_cast<engine::LensrigShot*>(clip->asset.Get())->VirtualCamera.exposedName = std::string(name) + "Cam";
    }
    directorNode = engine::Scenode::Create("Director");
    director = directorNode->AddComponent<engine::PlayableDirector>();
    // Switched off before the asset is assigned, so the director does not start by itself and the
    // rebuild counts reflect the calls under test.
    director->SetPlayOnAwake(false);
    director->SetPlayableAsset(engine::Ref<engine::PlayableAsset>(timeline.Get()));
  }
  // Returns null both for a name that was never set and for one set to null; the tests use it only
  // to tell whether a given object arrived.
  engine::Object* Held(const std::string& name) const {
    bool valid = false;
    engine::Object* held = director->GetReferenceValue(name, valid);
    return valid ? held : nullptr;
  }
  engine::Ref<engine::TimelineAsset> timeline;
  // The track pointers refer into the timeline, which the reference above keeps alive for the
  // whole test.
  engine::ControlTrack* control = nullptr;
  engine::LensrigTrack* shots = nullptr;
  engine::Ref<engine::Scenode> directorNode;
  engine::PlayableDirector* director = nullptr;
};

TEST_F(BriselTimelineTest, ControlClipsTakeTheObjectAndItsDirectorsDuration) {
  engine::Ref<engine::Scenode> prop = engine::Scenode::Create("Prop");
  auto* inner = prop->AddComponent<engine::PlayableDirector>();
  inner->SetPlayOnAwake(false);
  auto innerTimeline = engine::Object::Create<engine::TimelineAsset>();
  // The object's own director lasts 4 seconds, unlike the clips' 1, so a copied duration can be
  // recognised.
  innerTimeline->SetFixedDuration(4);
  inner->SetPlayableAsset(engine::Ref<engine::PlayableAsset>(innerTimeline.Get()));

  // No track is called "Other", so nothing is bound and no rebuild takes place.
  BriselExtension::SetDirectorReferenceValue(*director, "Other", prop.Get(), true);
  EXPECT_EQ(director->rebuildCount(), 0);
  // With the last argument false, both clips of the track get the object but keep their duration
  // of 1.
  BriselExtension::SetDirectorReferenceValue(*director, "Props", prop.Get(), false);
  EXPECT_EQ(Held("propA"), prop.Get());
  EXPECT_EQ(Held("propB"), prop.Get());
  EXPECT_EQ(control->GetClips()[0]->duration, 1);
  EXPECT_EQ(director->rebuildCount(), 2);  // one rebuild per clip
  // With true, the inner director's 4 seconds are copied to both clips. The rebuild count goes
  // from 2 to 4, again one for each clip.
  BriselExtension::SetDirectorReferenceValue(*director, "Props", prop.Get(), true);
  EXPECT_EQ(control->GetClips()[0]->duration, 4);
  EXPECT_EQ(control->GetClips()[1]->duration, 4);
  EXPECT_EQ(director->rebuildCount(), 4);
}

TEST_F(BriselTimelineTest, ShotsByClipNameAndBindingsByStreamName) {
  engine::Ref<engine::Scenode> camNode = engine::Scenode::Create("Cam");
  auto* camera = camNode->AddComponent<engine::LensrigVirtualCamera>();
  // Only the clip named "close" matches, so the other shot stays unset and the director is rebuilt
  // once.
  BriselExtension::SetVirtualCamera(*director, "Shots", "close", camera);
  EXPECT_EQ(Held("closeCam"), camera);
  EXPECT_EQ(Held("wideCam"), nullptr);
  EXPECT_EQ(director->rebuildCount(), 1);

  engine::Ref<engine::Scenode> brain = engine::Scenode::Create("Brain");
  // The track is looked up by name, but the binding is stored under the track object itself.
  BriselExtension::SetDirectorGenericBinding(*director, "Shots", brain.Get());
  EXPECT_EQ(director->GetGenericBinding(shots), brain.Get());
  // An unknown name binds nothing; the control track is checked to show that the object did not
  // end up on another track.
  BriselExtension::SetDirectorGenericBinding(*director, "Missing", brain.Get());
  EXPECT_EQ(director->GetGenericBinding(control), nullptr);
}

}  // namespace
}  // namespace vg::test
