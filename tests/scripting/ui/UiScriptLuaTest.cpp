// The script helpers as a real script reaches them: the inactivity listener, and every
// extension operation the scripts call (statics on BriselExtension, the rest as methods of what
// they extend), with the tables read from 1 to #t and a wrong entry refused by its index.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "core/messaging/ScriptMessenger.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/camerarig/LensrigShot.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/Tracks.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scripting/ScriptingTest.h"
#include "scripting/ui/LuaEventData.h"
#include "ui/UiServices.h"
#include "ui/script/PlayerInactivityListener.h"

namespace vg::test {
namespace {

using engine::Scenode;
using engine::Vector2;

// Count what reaches their nodes.
class DropProbe final : public engine::Behaviour, public engine::IDropHandler {
 public:
  void OnDrop(engine::PointerEventData&) override { ++drops; }
  int drops = 0;
};
class DragProbe final : public engine::Behaviour, public engine::IDragHandler {
 public:
  void OnDrag(engine::PointerEventData&) override { ++drags; }
  int drags = 0;
};

class UiScriptLuaTest : public LuaStateTest {
 protected:
  // The base SetUp comes first because it prepares the Lua state that the tests use. The
  // EventSystem node must exist before a test builds a PointerEventData, which takes
  // EventSystem::current(), and the canvas carries a GraphicRaycaster so that the extension's ray
  // casts can find the graphics below it.
  void SetUp() override {
    LuaStateTest::SetUp();
    ui::RegisterUiServices();
    engine::Scenode::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvasNode = Scenode::Create("Canvas");
    canvasNode->AddComponent<engine::RectTransform>();
    canvasNode->AddComponent<engine::Canvas>();
    canvasNode->AddComponent<engine::GraphicRaycaster>();
  }
  // Makes a node with a RectTransform of the given size and returns the new component, not the
  // node. Without a parent the node goes under the canvas, where the raycaster can find it. The
  // local reference ends with the call, so the returned pointer relies on the scene to hold the
  // node.
  template <class T>
  T* UiNode(const std::string& name, Scenode* parent = nullptr, Vector2 size = {200, 200}) {
    engine::Ref<Scenode> node = Scenode::Create(name, parent != nullptr ? parent : canvasNode.Get());
    node->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
    return node->AddComponent<T>();
  }
  // Push leaves the wrapped object on top of the Lua stack and lua_setglobal pops it, so the stack
  // is as high afterwards as before. This is for objects that a script cannot look up by node
  // name.
  template <class T>
  void Global(const char* name, T* object) {
    scripting::LuaType<T*>::Push(state->L(), object);
    lua_setglobal(state->L(), name);
  }
  engine::Ref<Scenode> canvasNode;
};

TEST_F(UiScriptLuaTest, TheListenerFromAScript) {
  std::vector<std::string> heard;
  // Takes the place of the usual dispatch, so the messages land in heard and the sender is
  // ignored.
  core::ScriptMessenger::SetDispatcher([&](std::string_view message, engine::Object*) { heard.emplace_back(message); });
  // Two timers with the same time are added and one is removed again by its message, which shows
  // that removal picks the right entry and not whatever shares its time.
  state->DoString(R"(
    local listener = PlayerInactivityListener.Instance
    same = listener == PlayerInactivityListener.Instance
    listener:AddPlayerInactivityEvent("INPUT")
    listener:AddTimeListenerEvent(1, "IDLE")
    listener:AddTimeListenerEvent(1, "GONE")
    listener:RemoveTimeListenerEvent("GONE")
  )", "listener");
  EXPECT_EQ(Run("same"), "true");
  auto* listener = ui::KR::PlayerInactivityListener::Instance();
  EXPECT_EQ(listener->inactivityEvent(), "INPUT");
  Frames(60);
  // One IDLE and nothing else: the removed GONE stays silent, the timer does not repeat within
  // these frames, and INPUT was merely registered.
  EXPECT_EQ(heard, (std::vector<std::string>{"IDLE"}));
}

// One script calls the operations in a row and keeps its results in the table r; the checks
// afterwards read r or the C++ objects. Several calls write to the same object, so the checks on
// C++ objects see the last write, and moving a script line can change the expected values.
TEST_F(UiScriptLuaTest, EveryExtensionOperationFromAScript) {
  // What the script works on.
  auto* dropTarget = UiNode<engine::Image>("Below")->node()->AddComponent<DropProbe>();
  // The canvas is the parent of the graphics that are hit, so a drag that starts on one of them
  // can find its receiver further up the tree.
  auto* canvasDrag = canvasNode->AddComponent<DragProbe>();
  // Created after Below with the same size and parent, so it is drawn on top and is the nearer of
  // the two hits under the pointer.
  engine::Image* buttonImage = UiNode<engine::Image>("Button");
  buttonImage->node()->AddComponent<engine::Button>()->SetInteractable(false);
  // Raw, the label and the portrait are taken out of ray casting. They share the canvas with the
  // button and the image below it, and would otherwise get into the list of hits that the
  // forwarding calls work on.
  UiNode<engine::RawImage>("Raw", nullptr, {10, 10})->SetRaycastTarget(false);
  auto* label = UiNode<engine::Text>("Label", nullptr, {300, 50});
  label->SetRaycastTarget(false);
  UiNode<engine::Dropdown>("Choice")->SetEnabled(true);
  auto* line = Scenode::Create("Line")->AddComponent<engine::LineRenderer>();
  auto* sprite = Scenode::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
  Scenode::Create("Camera")->AddComponent<engine::Camera>()->node()->SetPosition({0, 10, 0});
  // A turn of 90 degrees about x makes the camera, 10 units up, look straight down at the plane y
  // = 0. The expected bounds further down rest on this pose.
  Scenode::Find("Camera")->SetRotation(engine::Quaternion::Euler(90, 0, 0));
  auto* animation = Scenode::Create("Animated")->AddComponent<engine::Animation>();
  auto clip = engine::Object::Create<engine::AnimationClip>();
  clip->SetLength(1);
  animation->AddClip(clip, "wave");
  auto* graphic = UiNode<engine::SkeletonGraphic>("Portrait");
  auto data = engine::Object::Create<engine::SkeletonDataAsset>();
  data->SetSkeletonJsonFile(VG_TEST_SOURCE_DIR "/engine/skeleton/fixtures/hero.json");
  // The asset is assigned before Initialize, which builds the skeleton from it; the script then
  // plays that skeleton's jump animation.
  graphic->skeletonDataAsset = data;
  graphic->Initialize(true);
  graphic->SetRaycastTarget(false);
  auto timeline = engine::Object::Create<engine::TimelineAsset>();
  auto* props = timeline->CreateTrack<engine::ControlTrack>("Props");
  // The cast holds because CreateClip was asked for exactly this asset type. The exposed name is
  // the key under which the director stores the object, while the script knows just the track name
  // Props, so the helper has to get from one to the other.
  static_cast<engine::ControlPlayableAsset*>(props->CreateClip<engine::ControlPlayableAsset>(0, 1)->asset.Get())
      ->sourceScenode.exposedName = "prop";
  auto* shots = timeline->CreateTrack<engine::LensrigTrack>("Shots");
  engine::TimelineClip* shot = shots->CreateDefaultClip(0, 1);
  // SetVirtualCamera is given the track name Shots and the clip name close, and must arrive at the
  // exposed name closeCam set on the next line. Three different names make sure that the lookup
  // does not succeed by mixing them up.
  shot->displayName = "close";
  static_cast<engine::LensrigShot*>(shot->asset.Get())->VirtualCamera.exposedName = "closeCam";
  auto* director = Scenode::Create("Director")->AddComponent<engine::PlayableDirector>();
  // Keeps the director from starting by itself; the test looks at its bindings, not at playback.
  director->SetPlayOnAwake(false);
  director->SetPlayableAsset(engine::Ref<engine::PlayableAsset>(timeline.Get()));
  Scenode::Create("VCam")->AddComponent<engine::LensrigVirtualCamera>();
  engine::Ref<engine::Material> material = engine::Material::Create(nullptr);
  // A material is not a scene node, so Scenode.Find cannot reach it and it is handed over as a
  // global.
  Global("mat", material.Get());
  Step();

  engine::PointerEventData event(engine::EventSystem::current());
  event.position = {960, 540};
  // The pointer starts on the button, as if the event system had already found it. The drag call
  // in the script later moves this to the image below.
  event.pointerCurrentRaycast.node = buttonImage->node();
  // The handle leaves its Lua value on the stack, where lua_setglobal takes it as ev. It is
  // declared after the event and so is destroyed before it, which means the handle never outlasts
  // the event it points to.
  scripting::ScopedLuaEventData handle(state->L(), &event);
  lua_setglobal(state->L(), "ev");

  // The three callbacks add 1, 10 and 100 to clicks, so the sum tells which of them ran. The
  // colours of raw are formatted into r.rawBoth halfway, before they are set again.
  // SetMatVectorProperty is also called with nil for the material and must pass without an error,
  // because the animation and timeline calls after it still have to run.
  state->DoString(R"(
    local B = BriselExtension
    r = {}
    local function find(name, kind) return Scenode.Find(name):GetComponent(kind) end
    -- forwarding
    r.second = B.ExecuteSecondRaycast(ev, 0).name
    r.secondDown = B.ExecuteSecondRaycast(ev, 0, "pointerDown").name
    B.RaycastTarget(ev, 7, Scenode.Find("Below"))
    r.nearest = B.GetSecondRaycast(ev).name
    r.receiver = B.GetClickReceiver(ev, 0, "Button").name
    r.compare = tostring(B.CompareClickReceiver(Scenode.Find("Canvas"), Scenode.Find("Button"), false)) ..
                tostring(B.CompareClickReceiver(Scenode.Find("Canvas"), Scenode.Find("Button"), true))
    clicks = 0
    B.ExecuteClickHandler(ev, 0, function() clicks = clicks + 1 end)
    B.ExecutePointerDownHandler(ev, 1, function() clicks = clicks + 10 end)
    B.ExecutePointerUpHandler(ev, 1, function() clicks = clicks + 100 end)
    B.ExecuteDragHandler(ev, 1)
    r.hit = tostring(B.PhysicsRaycast({x = 0, y = 10, z = 0}, {x = 0, y = -1, z = 0}, 100))
    -- colours
    local c = B.GetColorByString("#ff8000")
    r.color = string.format("%.3f %.3f %.3f %.3f", c.r, c.g, c.b, c.a)
    find("Below", "Image"):SetHexColor("00ff00")
    find("Below", "Image"):SetAlpha(0.25)
    find("Sprite", "SpriteRenderer"):SetHexColor("#0000ff80")
    local raw = find("Raw", "RawImage")
    raw:SetRawImageColor(1, 0, 0)
    raw:SetRawImageAlpha(0.5)
    raw:SetRawImageColorAlpha(0, 1, 0, 0.75)
    r.rawBoth = string.format("%.2f %.2f %.2f %.2f", raw.color.r, raw.color.g, raw.color.b, raw.color.a)
    raw:SetRawImageColor(1, 0, 0) raw:SetRawImageAlpha(0.5)
    local label = find("Label", "Text")
    label:SetGlyGradientColor("#ff0000", "#00ff00", "#0000ff", "#ffffff")
    find("Choice", "Dropdown"):SetOptions({{text = "one"}, {text = "two"}})
    -- layout and objects
    local rect = find("Label", "RectTransform")
    rect:SetWidth(320) rect:SetHeight(60) rect:SetSize(400, 80) rect:SetWidth(410)
    Scenode.Find("Animated"):SetLayers(5)
    r.width = B.CalcTextPreferredWidth(label, "abcd")
    r.height = string.format("%.1f", B.CalcTextPreferredHeight(label, "abcd"))
    find("Line", "LineRenderer"):SetPositions({{x = 1, y = 2, z = 3}, {x = 4, y = 5, z = 6}})
    local box = find("Camera", "Camera"):GetCameraPlaneBounds({x = 0, y = 1, z = 0}, 0)
    r.box = string.format("%.2f %.2f", box.center.x, box.center.z)
    local away = find("Camera", "Camera"):GetCameraPlaneBounds({x = 0, y = 1, z = 0}, -20)
    r.away = tostring(away.min.x > 1e38 and away.max.x < -1e38)
    -- rendering values
    local id = Shader.PropertyToID("_Tint")
    B.SetShaderGlobalVector(id, 1, 2, 3, 4)
    B.SetShaderGlobalColor(Shader.PropertyToID("_Glow"), 0.5, 0.5, 0.5, 1)
    B.SetMatVectorProperty(mat, id, 4, 3, 2, 1)
    B.SetMatColorProperty(mat, Shader.PropertyToID("_Glow"), 1, 0, 0, 1)
    B.SetMatVectorProperty(nil, id, 0, 0, 0, 0)
    -- animation and timelines
    find("Animated", "Animation"):Replay("wave")
    completions = 0
    find("Portrait", "SkeletonGraphic"):SetSkelvaneAnimation("jump", 0, false, function() completions = completions + 1 end)
    local director = find("Director", "PlayableDirector")
    director:SetDirectorGenericBinding("Shots", Scenode.Find("VCam"))
    director:SetDirectorReferenceValue("Props", Scenode.Find("Animated"), false)
    director:SetVirtualCamera("Shots", "close", find("VCam", "LensrigVirtualCamera"))
    arrived = false
    Scenode.Find("Animated"):SetDOLocalPath({{1}, {1, 2}, {1, 2, 3}}, 0.5, 0, function() arrived = true end)
    -- queries
    r.md5 = B.GetMd5Hash("")
    r.wifi = type(B.IsWifi())
    r.review = tostring(B.IsIOSReview())
  )", "extensions");

  EXPECT_EQ(Run("r.second"), "Below");
  EXPECT_EQ(Run("r.secondDown"), "Below");
  EXPECT_EQ(Run("r.nearest"), "Button");
  EXPECT_EQ(Run("r.receiver"), "Button");
  // The canvas is the parent of the button and not the button itself. It counts as a match with
  // false as the last argument and not with true.
  EXPECT_EQ(Run("r.compare"), "truefalse");
  // 110 is 10 from the pointer-down callback plus 100 from the pointer-up callback, both run at
  // once inside the call.
  EXPECT_EQ(Run("clicks"), "110");  // the button's callback waits for its click
  // This test makes no colliders, so the ray finds nothing; a real hit is the subject of the next
  // test.
  EXPECT_EQ(Run("r.hit"), "false");
  EXPECT_EQ(dropTarget->drops, 1);  // RaycastTarget with the drop kind
  // ExecuteDragHandler on the second hit (the image below the button): the canvas above it is
  // the node that takes the drag.
  EXPECT_EQ(event.pointerCurrentRaycast.node.Get(), Scenode::Find("Below").Get());
  EXPECT_EQ(event.pointerDrag.Get(), canvasNode.Get());
  EXPECT_TRUE(event.dragging);
  EXPECT_EQ(canvasDrag->drags, 0);  // it only chooses the receiver
  // Hex 80 is 128, and 128 / 255 gives 0.502. The string has no alpha digits, so alpha becomes 1.
  EXPECT_EQ(Run("r.color"), "1.000 0.502 0.000 1.000");
  EXPECT_EQ(Run("r.rawBoth"), "0.00 1.00 0.00 0.75");
  // The colour string was given without a leading #, which is accepted too. SetAlpha then replaced
  // the alpha of 1 and left the green alone.
  EXPECT_EQ(Scenode::Find("Below")->GetComponent<engine::Image>()->color(), engine::Color(0, 1, 0, 0.25f));
  // With eight digits the last pair is the alpha: hex 80 is 128 of 255.
  EXPECT_NEAR(sprite->color().a, 128 / 255.0f, 1e-6f);
  // The state after the last two calls on raw. SetRawImageAlpha changes the alpha to 0.5 and keeps
  // the red that was set just before it.
  EXPECT_EQ(Scenode::Find("Raw")->GetComponent<engine::RawImage>()->color(), engine::Color(1, 0, 0, 0.5f));
  // The second of the four colour strings belongs to the top right corner. Storing the colours
  // does not switch the gradient on, as the next check shows.
  EXPECT_EQ(label->colorGradient().topRight, engine::Color::green);
  EXPECT_FALSE(label->enableVertexGradient());
  ASSERT_EQ(Scenode::Find("Choice")->GetComponent<engine::Dropdown>()->options().size(), 2u);
  EXPECT_EQ(Scenode::Find("Choice")->GetComponent<engine::Dropdown>()->options()[1].text, "two");
  // The sizes go from 320 by 60 to 400 by 80, and the last SetWidth(410) must leave the height of
  // 80 as it is.
  EXPECT_EQ(label->rectTransform()->sizeDelta(), Vector2(410, 80));
  EXPECT_EQ(animation->node()->layer(), 5);
  EXPECT_EQ(Run("r.width"), "72.0");  // four glyphs of half the 36-pixel size
  // One line of text at 1.2 times the size of 36 is 43.2. The script formats it to one digit so
  // that float rounding does not show.
  EXPECT_EQ(Run("r.height"), "43.2");
  ASSERT_EQ(line->positionCount(), 2);
  // Positions count from 0 here, so this is the second entry of the Lua table.
  EXPECT_EQ(line->GetPosition(1), engine::Vector3(4, 5, 6));
  // The camera stands over the origin and looks straight down, so the visible piece of the plane y
  // = 0 is centred there.
  EXPECT_EQ(Run("r.box"), "0.00 0.00");
  // With the plane as normal · p + d = 0, a distance of -20 puts it at y = 20, above a camera that
  // stands at y = 10 and looks down. No view ray meets it, so the bounds stay inverted, with a
  // huge minimum and a hugely negative maximum. Callers must be ready for such a box.
  EXPECT_EQ(Run("r.away"), "true");
  EXPECT_EQ(engine::Shader::GetGlobalVector(engine::Shader::PropertyToID("_Tint")), engine::Vector4(1, 2, 3, 4));
  EXPECT_EQ(engine::Shader::GetGlobalColor("_Glow"), engine::Color(0.5f, 0.5f, 0.5f, 1));
  // The global _Tint is 1, 2, 3, 4 and the material's own is 4, 3, 2, 1, so the two settings do
  // not touch each other.
  EXPECT_EQ(material->GetVector("_Tint"), engine::Vector4(4, 3, 2, 1));
  EXPECT_EQ(material->GetColor("_Glow"), engine::Color(1, 0, 0, 1));
  EXPECT_TRUE(animation->IsPlaying("wave"));
  // The generic binding, found by the track name, holds the node itself, whereas the closeCam
  // reference below holds the camera component on that node.
  EXPECT_EQ(director->GetGenericBinding(shots), Scenode::Find("VCam").Get());
  bool valid = false;
  EXPECT_EQ(director->GetReferenceValue("prop", valid), Scenode::Find("Animated").Get());
  EXPECT_EQ(director->GetReferenceValue("closeCam", valid), Scenode::Find("VCam")->GetComponent<engine::LensrigVirtualCamera>());
  EXPECT_EQ(Run("r.md5"), "d41d8cd98f00b204e9800998ecf8427e");
  // The answer depends on the machine that runs the test, so just its type is checked.
  EXPECT_EQ(Run("r.wifi"), "boolean");
  EXPECT_EQ(Run("r.review"), "false");

  // Later frames: the skeleton's entry completes once, the path arrives, the button clicks.
  Frames(40);
  EXPECT_EQ(Run("completions"), "1");
  EXPECT_EQ(Run("arrived"), "true");
  // The path ends on its last point, 1, 2, 3. The earlier points have fewer numbers, which the
  // path accepts.
  EXPECT_EQ(animation->node()->localPosition(), engine::Vector3(1, 2, 3));
  // The button was not interactable until now. Switching it on lets the click through to the
  // callback that ExecuteClickHandler left on it, and the 1 it adds turns 110 into 111.
  buttonImage->node()->GetComponent<engine::Button>()->SetInteractable(true);
  engine::PointerEventData click(engine::EventSystem::current());
  engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(buttonImage->node(), click,
                                                               engine::ExecuteEvents::pointerClickHandler);
  EXPECT_EQ(Run("clicks"), "111");
}

// The extension's ray cast gives the hit as a table; a ray that ends before the collider, or
// passes beside it, finds nothing.
TEST_F(UiScriptLuaTest, TheExtensionsRayCastReportsItsHit) {
  engine::Ref<Scenode> ground = Scenode::Create("Ground");
  ground->AddComponent<engine::BoxCollider>();  // a unit cube at the origin
  // The three rays differ in one thing each: the first is long enough, the second is cut off at 5
  // and ends at y = 5, and the third starts at x = 3, outside the cube's reach of 0.5, and leaves
  // out the length.
  state->DoString(R"(
    local B = BriselExtension
    found, hit = B.PhysicsRaycast({x = 0, y = 10, z = 0}, {x = 0, y = -1, z = 0}, 100)
    short = tostring(B.PhysicsRaycast({x = 0, y = 10, z = 0}, {x = 0, y = -1, z = 0}, 5))
    beside = tostring(B.PhysicsRaycast({x = 3, y = 10, z = 0}, {x = 0, y = -1, z = 0}))
  )", "raycast");
  EXPECT_EQ(Run("found"), "true");
  // The top of the unit cube is at y = 0.5, so a ray from y = 10 travels 9.5 and meets a face
  // whose normal points up.
  EXPECT_EQ(Run("hit.node.name .. string.format(' %.3f %.3f %.3f', hit.distance, hit.point.y, hit.normal.y)"),
            "Ground 9.500 0.500 1.000");
  EXPECT_EQ(Run("short"), "false");
  EXPECT_EQ(Run("beside"), "false");
}

// The good calls come first and leave two entries each. The bad calls then run one by one through
// try, which keeps the error text under a name, or the word ok if nothing was raised, so a call
// that wrongly succeeds fails its check below.
TEST_F(UiScriptLuaTest, TablesAreReadFromOneToTheirLengthAndAWrongEntryNamesItsIndex) {
  Scenode::Create("Line")->AddComponent<engine::LineRenderer>();
  UiNode<engine::Dropdown>("Choice");
  Scenode::Create("Mover");
  state->DoString(R"(
    line = Scenode.Find("Line"):GetComponent("LineRenderer")
    choice = Scenode.Find("Choice"):GetComponent("Dropdown")
    mover = Scenode.Find("Mover")
    -- entries after a hole and named keys are not part of the list
    line:SetPositions({{x = 1, y = 0, z = 0}, {x = 2, y = 0, z = 0}, extra = {x = 9, y = 9, z = 9}})
    choice:SetOptions({{text = "a"}, {text = "b"}, name = {text = "c"}})
    errors = {}
    local function try(name, fn) local ok, e = pcall(fn) errors[name] = ok and "ok" or tostring(e) end
    try("positions", function() line:SetPositions({{x = 1, y = 0, z = 0}, "two"}) end)
    try("options", function() choice:SetOptions({{text = "a"}, {text = "b"}, 3}) end)
    try("optionText", function() choice:SetOptions({{text = {}}}) end)
    try("path", function() mover:SetDOLocalPath({{1, 2}, {1, 2, 3, 4}}, 1, 0) end)
    try("pathNumber", function() mover:SetDOLocalPath({{1, "x"}}, 1, 0) end)
    try("ease", function() mover:SetDOLocalPath({{1}}, 1, 999) end)
  )", "tables");
  EXPECT_EQ(Scenode::Find("Line")->GetComponent<engine::LineRenderer>()->positionCount(), 2);
  // The named key is not counted by #t, which leaves a and b. The refused lists of three entries
  // and of one entry came later, so a size of 2 also shows that neither was applied, not even in
  // part.
  EXPECT_EQ(Scenode::Find("Choice")->GetComponent<engine::Dropdown>()->options().size(), 2u);
  // The text is searched and not compared whole, since Lua may put the place of the error in front
  // of it.
  EXPECT_NE(Run("errors.positions").find("SetPositions: entry 2 is not a point"), std::string::npos) << Run("errors.positions");
  EXPECT_NE(Run("errors.options").find("SetOptions: entry 3 is not a table"), std::string::npos) << Run("errors.options");
  EXPECT_NE(Run("errors.optionText").find("SetOptions: entry 1"), std::string::npos);
  // The first entry, with two numbers, is fine; the second has four and is the one named.
  EXPECT_NE(Run("errors.path").find("SetDOLocalPath: entry 2 is not a list of 1 to 3 numbers"), std::string::npos);
  EXPECT_NE(Run("errors.pathNumber").find("SetDOLocalPath: entry 1"), std::string::npos);
  // The path itself is valid here, so the refusal can come from nothing but the easing number 999.
  EXPECT_NE(Run("errors.ease").find("unknown easing"), std::string::npos);
  // A refused table changed nothing.
  EXPECT_EQ(Scenode::Find("Line")->GetComponent<engine::LineRenderer>()->positionCount(), 2);
}

}  // namespace
}  // namespace vg::test
