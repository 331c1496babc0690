// "GetLuaRef" over a window hierarchy, LuaBehaviour's lifecycle calls, the transform shortcuts.
#include "ScriptingTest.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/objects/LuaBehaviour.h"
#include "scripting/objects/UIExpansion.h"

namespace vg::test {
namespace {

using engine::Ref;
using engine::Scenode;
using scripting::UIExpansion;

class TextLabel final : public engine::Component {};
// Not bound to Lua, unlike TextLabel. GetLuaRef must still list such a component under its class
// name.
class ImageLabel final : public engine::Component {};

// Starts a script system with an empty main, so the tests supply whatever script code they need.
// Both helpers go through the system's state and must not be called once the system is gone.
class ScriptBoundObjectsTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    scripting::BindClass<TextLabel, engine::Component>("TextLabel");
    WriteScript("main", "");
    StartSystem();
  }
  scripting::LuaState& lua() { return *system->luaEnv(); }
  std::string Run(const std::string& expression) { return Eval(lua(), expression); }
};

// Window
//   Title   (TextLabel)
//   Close
//   Dup     (TextLabel)   two children of the same name
//   Dup     (TextLabel)
//   Gone    (TextLabel, destroyed after binding)
TEST_F(ScriptBoundObjectsTest, GetLuaRefGroupsBoundObjectsByOwnerAndClass) {
  Ref<Scenode> window = Scenode::Create("Window");
  auto* expansion = window->AddComponent<UIExpansion>();
  auto* windowImage = window->AddComponent<ImageLabel>();
  Ref<Scenode> title = Scenode::Create("Title", window.Get());
  auto* titleText = title->AddComponent<TextLabel>();
  Ref<Scenode> close = Scenode::Create("Close", window.Get());
  Ref<Scenode> dupA = Scenode::Create("Dup", window.Get());
  Ref<Scenode> dupB = Scenode::Create("Dup", window.Get());
  auto* dupTextA = dupA->AddComponent<TextLabel>();
  auto* dupTextB = dupB->AddComponent<TextLabel>();
  Ref<Scenode> gone = Scenode::Create("Gone", window.Get());
  auto* goneText = gone->AddComponent<TextLabel>();
  // The list order matters twice: dupTextB follows dupTextA, and goneText is the sixth entry, the
  // position the log line is expected to name.
  expansion->SetBindedObjects({Ref<engine::Object>(window.Get()), windowImage, titleText, close.Get(), dupTextA,
                               goneText, dupTextB});
  // Destroyed only after binding, so the list keeps an entry whose object no longer exists.
  engine::Object::DestroyImmediate(gone.Get());
  lua().Global().Set("window", window.Get());
  lua().Global().Set("dupB", dupTextB);
  lua().DoString("refs = GetLuaRef(window)", "test");

  struct Case {
    const char* expression;
    const char* expected;
  };
  // The first key is the owning node's name, or Root for the window itself, and the second is the
  // class name. Two nodes named Dup share one group, where the later entry replaces the earlier.
  // The destroyed entry creates no group, which leaves four: Root, Title, Close and Dup.
  const Case cases[] = {
      {"refs.Root.Scenode == window", "true"},
      {"refs.Root.ImageLabel ~= nil", "true"},
      {"refs.Title.TextLabel.name", "Title"},
      {"refs.Close.Scenode.name", "Close"},
      {"refs.Dup.TextLabel == dupB", "true"},
      {"refs.Gone", "nil"},
      {"(function() local n = 0 for _ in pairs(refs) do n = n + 1 end return n end)()", "4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.expression), c.expected) << c.expression;
  // Six is a position counted from 1; in the C++ list the entry has index 5.
  EXPECT_EQ(logs->Count("Window GetReferenceTable item is null index = 6"), 1);
}

// A node without a UIExpansion is reported by name, while nil and a number fail earlier, on the
// type of the argument.
TEST_F(ScriptBoundObjectsTest, GetLuaRefRaisesALuaErrorForObjectsItCannotRead) {
  Ref<Scenode> plain = Scenode::Create("Plain");
  lua().Global().Set("plain", plain.Get());
  struct Case {
    const char* call;
    const char* message;
  };
  const Case cases[] = {
      {"GetLuaRef(plain)", "GetReferenceTable failed: expansion is null Plain"},
      {"GetLuaRef(nil)", "GetReferenceTable failed: argument 1 must be a scene object"},
      {"GetLuaRef(42)", "GetReferenceTable failed: argument 1 must be a scene object"},
  };
  for (const Case& c : cases) {
    // The call runs inside a function so that pcall catches its error, and select(2, ...) returns
    // the message.
    const std::string result = Run(std::string("select(2, pcall(function() return ") + c.call + " end))");
    EXPECT_NE(result.find(c.message), std::string::npos) << c.call << " gave " << result;
  }
}

// One alias goes into each of the two lists, so a search that looked in both would find the second
// as well. It has to come back as nullptr with one log line.
TEST_F(ScriptBoundObjectsTest, FindTransformByAliasSearchesOnlyTheGuideList) {
  Ref<Scenode> window = Scenode::Create("Window");
  auto* expansion = window->AddComponent<UIExpansion>();
  Ref<Scenode> button = Scenode::Create("Button", window.Get());
  expansion->guideObjectList.push_back({button, "start"});
  expansion->bindedObjectAliasList.push_back({button, "aliasOnly"});
  EXPECT_EQ(expansion->FindTransformByAlias("start"), button.Get());
  EXPECT_EQ(expansion->FindTransformByAlias("aliasOnly"), nullptr);
  EXPECT_EQ(logs->Count("引导列表 未找到别名为 'aliasOnly' 的绑定 Transform！"), 1);
  // Nothing was bound to this expansion, so even index 0 is out of range.
  EXPECT_THROW(expansion->GetBindObject(0), std::out_of_range);
}

// self and target are used without being declared here: they are supplied to the script's own
// table. update notes its call before it raises the error, so a failing frame still appears in the
// trace.
constexpr const char* kLifecycleScript = R"lua(
-- `trace` is a global the test made: reads fall through to the globals.
local function note(what) trace[#trace + 1] = what end
function awake() note("awake:" .. self.name .. ":" .. target.name) end
function onenable() note("onenable") end
function start() note("start") end
function update() note("update") if fail then error("update failed") end end
function ondisable() note("ondisable") end
function ondestroy() note("ondestroy") end
)lua";

// The trace is a Lua global and not part of the behaviour's table, so it can still be read after
// the node has been destroyed.
TEST_F(ScriptBoundObjectsTest, LuaBehaviourCallsTheScriptsLifecycleFunctions) {
  lua().DoString("trace = {}", "trace");
  Ref<Scenode> node = Scenode::Create("Actor");
  Ref<Scenode> target = Scenode::Create("Target");
  auto behaviour = std::make_shared<scripting::LuaBehaviour>();
  behaviour->SetName("Actor");
  behaviour->m_LuaScript = kLifecycleScript;
  behaviour->m_Injections.push_back({"target", target.Get()});
  // The script, name and injections are set before the component is added, because awake already
  // reads self.name and target.name.
  auto* added = static_cast<scripting::LuaBehaviour*>(node->AddComponent(behaviour));
  ASSERT_NE(added, nullptr);
  Step();
  Step();
  lua().DoString("fail = true", "fail");
  // The third update fails. The fourth step shows that one error does not stop later updates, and
  // the trace therefore holds four update entries but the log only one failure.
  Step();
  lua().DoString("fail = false", "fail");
  Step();
  // Disabling calls ondisable but keeps the script table. When the node is destroyed afterwards,
  // only ondestroy follows; ondisable is not called a second time.
  added->SetEnabled(false);
  EXPECT_TRUE(added->table().IsValid());
  EXPECT_EQ(Run("rawget(_G, 'awake')"), "nil");  // top-level definitions land in the private table
  engine::Object::DestroyImmediate(node.Get());
  EXPECT_EQ(Run("table.concat(trace, ',')"),
            "awake:Actor:Target,onenable,start,update,update,update,update,ondisable,ondestroy");
  EXPECT_EQ(logs->Count("update failed"), 1);
}

TEST_F(ScriptBoundObjectsTest, LuaBehaviourWithoutAScriptSystemFailsItsCreation) {
  // Destroying the system and then clearing the fixture's reference leaves no current system. From
  // here on lua() and Run() would dereference nothing, so the checks use only the log and the
  // behaviour.
  engine::Object::DestroyImmediate(system.Get());
  system.Reset();
  Ref<Scenode> node = Scenode::Create("Actor");
  // The test's own shared pointer keeps the behaviour available for the last check, whatever
  // becomes of the component on the node.
  auto behaviour = std::make_shared<scripting::LuaBehaviour>();
  behaviour->m_LuaScript = kLifecycleScript;
  node->AddComponent(behaviour);
  Step();
  EXPECT_TRUE(logs->Contains("there is no current script system"));
  EXPECT_FALSE(behaviour->table().IsValid());
}

// The node has no RectTransform, so SetAnchoredPosition writes straight to the local x and y.
TEST_F(ScriptBoundObjectsTest, TransformShortcutsAreMethodsOfNodes) {
  Ref<Scenode> node = Scenode::Create("Panel");
  lua().Global().Set("node", node.Get());
  lua().DoString("node:SetAnchoredPosition(3, 4) node:SetScale(1, 2, 3)", "shortcuts");
  // GetScale returns three separate values; the braces collect them into a table for concat.
  EXPECT_EQ(Run("table.concat({node:GetScale()}, ',')"), "1.0,2.0,3.0");
  lua().DoString("node:SetUniformScale(2)", "uniform");
  EXPECT_EQ(Run("node:GetUniformScale()"), "2.0");
  EXPECT_FLOAT_EQ(node->localPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(node->localPosition().y, 4.0f);
}

// A 200 x 100 panel with a child anchored at its top-right corner: the anchored position is
// measured from that corner, not from the panel's centre.
TEST_F(ScriptBoundObjectsTest, SetAnchoredPositionPlacesAUiElementFromItsAnchors) {
  Ref<Scenode> panel = Scenode::Create("Panel");
  panel->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
  Ref<Scenode> badge = Scenode::Create("Badge", panel.Get());
  auto* rect = badge->AddComponent<engine::RectTransform>();
  // Equal minimum and maximum anchors make a single point, so the badge keeps its own size of 10 x
  // 10 and does not stretch with the panel.
  rect->SetAnchorMin({1, 1});
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({10, 10});
  lua().Global().Set("badge", badge.Get());
  lua().DoString("badge:SetAnchoredPosition(-3, -4)", "anchored");
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, -3.0f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -4.0f);
  // The panel's top-right corner is at (100, 50) from its centre. Adding (-3, -4) gives the local
  // position (97, 46).
  EXPECT_FLOAT_EQ(badge->localPosition().x, 97.0f);
  EXPECT_FLOAT_EQ(badge->localPosition().y, 46.0f);
}

}  // namespace
}  // namespace vg::test
