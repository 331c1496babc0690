// Object.Instantiate and the delayed Object.Destroy, called from a script.
#include "ScriptingTest.h"

#include "engine/scene/Scenode.h"

namespace vg::test {
namespace {

using engine::Ref;
using engine::Scenode;

using ObjectCopyBindingTest = LuaStateTest;

// Each copy is told apart by its x alone. The hero sits at local x 1 and the party at x 10, both
// unrotated and unscaled.
TEST_F(ObjectCopyBindingTest, ScriptsCopyNodesInEachPlacement) {
  Ref<Scenode> original = Scenode::Create("Hero");
  Scenode::Create("Sword", original.Get());
  original->SetLocalPosition(engine::Vector3(1, 2, 3));
  Ref<Scenode> parent = Scenode::Create("Party");
  parent->SetLocalPosition(engine::Vector3(10, 0, 0));
  state->Global().Set("hero", original.Get());
  state->Global().Set("party", parent.Get());
  state->DoString(R"(
    plain = Object.Instantiate(hero)
    under = Object.Instantiate(hero, party)
    kept = Object.Instantiate(hero, party, true)
    placed = Object.Instantiate(hero, {x = 5, y = 6, z = 7}, {x = 0, y = 0, z = 0, w = 1}, party)
  )", "test");

  struct Case {
    const char* expression;
    const char* expected;
  };
  // "under" keeps the hero's local position, so x stays 1. "kept" passes true and holds its world
  // position, so its local x becomes 1 - 10 = -9. "placed" takes its position as a world point,
  // giving 5 - 10 = -5. Copying nil yields nil, not an error.
  const Case cases[] = {
      {"plain.name", "Hero(Clone)"},
      {"plain:GetChild(0).name", "Sword"},
      {"plain.parent == nil", "true"},
      {"under.parent.name", "Party"},
      {"under.localPosition.x", "1.0"},
      {"kept.localPosition.x", "-9.0"},
      {"placed.localPosition.x", "-5.0"},
      {"placed.parent.name", "Party"},
      {"Object.Instantiate(nil)", "nil"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.expression), c.expected) << c.expression;
}

TEST_F(ObjectCopyBindingTest, ScriptsDestroyAfterADelayInGameTime) {
  Ref<Scenode> node = Scenode::Create("Timed");
  state->Global().Set("timed", node.Get());
  state->DoString("Object.Destroy(timed, 0.5)", "test");
  // Four frames of 0.1 s reach 0.4 s, short of the 0.5 s delay; the fifth frame reaches it.
  Frames(4, 0.1);
  EXPECT_TRUE(node);
  Step(0.1);
  EXPECT_FALSE(node);
  // The Lua global outlives the node, so a script has to ask IsNull().
  EXPECT_EQ(Run("timed:IsNull()"), "true");
}

}  // namespace
}  // namespace vg::test
