// Scenes described as JSON: nodes, children and components whose fields are read before the
// component's creation hook runs.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Scenes are built from JSON text, and what happened is read back as an ordered list of events
// that start with the node's name. The test behaviour reports its field values in Awake, so the
// list shows the order of waking and also whether the data had been read by then. The fixture
// registers that type, opens the list through a global pointer and closes it before the engine
// goes down. Damaged documents are checked through the log, and FindFault through the text it
// returns.
std::vector<std::string>* g_Events = nullptr;

class SpeedBehaviour final : public Behaviour {
 public:
  // The two defaults let a test tell a field that the data left out from one it gave: a child with
  // only a label reports speed=1.
  int m_Speed = 1;
  std::string m_Label = "default";
  void Awake() override { Note("Awake speed=" + std::to_string(m_Speed) + " label=" + m_Label); }
  void OnEnable() override { Note("OnEnable"); }

 private:
  void Note(const std::string& what) {
    if (g_Events) g_Events->push_back(node()->GetName() + " " + what);
  }
};

class SceneFileTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::Instance()
        .Register<SpeedBehaviour, Behaviour>("SceneFileTestSpeed")
        .Field("m_Speed", &SpeedBehaviour::m_Speed)
        .Field("m_Label", &SpeedBehaviour::m_Label);
    g_Events = &events;
  }
  void TearDown() override {
    // The list belongs to the fixture, so the global must let go of it before the fixture is gone.
    g_Events = nullptr;
    EngineTest::TearDown();
  }
  bool Build(const std::string& text) {
    // parse throws on malformed text, so a slip in a test's JSON ends that test with an exception.
    // A false result comes from SceneFile alone.
    return SceneFile::Build(nlohmann::json::parse(text), "test scene");
  }
  std::vector<std::string> events;
};

TEST_F(SceneFileTest, FieldsAreFilledBeforeAwake) {
  ASSERT_TRUE(Build(R"({"nodes": [
    {"name": "Root", "layer": 5,
     "components": [{"type": "SceneFileTestSpeed", "m_Speed": 9}],
     "children": [{"name": "Child",
                   "components": [{"type": "SceneFileTestSpeed", "m_Label": "kid"}]}]}
  ]})"));
  // A node is enabled before its child wakes. Root gives only a speed and Child only a label, so
  // both lines also show one default that was kept.
  EXPECT_EQ(events, (std::vector<std::string>{"Root Awake speed=9 label=default", "Root OnEnable",
                                              "Child Awake speed=1 label=kid", "Child OnEnable"}));
  Ref<Scenode> child = Scenode::Find("Root/Child");
  ASSERT_TRUE(child);
  EXPECT_EQ(child->parent()->layer(), 5);
  EXPECT_EQ(child->GetComponent<SpeedBehaviour>()->m_Label, "kid");
}

TEST_F(SceneFileTest, InactiveNodeWakesNothingUntilActivated) {
  ASSERT_TRUE(Build(R"({"nodes": [
    {"name": "Hidden", "active": false,
     "components": [{"type": "SceneFileTestSpeed"}],
     "children": [{"name": "Inner", "components": [{"type": "SceneFileTestSpeed"}]}]}
  ]})"));
  EXPECT_EQ(events, std::vector<std::string>{}) << "nothing on an inactive node may wake";
  std::vector<Scenode*> roots;
  // The scene's list of roots holds inactive nodes too, which gives a way to "Inner" while nothing
  // is active.
  runtime().Scenes().GetActiveScene().GetRootNodes(roots);
  ASSERT_EQ(roots.size(), 1u);
  Ref<Scenode> inner = roots[0]->FindChild("Inner");
  ASSERT_TRUE(inner);
  EXPECT_FALSE(inner->activeInHierarchy());
  // "Inner" is off only through its parent, so activating the root wakes both, parent first.
  inner->root()->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"Hidden Awake speed=1 label=default",
                                              "Hidden OnEnable", "Inner Awake speed=1 label=default",
                                              "Inner OnEnable"}));
}

