// Argument kinds of the binding layer: required objects, component types by script name, arrays,
// ray casts as tables, animation states held weakly, and iterating a Lua table from C++.
#include <string>
#include <vector>

#include "ScriptingTest.h"

#include "engine/animation/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scenode.h"
#include "scripting/binding/AnimationStateHandle.h"
#include "scripting/binding/LuaPhysicsValues.h"

namespace vg::test {
namespace {

using engine::Scenode;
using scripting::Required;

// Never created; it only gives the functions below a class name under which scripts can call them.
class ArgumentProbe {};

// Required refuses nil and destroyed nodes before the body runs, so the pointer is used without a
// check. The value is read back from the node to show that the call reached the real object.
float MoveX(Required<Scenode> node, float x) {
  node->SetLocalPosition({x, 0, 0});
  return node->localPosition().x;
}
// The two forms of Place differ in their argument count, three against two, and each answers with
// its own prefix to show which one ran.
std::string PlaceNumbers(Required<Scenode> node, float, float) { return "numbers:" + node->GetName(); }
std::string PlaceVector(Required<Scenode> node, engine::Vector3) { return "vector:" + node->GetName(); }
// Take pairs a strict form with a lenient one. Here the node must be alive and the second argument
// an int; the Guarded form takes a string and lets a nil or destroyed node through as an empty
// reference.
std::string TakeLive(Required<Scenode> node, int) { return "live:" + node->GetName(); }
std::string TakeMaybe(scripting::Guarded<Scenode> node, std::string_view) {
  return node ? "maybe:" + node->GetName() : "maybe:missing";
}
// Returns the name of the type asked for, not that of the component found, so 'Collider' is the
// answer for a BoxCollider. type.def is touched only after a match, which a name unknown to the
// engine never gives.
std::string FirstOfType(Required<Scenode> node, scripting::ComponentType type) {
  for (engine::Component* component : node->components()) {
    if (type.Matches(*component)) return type.def->name;
  }
  return "none";
}
int Sum(const std::vector<int>& values) {
  int sum = 0;
  for (int v : values) sum += v;
  return sum;
}
std::vector<float> Halved(const std::vector<float>& values) {
  std::vector<float> halves;
  for (float v : values) halves.push_back(v / 2);
  return halves;
}
std::vector<engine::Vector3> Points(int count) {
  std::vector<engine::Vector3> points;
  for (int i = 0; i < count; ++i) points.push_back({static_cast<float>(i), 0, 0});
  return points;
}
// The entries are used without a null check, because the binding turns away an array with a
// destroyed node before this runs.
std::string NodeNames(const std::vector<Scenode*>& nodes) {
  std::string names;
  for (Scenode* node : nodes) names += node->GetName() + ";";
  return names;
}
// Returns its argument unchanged, so a difference seen by the script comes from building or
// converting the ray.
engine::Ray EchoRay(const engine::Ray& ray) { return ray; }
// Fills the hit as a cast would: 1 further along the ray, the collider kept.
bool FillHit(engine::RaycastHit& hit) {
  // Adding to the distance instead of setting it shows whether the caller's hit was read: 2 passed
  // in gives 3, and no hit passed in gives 1.
  hit.distance += 1;
  hit.point = {1, 2, 3};
  return true;
}
// The handle does not own the animation, and an unknown state name reaches the script as nil.
std::shared_ptr<scripting::AnimationStateHandle> StateOf(engine::Animation* animation, const std::string& name) {
  return scripting::AnimationStateHandle::Of(animation, name);
}

class BindingArgumentsTest : public LuaStateTest {
 protected:
  // Runs once, before any SetUp makes a Lua state, so the class is already registered when the
  // states are created. Where two functions are listed, they are the overloads in the order in
  // which they are considered.
  static void SetUpTestSuite() {
    scripting::BindClass<ArgumentProbe>("ArgumentProbe")
        .Static<&MoveX>("MoveX")
        .Static<&PlaceNumbers, &PlaceVector>("Place")
        .Static<&TakeLive, &TakeMaybe>("Take")
        .Static<&FirstOfType>("FirstOfType")
        .Static<&Sum>("Sum")
        .Static<&Halved>("Halved")
        .Static<&Points>("Points")
        .Static<&NodeNames>("NodeNames")
        .Static<&EchoRay>("EchoRay")
        .Static<&FillHit>("FillHit")
        .Static<&StateOf>("StateOf");
  }
  void SetUp() override {
    LuaStateTest::SetUp();
    node = Scenode::Create("Crate");
    node->AddComponent<engine::BoxCollider>();
    animation = node->AddComponent<engine::Animation>();
    auto clip = engine::Object::Create<engine::AnimationClip>();
    clip->SetLength(2);
    animation->AddClip(clip, "walk");
    gone = Scenode::Create("Gone");
    // The id is noted while the node lives, because the expected error messages quote it after the
    // node is destroyed.
    goneId = gone->GetInstanceID();
    // The script looks up both nodes before gone is destroyed below, since a destroyed node could
    // no longer be found by name. That leaves the global gone as a handle to a dead object. try
    // returns the result as text, or the error without the position Lua puts in front of it.
    state->DoString(R"(
      node, gone = Scenode.Find("Crate"), Scenode.Find("Gone")
      function try(f)
        local ok, result = pcall(f)
        if ok then return tostring(result) end
        return "error: " .. result:gsub('^%[string "[^"]*"%]:%d+: ', '')
      end
    )", "subjects");
    engine::Object::DestroyImmediate(gone.Get());
  }
  std::string Try(const std::string& statements) { return Run("try(function() " + statements + " end)"); }

