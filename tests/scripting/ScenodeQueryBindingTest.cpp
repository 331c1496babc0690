// The component queries and the transform calls from a script: types named by their script class
// (derived classes match), children and parents with inactive nodes optional, tags, look-at,
// rotations with Space.World and Space.Self, rotation around a point and the changed flag.
#include "ScriptingTest.h"

#include <gmock/gmock.h>

#include <string>

#include "engine/scene/Scenode.h"

namespace vg::test {
namespace {

using engine::Ref;
using engine::Scenode;

// The label identifies each marker in the results, so a query's matches and their order can be
// compared as one string.
class QueryMarker : public engine::Component {
 public:
  std::string label;
};
// Adds nothing of its own; it exists so that queries for the base class can be seen to match a
// derived one, and queries for the derived class to leave the base out.
class QueryMarkerSub final : public QueryMarker {};

// Bound below as the read-only source of the script property "label"; the derived class gets the
// property through its bound base.
std::string MarkerLabel(const QueryMarker* self) { return self->label; }

// Defines globals that the test calls later. Rounded uses floor(x + 0.5), so small floating-point
// errors vanish and a value such as -0.0000001 prints as 0, not -0. Survey finds nodes by path,
// and "QA/QA1" shows that a path need not begin at the root. Turn records one entry per step; its
// RotateAround carries the offset (0, 0, -5) from the pivot a quarter turn round to (-5, 0, 0),
// which puts the node at (-5, 0, 5).
constexpr const char* kScript = R"(
function Labels(list)
  local out = {}
  for _, c in ipairs(list) do out[#out + 1] = c.label end
  return table.concat(out, ",")
end

function Rounded(v)
  local function r(x) return string.format("%d", math.floor(x + 0.5)) end
  return r(v.x) .. "," .. r(v.y) .. "," .. r(v.z)
end

function Survey()
  local root = Scenode.Find("QRoot")
  return {
    own = Labels(root:GetComponents("QueryMarker")),
    ownSub = Labels(root:GetComponents("QueryMarkerSub")),
    children = Labels(root:GetComponentsInChildren("QueryMarker")),
    childrenAll = Labels(root:GetComponentsInChildren("QueryMarker", true)),
    firstSub = Scenode.Find("QRoot/QA"):GetComponentInChildren("QueryMarkerSub").label,
    parents = Labels(Scenode.Find("QA/QA1"):GetComponentsInParent("QueryMarker")),
    firstParent = Scenode.Find("QA/QA1"):GetComponentInParent("QueryMarker").label,
    viaComponent = Labels(root:GetComponent("QueryMarker"):GetComponentsInChildren("QueryMarkerSub")),
    unknown = tostring(root:GetComponent("NoSuchClass")) .. " " .. #root:GetComponents("NoSuchClass"),
    tagged = Scenode.FindWithTag("Enemy").name .. " " .. #Scenode.FindNodesWithTag("Enemy"),
  }
end

function Turn()
  local node = Scenode.Create("Mover", nil)
  local steps = {}
  node:LookAt({x = 10, y = 0, z = 0})
  steps[#steps + 1] = Rounded(node.forward)
  node:Rotate({x = 0, y = 90, z = 0})
  steps[#steps + 1] = Rounded(node.eulerAngles)
  node:Rotate({x = 0, y = 1, z = 0}, 90, Space.World)
  steps[#steps + 1] = Rounded(node.eulerAngles)
  node:Rotate({x = 1, y = 0, z = 0}, 90)
  steps[#steps + 1] = Rounded(node.forward)
  node.hasChanged = false
  local cleared = node.hasChanged
  node:RotateAround({x = 0, y = 0, z = 5}, {x = 0, y = 1, z = 0}, 90)
  steps[#steps + 1] = Rounded(node.position)
  steps[#steps + 1] = tostring(cleared) .. " " .. tostring(node.hasChanged)
  node.eulerAngles = {x = 0, y = 0, z = 0}
  node:LookAt(Scenode.Find("QB"))
  steps[#steps + 1] = Rounded(node.forward)
  return table.concat(steps, " | ")
end
)";

class ScenodeQueryBindingTest : public ScriptingTest {
 protected:
  // The classes are bound before the system starts, base first because the derived binding names
  // it. The script is written before StartSystem as well, since running main is what defines
  // Survey and Turn.
  void SetUp() override {
    ScriptingTest::SetUp();
    scripting::BindClass<QueryMarker, engine::Component>("QueryMarker")
        .Property<&MarkerLabel>("label");
    scripting::BindClass<QueryMarkerSub, QueryMarker>("QueryMarkerSub");
    WriteScript("main", kScript);
    StartSystem();
  }
  // Usable only once StartSystem has run, because it goes through the system's own state.
  scripting::LuaState& lua() { return *system->luaEnv(); }

  // The Ref is dropped on return, so the raw pointer relies on the scene keeping the node alive.
  Scenode* Add(const std::string& name, Scenode* parent, const std::string& label,
               bool sub = false) {
    Scenode* node = Scenode::Create(name, parent).Get();
    Mark(node, label, sub);
    return node;
  }
  // Separate from Add so that one node can carry several markers, as the root does.
  static void Mark(Scenode* node, const std::string& label, bool sub = false) {
    QueryMarker* marker = sub ? node->AddComponent<QueryMarkerSub>() : node->AddComponent<QueryMarker>();
    marker->label = label;
  }
};

// QRoot [m1, s1 (sub)]
//   QA  [a]
//     QA1 [a1 (sub)]
//   QH  [h]   inactive
//   QB  [b]   tagged "Enemy", at (-5, 0, -20)
TEST_F(ScenodeQueryBindingTest, ScriptsQueryComponentsByClassNameAndTurnNodes) {
  Ref<Scenode> root = Scenode::Create("QRoot");
  Mark(root.Get(), "m1");
  Mark(root.Get(), "s1", true);
  // The inner Add runs first and its result becomes the parent, so QA1 ends up below QA.
  Add("QA1", Add("QA", root.Get(), "a"), "a1", true);
  Add("QH", root.Get(), "h")->SetActive(false);
  Scenode* tagged = Add("QB", root.Get(), "b");
  tagged->SetTag("Enemy");
  // The x of -5 matches where Turn leaves its node, at (-5, 0, 5). The direction to QB is then (0,
  // 0, -25), straight along negative z.
  tagged->SetPosition({-5, 0, -20});

  lua().DoString("survey = Survey()", "survey");
  // Results come depth first, a node's own components before its children's and siblings in
  // creation order, which puts h between a1 and b. Only childrenAll asks for inactive nodes, so h
  // is absent from children. The upward query starts at the node itself, hence a1 leads. An
  // unknown class gives nil for a single component and an empty list for several.
  const std::pair<const char*, const char*> expected[] = {
      {"own", "m1,s1"},
      {"ownSub", "s1"},
      {"children", "m1,s1,a,a1,b"},
      {"childrenAll", "m1,s1,a,a1,h,b"},
      {"firstSub", "a1"},
      {"parents", "a1,a,m1,s1"},
      {"firstParent", "a1"},
      {"viaComponent", "s1,a1"},
      {"unknown", "nil 0"},
      {"tagged", "QB 1"},
  };
  for (const auto& [key, value] : expected) {
    EXPECT_EQ(Eval(lua(), std::string("survey.") + key), value) << key;
  }

  // Look right; yaw 90 more locally, then 90 more about the world's up; pitch down locally;
  // then swing a quarter turn about (0, 0, 5) from the origin; then face QB.
  EXPECT_EQ(Eval(lua(), "Turn()"), "1,0,0 | 0,180,0 | 0,270,0 | 0,-1,0 | -5,0,5 | false true | 0,0,-1");
}

// Two ways of refusing input: a wrong argument to Rotate or LookAt raises a Lua error, while an
// empty tag returns nil and leaves a log line.
TEST_F(ScenodeQueryBindingTest, BadArgumentsRaiseScriptErrors) {
  lua().DoString("node = Scenode.Create('N', nil)", "node");
  // The method is fetched with a dot and given the node explicitly because pcall needs the
  // function itself. select(2, ...) skips pcall's status and yields the message.
  EXPECT_THAT(Eval(lua(), "select(2, pcall(node.Rotate, node, {x = 0, y = 0, z = 0}, 'Up'))"),
              ::testing::HasSubstr("Space.Self or Space.World expected, got 'Up'"));
  EXPECT_THAT(Eval(lua(), "select(2, pcall(node.LookAt, node, nil))"),
              ::testing::HasSubstr("a point or a node expected"));
  EXPECT_EQ(Eval(lua(), "Scenode.FindWithTag('')"), "nil");
  EXPECT_TRUE(logs->Contains("FindWithTag needs a tag"));
}

}  // namespace
}  // namespace vg::test
