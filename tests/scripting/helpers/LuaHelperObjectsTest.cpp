// LuaHelper's objects and transforms families: the script's tables of calls on a fixture scene
// (lua/helper_objects.lua), then what needs the frame loop or C++ eyes: the tweened reset, the
// reset that must not switch an active node off and on, the screen point and the errors that
// unguarded functions raise for missing objects.

#include "scripting/helpers/HelperScriptTest.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "scripting/binding/ClassBinding.h"
#include "scripting/helpers/LuaHelper.h"
#include "scripting/objects/LuaBehaviour.h"
#include "support/TraceBehaviour.h"

namespace vg::test {
namespace {

using engine::Quaternion;
using engine::Ref;
using engine::Scenode;
using engine::Vector3;
using scripting::LuaHelper;

class LuaHelperObjectsTest : public HelperScriptTest {
 protected:
  void SetUp() override {
    HelperScriptTest::SetUp();
    root = Scenode::Create("Root");
    Ref<Scenode> a = Child("A", root);
    a->SetLocalPosition(Vector3(10, 0, 0));
    Ref<Scenode> a1 = Child("A1", a);
    Ref<Scenode> deep = Child("Target", a1);
    deep->AddComponent<engine::RectTransform>();
    Ref<Scenode> b = Child("B", root);
    Ref<Scenode> bTarget = Child("Target", b);
    Child("", root);
    Ref<Scenode> panel = Child("Panel", root);
    panel->AddComponent<engine::RectTransform>();
    for (const char* item : {"Item1", "Item2", "Item3"}) {
      Ref<Scenode> made = Child(item, panel);
      made->AddComponent<engine::RectTransform>();
      Global(item, made);
    }
    Ref<Scenode> hidden = Child("Hidden", root);
    Child("Inside", hidden);
    hidden->SetActive(false);
    Ref<Scenode> scripted = Child("Scripted", root);
    scripted->AddComponent<engine::RectTransform>();
    scripted->AddComponent<scripting::LuaBehaviour>();
    Ref<Scenode> dead = Scenode::Create("Dead");
    for (auto& [name, node] : {std::pair{"root", root}, {"A", a}, {"A1", a1}, {"deep", deep}, {"B", b},
                               {"bTarget", bTarget}, {"Panel", panel}, {"Hidden", hidden},
                               {"Scripted", scripted}, {"dead", dead}}) {
      Global(name, node);
    }
    engine::Object::DestroyImmediate(dead.Get());
  }

  static Ref<Scenode> Child(const char* name, const Ref<Scenode>& parent) { return Scenode::Create(name, parent.Get()); }
  void Global(const char* name, const Ref<Scenode>& node) { state->Global().Set(name, node.Get()); }