  engine::Ref<Scenode> node, gone;
  engine::InstanceId goneId = 0;
  engine::Animation* animation = nullptr;
};

TEST_F(BindingArgumentsTest, ARequiredObjectRefusesNilDestroyedAndOtherValues) {
  const std::string destroyed = "error: ArgumentProbe.MoveX: bad argument #1 (the object has been destroyed, "
                                "instance id " + std::to_string(goneId) + ")";
  // The order of the checks shows in the messages. The argument count comes first (MoveX() says 0
  // of 2), then each argument's kind. With overloads, a nil or destroyed node is reported as such
  // when the remaining arguments fit the first form, as in Place(nil, 1, 2); otherwise the message
  // is that no overload fits, or a later form takes the call.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"return ArgumentProbe.MoveX(node, 4)", "4.0"},
      {"return ArgumentProbe.MoveX(nil, 4)", "error: ArgumentProbe.MoveX: bad argument #1 (Scenode expected, got nil)"},
      {"return ArgumentProbe.MoveX()", "error: ArgumentProbe.MoveX: expected 2 argument(s), got 0"},
      {"return ArgumentProbe.MoveX(gone, 4)", destroyed},
      {"return ArgumentProbe.MoveX(node, 'x')", "error: ArgumentProbe.MoveX: bad argument #2 (number expected, got string)"},
      {"return ArgumentProbe.MoveX({}, 4)", "error: ArgumentProbe.MoveX: bad argument #1 (object expected, got table)"},
      {"return ArgumentProbe.Place(node, 1, 2)", "numbers:Crate"},
      {"return ArgumentProbe.Place(node, {x = 1})", "vector:Crate"},
      {"return ArgumentProbe.Place(node, 'x')", "error: ArgumentProbe.Place: no overload takes (userdata, string)"},
      {"return ArgumentProbe.Place(nil, 1, 2)", "error: ArgumentProbe.Place: bad argument #1 (Scenode expected, got nil)"},
      // A destroyed node is the error of the first form only when its other arguments suit it.
      {"return ArgumentProbe.Take(node, 1)", "live:Crate"},
      {"return ArgumentProbe.Take(gone, 'x')", "maybe:missing"},
      {"return ArgumentProbe.Take(nil, 'x')", "maybe:missing"},
      {"return ArgumentProbe.Take(gone, 1)", "error: ArgumentProbe.Take: bad argument #1 (the object has been destroyed, "
                                             "instance id " + std::to_string(goneId) + ")"},
      {"return ArgumentProbe.Take(nil, 1)", "error: ArgumentProbe.Take: bad argument #1 (Scenode expected, got nil)"},
  };
  for (const auto& [call, expected] : cases) EXPECT_EQ(Try(call), expected) << call;
}

TEST_F(BindingArgumentsTest, AComponentTypeIsNamedAsScriptsKnowIt) {
  EXPECT_EQ(Try("return ArgumentProbe.FirstOfType(node, 'Animation')"), "Animation");
  // The node holds a BoxCollider, so this matches through the base class. A name no class has
  // gives no match and no error, while a number is refused as an argument.
  EXPECT_EQ(Try("return ArgumentProbe.FirstOfType(node, 'Collider')"), "Collider");
  EXPECT_EQ(Try("return ArgumentProbe.FirstOfType(node, 'Camera')"), "none");
  EXPECT_EQ(Try("return ArgumentProbe.FirstOfType(node, 'NoSuchClass')"), "none");
  EXPECT_EQ(Try("return ArgumentProbe.FirstOfType(node, 3)"),
            "error: ArgumentProbe.FirstOfType: bad argument #2 (component type name expected, got number)");
}

TEST_F(BindingArgumentsTest, ArraysOfConvertibleValuesTravelBothWays) {
  // nil counts as an empty array, so Sum(nil) is 0. One bad entry refuses the whole array, and its
  // position is counted from 1 as in Lua: in {1, 2.5} it is entry 2, a number but not an integer.
  // A destroyed node is refused in the same way.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"return ArgumentProbe.Sum({1, 2, 3})", "6"},
      {"return ArgumentProbe.Sum(nil)", "0"},
      {"return ArgumentProbe.Sum({1, 'two'})", "error: ArgumentProbe.Sum: bad argument #1 (array expected, entry 2 is a string)"},
      {"return ArgumentProbe.Sum({1, 2.5})", "error: ArgumentProbe.Sum: bad argument #1 (array expected, entry 2 is a number)"},
      {"return ArgumentProbe.Sum(5)", "error: ArgumentProbe.Sum: bad argument #1 (array expected, got number)"},
      {"return table.concat(ArgumentProbe.Halved({1, 3}), ',')", "0.5,1.5"},
      {"local p = ArgumentProbe.Points(3) return #p .. ':' .. p[3].x", "3:2.0"},
      {"return ArgumentProbe.NodeNames({node, node})", "Crate;Crate;"},
      {"return ArgumentProbe.NodeNames({node, gone})",
       "error: ArgumentProbe.NodeNames: bad argument #1 (array expected, entry 2 is a userdata)"},
  };
  for (const auto& [call, expected] : cases) EXPECT_EQ(Try(call), expected) << call;
}

