// The string passing and script maths helpers: the call tables of lua/script_helpers.lua on a
// fixture scene, and the text settings, which read clearer from C++.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScriptingTest.h"

#include "engine/animation/Animation.h"
#include "engine/app/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scripting/helpers/GlyphoraLabelExtend.h"
#include "scripting/helpers/StringContainer.h"
#include "ui/UiServices.h"
#include "ui/windows/UIRoot.h"
#include "widgets/text/VgLocalizeUtil.h"
#include "worldrender/renderers/TextMeshRenderer.h"

namespace vg::test {
namespace {

using engine::Scenode;

// Adds a scene of named nodes to the Lua state fixture. The base SetUp must run first, because the
// nodes need its engine and the globals set at the end need its state.
class ScriptHelpersTest : public LuaStateTest {
 protected:
  void SetUp() override {
    LuaStateTest::SetUp();
    root = Scenode::Create("Root");
    root->SetPosition({10, 0, 0});
    // Root stands at x = 10 and Child is placed locally at (1, 2, 3), so its world x is 11 and a
    // helper that mixes up the two spaces gives a different number.
    Scenode* child = Scenode::Create("Child", root.Get()).Get();
    child->SetLocalPosition({1, 2, 3});
    child->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
    Scenode::Create("Panel")->AddComponent<engine::RectTransform>();
    label = Scenode::Create("Label")->AddComponent<engine::Text>();
    Scenode::Create("Plate")->AddComponent<worldrender::TextMeshRenderer>();
    Scenode* crate = Scenode::Create("Crate").Get();
    crate->SetPosition({0, 0, 10});
    crate->AddComponent<engine::BoxCollider>();
    auto clip = engine::Object::Create<engine::AnimationClip>();
    clip->SetLength(2);
    crate->AddComponent<engine::Animation>()->AddClip(clip, "walk");
    // A node that is destroyed while Lua still holds it. Both globals are set before the
    // destruction, since the id has to be read from the live object.
    engine::Ref<Scenode> gone = Scenode::Create("Gone");
    state->Global().Set("gone", gone.Get());
    state->Global().Set("goneId", static_cast<lua_Integer>(gone->GetInstanceID()));
    engine::Object::DestroyImmediate(gone.Get());
  }