  Ref<Scenode> root;
  Trace trace;  // outlives the runtime, which still calls hooks at teardown
};

TEST_F(LuaHelperObjectsTest, TheScriptsTablesOfCallsGiveTheirExpectedResults) {
  LoadHelperScript("helper_objects.lua");
  EXPECT_EQ(Run("helper.run()"), "");
  Step();
  EXPECT_EQ(Run("helper.after_frame()"), "");
  EXPECT_EQ(lua_gettop(state->L()), 0);
}

// Position, Euler angles and scale tween together for the time given and end exactly at zero,
// identity and one; the rotation turns the shortest way (350 degrees goes up to 360).
TEST_F(LuaHelperObjectsTest, TheTimedLocalResetEndsAtZeroIdentityAndOneAfterItsTime) {
  Ref<Scenode> node = Scenode::Create("Moved", root.Get());
  node->SetLocalPosition(Vector3(4, -2, 8));
  node->SetLocalEulerAngles(Vector3(0, 350, 0));
  node->SetLocalScale(Vector3(3, 3, 3));
  state->Global().Set("moved", node.Get());
  state->DoString("LuaHelper.ResetLocalPosition(moved, 0.5)", "test");

  Step(0.25);
  EXPECT_GT(node->localPosition().x, 0.1f);
  const float halfWay = node->localEulerAngles().y;
  EXPECT_GT(halfWay, 350.0f) << "turned the long way round";
  Step(0.25);
  EXPECT_NEAR(Vector3::Distance(node->localPosition(), Vector3(0, 0, 0)), 0, 1e-4);
  EXPECT_NEAR(Quaternion::Angle(node->localRotation(), Quaternion::identity), 0, 1e-2);
  EXPECT_NEAR(Vector3::Distance(node->localScale(), Vector3(1, 1, 1)), 0, 1e-4);
}

TEST_F(LuaHelperObjectsTest, ResettingAnActiveNodeToActiveDoesNotSwitchItOffAndOn) {
  Ref<Scenode> node = Scenode::Create("Watched", root.Get());
  node->AddComponent<TraceBehaviour>(&trace, "W");
  node->SetPosition(Vector3(1, 2, 3));
  Step();
  trace.Take();
  state->Global().Set("watched", node.Get());
  state->DoString("LuaHelper.ResetTranform(watched, true) LuaHelper.ResetLocalTransform(watched, true)", "test");
  for (const std::string& line : trace.Take()) {
    EXPECT_TRUE(line.find("OnDisable") == std::string::npos && line.find("OnEnable") == std::string::npos) << line;
  }
  EXPECT_EQ(node->position(), Vector3(0, 0, 0));
  EXPECT_TRUE(node->activeSelf());
}

TEST_F(LuaHelperObjectsTest, WorldToScreenPointPlacesTheObjectAtTheMainCamerasScreenPoint) {
  EXPECT_NE(ErrorOf("LuaHelper.WorldToScreenPoint(root, 0, 0, 5, 0)").find("main camera"), std::string::npos);
  Ref<Scenode> cameraNode = Scenode::Create("Eye");
  cameraNode->SetTag("MainCamera");
  engine::Camera* camera = cameraNode->AddComponent<engine::Camera>();
  ASSERT_EQ(engine::Camera::main(), camera);
  Ref<Scenode> label = Scenode::Create("Label", root.Get());
  state->Global().Set("label", label.Get());
  state->DoString("LuaHelper.WorldToScreenPoint(label, 1, 2, 5, 30)", "test");
  const Vector3 screen = camera->WorldToScreenPoint(Vector3(1, 2, 5));
  EXPECT_NEAR(Vector3::Distance(label->localPosition(), Vector3(screen.x, screen.y + 30, screen.z)), 0, 1e-3);
}

// The size of the world bounds of the renderer on the child found depth first: the mesh's box
// scaled by the node.
TEST_F(LuaHelperObjectsTest, TheMeshBoundsAreTheWorldSizeOfTheFoundChildsRenderer) {
  Ref<Scenode> box = Scenode::Create("Box", Scenode::Create("Holder", root.Get()).Get());
  Ref<engine::Mesh> mesh = engine::Object::Create<engine::Mesh>();
  mesh->SetVertices(std::vector<Vector3>{{-1, -1, -1}, {1, 2, 3}, {1, -1, 3}});
  mesh->SetTriangles(std::vector<int>{0, 1, 2}, 0);
  box->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
  box->AddComponent<engine::MeshRenderer>();
  box->SetLocalScale(Vector3(2, 1, 1));
  EXPECT_EQ(Run("(function(v) return v.x .. ',' .. v.y .. ',' .. v.z end)(LuaHelper.GetMeshRenderBound(root, 'Box'))"),
            "4.0,3.0,4.0");
}

TEST_F(LuaHelperObjectsTest, ClickPositionIsTheFirstTouch) {
  engine::Input::BeginTouch(3, engine::Vector2(120, 340));
  Step();
  EXPECT_EQ(Run("LuaHelper.ClickPosition().x .. ',' .. LuaHelper.ClickPosition().y .. ',' .. LuaHelper.ClickPosition().z"),
            "120.0,340.0,0.0");
  engine::Input::EndTouch(3);
}

// Unguarded functions refuse a missing object with the binding layer's texts; guarded ones were
// given both in the script's guard table.
TEST_F(LuaHelperObjectsTest, UnguardedFunctionsRaiseForMissingObjects) {
  struct Case {
    const char* call;
    const char* error;
  };
  const Case cases[] = {
      {"LuaHelper.SetPosition(nil, 1, 2, 3)", "LuaHelper.SetPosition: bad argument #1 (Scenode expected, got nil)"},
      {"LuaHelper.FlipX(dead)", "LuaHelper.FlipX: bad argument #1 (the object has been destroyed, instance id "},
      {"LuaHelper.SetPosition(root, 'x', 2, 3)", "LuaHelper.SetPosition: bad argument #2 (number expected, got string)"},
      {"LuaHelper.FindChild(nil, 'A')", "LuaHelper.FindChild: bad argument #1 (Scenode expected, got nil)"},
      {"LuaHelper.GetDistance(root, nil)", "LuaHelper.GetDistance: bad argument #2 (Scenode expected, got nil)"},
      {"LuaHelper.Instantiate(dead)", "LuaHelper.Instantiate: bad argument #1 (the object has been destroyed, instance id "},
      {"LuaHelper.LocalToWorldPosition(root, {1})", "LuaHelper.LocalToWorldPosition: bad argument #2 (array expected, entry 1"},
      {"LuaHelper.SetRotation(root, 'a')", "LuaHelper.SetRotation: no overload takes (userdata, string)"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.call);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.call << " gave '" << error << "'";
  }
}

// The C++ side without Lua: null required objects raise, null guarded ones give neutral values.
TEST_F(LuaHelperObjectsTest, CallersInCppGetTheSameGuards) {
  EXPECT_THROW(LuaHelper::SetPosition(nullptr, 1, 2, 3), engine::MissingReferenceError);
  EXPECT_THROW(LuaHelper::FindChild(nullptr, "A"), engine::MissingReferenceError);
  EXPECT_EQ(LuaHelper::GetChildActiveCount(nullptr), 0);
  const auto rect = scripting::ComponentType::Named("RectTransform");
  const auto unknown = scripting::ComponentType::Named("NoSuchClass");
  EXPECT_EQ(LuaHelper::GetAndAttachComponent(nullptr, rect), nullptr);
  EXPECT_NE(LuaHelper::FindChild(root.Get(), "Target", rect), nullptr);
  EXPECT_EQ(LuaHelper::FindChild(root.Get(), "Target", unknown), nullptr);  // an unknown class finds nothing
  EXPECT_EQ(LuaHelper::GetAndAttachComponent(root, unknown), nullptr);      // and adds nothing
  EXPECT_EQ(root->GetComponent<engine::RectTransform>(), nullptr);
}

}  // namespace
}  // namespace vg::test