TEST_F(BindingArgumentsTest, RaysAndHitsAreTablesShapedLikeTheRayCastResult) {
  EXPECT_EQ(Try("local r = ArgumentProbe.EchoRay({origin = {x = 1, y = 2, z = 3}, direction = {x = 0, y = 0, z = 5}}) "
                "return r.origin.y .. ',' .. r.direction.z"),
            "2.0,1.0");  // the direction comes back normalised
  // A missing origin or direction is read as zero, and a zero direction stays zero when normalised
  // instead of turning into a division by zero.
  EXPECT_EQ(Try("local r = ArgumentProbe.EchoRay({}) return r.origin.x .. ',' .. r.direction.x"), "0.0,0.0");
  // In-out: the hit passed in is read (distance, collider) and comes back as a further result.
  EXPECT_EQ(Try("local collider = node:GetComponent('Collider') "
                "local ok, hit = ArgumentProbe.FillHit({distance = 2, collider = collider}) "
                "return tostring(ok) .. ' ' .. hit.distance .. ' ' .. hit.point.z .. ' ' .. hit.node.name"),
            "true 3.0 3.0 Crate");
  // Without a hit passed in, the function starts from a default one: distance 0 becomes 1, and
  // with no collider there is no node either.
  EXPECT_EQ(Try("local ok, hit = ArgumentProbe.FillHit() return hit.distance .. ' ' .. tostring(hit.node)"), "1.0 nil");
}

TEST_F(BindingArgumentsTest, AnAnimationStateRaisesOnceItsAnimationIsGone) {
  EXPECT_EQ(Try("return ArgumentProbe.StateOf(node:GetComponent('Animation'), 'run')"), "nil");
  state->DoString("walk = ArgumentProbe.StateOf(node:GetComponent('Animation'), 'walk')", "state");
  // The clip is 2 long, so a normalised time of 0.25 reads back as the time 0.5.
  EXPECT_EQ(Try("walk.speed = 2 walk.normalizedTime = 0.25 return walk.name .. ' ' .. walk.length .. ' ' .. walk.time"),
            "walk 2.0 0.5");
  EXPECT_EQ(animation->GetState("walk")->speed, 2.0f);
  // Taken before the animation is destroyed, because the messages below quote it.
  const engine::InstanceId id = animation->GetInstanceID();
  engine::Object::DestroyImmediate(animation);
  // Reading and writing both raise. The message still names the state, so the handle keeps the
  // name itself and does not ask the dead animation for it.
  EXPECT_EQ(Try("return walk.speed"), "error: AnimationState.speed: the Animation of state \"walk\" has been destroyed "
                                      "(instance id " + std::to_string(id) + ")");
  EXPECT_EQ(Try("walk.time = 1"), "error: AnimationState.time: the Animation of state \"walk\" has been destroyed "
                                  "(instance id " + std::to_string(id) + ")");
}

TEST_F(BindingArgumentsTest, ATableIsIteratedWithTheStackLeftAsFound) {
  state->DoString("t = {10, 20, 30, name = 'x'}", "table");
  scripting::LuaTable table = *state->Global().Get<scripting::LuaTable>("t");
  lua_State* L = state->L();
  lua_Integer sum = 0;
  int entries = 0;
  // The visitor gets stack positions, not values. All four entries are visited, but name has a
  // string key, so only 10 + 20 + 30 = 60 is summed.
  table.ForEach([&](lua_State* S, int key, int value) {
    ++entries;
    if (lua_isinteger(S, key)) sum += lua_tointeger(S, value);
    lua_pushnil(S);  // the visit may leave values above the entry
    return true;
  });
  EXPECT_EQ(entries, 4);
  EXPECT_EQ(sum, 60);
  EXPECT_EQ(lua_gettop(L), 0);

  int visited = 0;
  // Returning false ends the walk: the first visit makes visited 1 and goes on, the second makes
  // it 2 and stops.
  table.ForEach([&](lua_State*, int, int) { return ++visited < 2; });
  EXPECT_EQ(visited, 2);
  // An exception from the visitor passes through to the caller, and the key and value of the entry
  // being visited must still be taken off the stack.
  EXPECT_THROW(table.ForEach([](lua_State*, int, int) -> bool { throw std::runtime_error("stop"); }), std::runtime_error);
  EXPECT_EQ(lua_gettop(L), 0);
  // A table that refers to nothing is visited zero times, so visited keeps its value of 2.
  scripting::LuaTable().ForEach([&](lua_State*, int, int) { return ++visited > 0; });
  EXPECT_EQ(visited, 2);
}

}  // namespace
}  // namespace vg::test