  engine::Ref<Scenode> root;
  // Borrowed from the Label node, which owns the component.
  engine::Text* label = nullptr;
};

// The Lua file runs its own checks and returns one string that lists the failures; an empty string
// means that they all passed.
TEST_F(ScriptHelpersTest, EveryFamilyAnswersItsCallTable) {
  const auto script = std::filesystem::path(VG_TEST_SOURCE_DIR) / "scripting" / "lua" / "script_helpers.lua";
  std::ifstream in(script, std::ios::binary);
  std::stringstream source;
  source << in.rdbuf();
  // A file that can't be opened reads as empty text, so the test stops here and names the path
  // instead of running an empty chunk.
  ASSERT_FALSE(source.str().empty()) << script;
  std::vector<scripting::LuaRef> results = state->DoString(source.str(), "@script_helpers.lua");
  ASSERT_EQ(results.size(), 1u);
  results[0].Push(state->L());
  // The text is copied into a std::string before the pop, because Lua guarantees the pointer only
  // while the value is on the stack.
  const std::string failures = lua_tostring(state->L(), -1);
  lua_pop(state->L(), 1);
  EXPECT_EQ(failures, "") << failures;
  // The push and the pop above balance, so anything left on the stack here came from running the
  // script.
  EXPECT_EQ(lua_gettop(state->L()), 0);
}

TEST_F(ScriptHelpersTest, LabelColoursComeFromBytesOrColourTextsAndUnparsedTextIsTransparentBlack) {
  using G = scripting::GlyphoraLabelExtend;
  const G::Label text(label);
  G::SetOutlineEffect(text, 255, 0, 0, 255, 1);
  EXPECT_EQ(label->outlineColor(), (engine::Color32{255, 0, 0, 255}));
  EXPECT_EQ(label->outlineWidth(), 1.0f);
  // The last byte pair of the text is alpha: 0x80 is 128. The width of 300 is clamped to 255.
  G::SetOutlineEffectByColorString(text, "#00FF0080", 300);
  EXPECT_EQ(label->outlineColor(), (engine::Color32{0, 255, 0, 128}));
  EXPECT_EQ(label->outlineWidth(), 255.0f);
  G::SetUnderlayColorByColorString(text, "no colour");
  EXPECT_EQ(label->underlay().color, (engine::Color32{0, 0, 0, 0}));
  G::SetUnderlayColor(text, 1, 2, 3, 4);
  EXPECT_EQ(label->underlay().color, (engine::Color32{1, 2, 3, 4}));
  // The second number comes back as the vertical offset and the fourth as the softness. The
  // thickness set next is read from outlineThickness, and the second argument of SetFaceDilate
  // from faceSoftness.
  G::SetUnderlayEffect(text, 1, -1, 0.5f, 0.25f);
  G::SetUnderlayThickness(text, 0.3f);
  G::SetFaceDilate(text, 0.2f, 0.1f);
  EXPECT_EQ(label->underlay().offsetY, -1.0f);
  EXPECT_EQ(label->underlay().softness, 0.25f);
  EXPECT_EQ(label->outlineThickness(), 0.3f);
  EXPECT_EQ(label->faceSoftness(), 0.1f);

  // Red reaches the top right corner and the unparsed text the bottom left one as transparent
  // black; a bad text does not keep the gradient from being switched on.
  G::SetHorizontalColorGradient(text, "red", "garbage");
  EXPECT_TRUE(label->enableVertexGradient());
  EXPECT_EQ(label->colorGradient().topRight, engine::Color::red);
  EXPECT_EQ(label->colorGradient().bottomLeft, engine::Color(0, 0, 0, 0));
  // Channels are rounded half to even: 0.5 * 255 = 127.5 gives 128, 0.498 * 255 = 127 stays.
  EXPECT_EQ(G::ToColor32("#80808080").r, 128);
}

TEST_F(ScriptHelpersTest, TheLocalisedTextIsFormattedWithTheScriptsArguments) {
  widgets::VgLocalizeUtil::SetLocalizeTable({{7, "{0} has {1} ships"}});
  state->DoString("label = Scenode.Find('Label'):GetComponent('Text')", "label");
  // Placeholders count from 0: 'Ann' fills {0} and the integer 3 fills {1} without a decimal
  // point. The call without arguments below leaves the template as it is, braces included.
  state->DoString("label:SetText(7, 'Ann', 3)", "format");
  EXPECT_EQ(label->text(), "Ann has 3 ships");
  state->DoString("GlyphoraLabelExtend.SetText(label, 7)", "plain");
  EXPECT_EQ(label->text(), "{0} has {1} ships");
  // The table was set through a static call, so the fixture does not own it and the test has to
  // reset it.
  widgets::VgLocalizeUtil::ResetForTests();
}

TEST_F(ScriptHelpersTest, EachRuntimeHasItsOwnStringTable) {
  scripting::StringContainer& table = scripting::StringContainer::instance();
  EXPECT_EQ(table.Capacity(), 256);
  EXPECT_EQ(table.AddString("first"), 0);
  {
    // While this second runtime lives, instance() gives its table, which is empty, so the first
    // string added gets index 0 again. When the block ends, instance() leads back to the outer
    // table, where index 0 is still "first".
    engine::Runtime other;
    EXPECT_EQ(scripting::StringContainer::instance().AddString("elsewhere"), 0);
  }
  EXPECT_EQ(*scripting::StringContainer::instance().GetString(0), "first");
}

// The screen-half queries see a rect through the world camera of the UI root's canvas; without
// that camera (or a rect) the numbers passed come back and both answers are false.
TEST_F(ScriptHelpersTest, RectsAreFoundOnTheScreenThroughTheUiRootsCanvasCamera) {
  ui::RegisterUiServices();
  engine::Screen::SetResolution(800, 600);
  engine::Ref<Scenode> rootNode = Scenode::Create("UIRoot");
  rootNode->AddComponent<engine::RectTransform>();
  auto* canvas = rootNode->AddComponent<engine::Canvas>();
  rootNode->AddComponent<ui::UIRoot>();
  engine::Ref<Scenode> marker = Scenode::Create("Marker");
  marker->AddComponent<engine::RectTransform>();
  // Up and to the left of the view axis for a camera at the origin. On the 800 x 600 screen that
  // means x below 400 and y above 300, with y counted upwards.
  marker->SetPosition({-2, 2, 10});
  Step();
  state->DoString("marker = Scenode.Find('Marker')", "marker");
  EXPECT_EQ(Run("table.concat({VectorUtility.GetRTScreenPos(marker, 7, 8)}, ',')"), "7.0,8.0");  // no camera yet
  EXPECT_EQ(Run("VectorUtility.IsRTInScreenTopHalf(marker)"), "false");
  engine::Ref<Scenode> eye = Scenode::Create("UICamera");
  canvas->SetWorldCamera(eye->AddComponent<engine::Camera>());
  EXPECT_EQ(Run("VectorUtility.IsRTInScreenTopHalf(marker)"), "true");
  // The inline function keeps both results of the call, which Run then sees as one text. The
  // second is the 5 passed in, returned as a float although the camera is now set.
  EXPECT_EQ(Run("(function() local left, x = VectorUtility.IsRTInScreenLeftHalf(marker, 5) return tostring(left) .. ',' .. x end)()"), "true,5.0");
  EXPECT_EQ(Run("(function() local x, y = VectorUtility.GetRTScreenPos(marker, 0, 0) return x < 400 and y > 300 end)()"),
            "true");
  marker->SetPosition({2, -2, 10});
  // Lua evaluates the right side of the "or" when the left is false, so "false" proves both
  // answers: the marker is now in the lower half, and a nil rect is in neither.
  EXPECT_EQ(Run("VectorUtility.IsRTInScreenTopHalf(marker) or VectorUtility.IsRTInScreenLeftHalf(nil, 1)"), "false");
}

}  // namespace
}  // namespace vg::test