TEST_F(SceneFileTest, BadPartsAreLoggedAndSkipped) {
  ASSERT_TRUE(Build(R"({"nodes": [
    {"name": "A", "components": [{"type": "NoSuchType"}, {"m_Speed": 2},
                                 {"type": "SceneFileTestSpeed", "m_Speed": "fast"},
                                 {"type": "SceneFileTestSpeed", "m_Speed": 3}]},
    42,
    {"name": 7, "children": [{"name": "AfterBadName"}]}
  ]})"));
  EXPECT_TRUE(Scenode::Find("Node/AfterBadName")) << "a name of another kind falls back";
  Ref<Scenode> a = Scenode::Find("A");
  ASSERT_TRUE(a);
  // Four components were given and one is left. The unknown type, the missing type and the text
  // "fast" for an int cost nothing but themselves.
  ASSERT_EQ(a->components().size(), 1u);
  EXPECT_EQ(a->GetComponent<SpeedBehaviour>()->m_Speed, 3);
  EXPECT_EQ(logs->Count("unknown component type NoSuchType"), 1);
  EXPECT_EQ(logs->Count("names no type"), 1);
  EXPECT_EQ(logs->Count("m_Speed"), 1);
  EXPECT_EQ(logs->Count("a node is not an object"), 1);

  // Without a "nodes" array the build returns false, whereas bad parts inside the array above left
  // the result true.
  EXPECT_FALSE(Build(R"({"roots": []})"));
  EXPECT_EQ(logs->Count("has no \"nodes\" array"), 1);
}

TEST_F(SceneFileTest, RegisteredFileBuildsWhenTheSceneLoads) {
  content.Write("scenes/Boot.json",
                R"({"nodes": [{"name": "Boot", "components": [{"type": "SceneFileTestSpeed"}]}]})");
  content.Write("scenes/Broken.json", "{ not json");
  SceneFile::Register(runtime().Scenes(), "Boot", content.Join("scenes/Boot.json"));
  SceneFile::Register(runtime().Scenes(), "Broken", content.Join("scenes/Broken.json"));
  // No file is written under this name, which gives the unreadable case beside the unparsable one.
  SceneFile::Register(runtime().Scenes(), "Missing", content.Join("scenes/Missing.json"));

  Scene boot = runtime().Scenes().LoadScene("Boot");
  ASSERT_TRUE(Scenode::Find("Boot"));
  EXPECT_EQ(Scenode::Find("Boot")->scene(), boot);

  // Loaded additively, so "Boot" stays. A file that cannot be used is logged and does not throw
  // out of LoadScene.
  runtime().Scenes().LoadScene("Broken", LoadSceneMode::Additive);
  runtime().Scenes().LoadScene("Missing", LoadSceneMode::Additive);
  EXPECT_EQ(logs->Count("Broken.json: is not valid JSON (line 1, column "), 1);
  EXPECT_EQ(logs->Count("cannot be read"), 1);
}

TEST_F(SceneFileTest, DeepNestingIsRefused) {
  std::string text = R"({"nodes": [)";
  // Counting from 0 up to and including kMaxDepth + 1 nests kMaxDepth + 2 nodes; a limit of 10,
  // for instance, would give 12. The closing loop must run equally often or the text is no valid
  // JSON.
  for (int i = 0; i <= SceneFile::kMaxDepth + 1; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i <= SceneFile::kMaxDepth + 1; ++i) text += "]}";
  text += "]}";
  EXPECT_TRUE(Build(text));
  EXPECT_EQ(logs->Count("nested too deeply"), 1);
}

TEST_F(SceneFileTest, AFirstSceneThatCannotBuildAsAWholeNamesItsFault) {
  struct Case {
    const char* json;
    const char* fault;
  };
  // An empty text means that the whole document can be built. FindFault is stricter than Build: an
  // unknown component type counts as a fault here, even deep in a child, while Build skips it and
  // goes on. "Scenode" is refused in the same way, as it is no component type.
  const Case cases[] = {
      {R"({"nodes": [{"name": "A", "components": [{"type": "SceneFileTestSpeed"}],
                      "children": [{"name": "B"}]}]})", ""},
      {R"({"scene": []})", "has no \"nodes\" array"},
      {R"([1])", "has no \"nodes\" array"},
      {R"({"nodes": {}})", "has no \"nodes\" array"},
      {R"({"nodes": []})", "has no nodes"},
      {R"({"nodes": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
       "node 'B' has a component of unknown type Nope"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Scenode"}]}]})",
       "node 'A' has a component of unknown type Scenode"},
      {R"({"nodes": [{"name": "A", "components": [{"speed": 1}]}]})", "a component of node 'A' names no type"},
      {R"({"nodes": [7]})", "a node is not a JSON object"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SceneFile::FindFault(nlohmann::json::parse(c.json)), c.fault) << c.json;
  }
}

}  // namespace
}  // namespace vg::engine
