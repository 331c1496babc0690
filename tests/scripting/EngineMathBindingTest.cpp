// Random numbers and the playing flag from a real script: a seed's sequence equals the engine's,
// the saved state restores the global sequence, integer and float ranges by argument type.

#include "ScriptingTest.h"

#include <memory>
#include <string>

#include "engine/loop/Application.h"
#include "engine/math/Random.h"

namespace vg::test {
namespace {

// Compares the random numbers a script draws with those of the engine's own generator, and checks
// that scripts read the playing flag live. Scripts draw from one global source, so the order of
// draws decides each value: the C++ reference has to make the same calls in the same order as the
// script. Results come back as text through Eval.
class EngineMathBindingTest : public LuaStateTest {
 protected:
  scripting::LuaState& lua() { return *state; }
};

TEST_F(EngineMathBindingTest, AScriptDrawsTheEnginesSequenceAndRestoresTheGlobalState) {
  // A separate generator with the script's seed; drawing from it does not move the global source.
  engine::Random::Generator reference(3334);
  const float first = reference.Value();
  const int second = reference.Range(0, 10);
  const float third = reference.Range(-90.0f, 90.0f);
  const float fourth = reference.Value();

  // The state is saved after two draws, so restoring it makes c2 repeat c and lets d become the
  // fourth draw. Reseeding with 1 and drawing twice in between would otherwise shift both.
  lua().DoString(R"(
    Random.InitState(3334)
    a = Random.value
    b = Random.Range(0, 10)
    saved = Random.state
    c = Random.Range(-90.0, 90.0)
    Random.InitState(1)
    local _ = Random.value + Random.Range(0, 100)
    Random.state = saved
    c2 = Random.Range(-90.0, 90.0)
    d = Random.value
    same = (saved == Random.state)
    sameNow = (Random.state == Random.state)
  )", "random");
  EXPECT_FLOAT_EQ(std::stof(Eval(lua(), "a")), first);
  EXPECT_EQ(Eval(lua(), "b"), std::to_string(second));
  EXPECT_EQ(Eval(lua(), "math.type(b)"), "integer");
  EXPECT_EQ(Eval(lua(), "c == c2"), "true") << "the restored state draws the same value again";
  EXPECT_FLOAT_EQ(std::stof(Eval(lua(), "c")), third);
  EXPECT_FLOAT_EQ(std::stof(Eval(lua(), "d")), fourth);
  EXPECT_EQ(Eval(lua(), "same"), "false") << "the saved copy does not follow later draws";
  EXPECT_EQ(Eval(lua(), "sameNow"), "true") << "two copies of one state are equal";
  // Also holds only because the extra draws were undone by the restore.
  EXPECT_EQ(engine::Random::state(), reference.state()) << "the script drew from the runtime's source";
}

// No seed is set, so the bounds must hold for any sequence. Integers from -2 to 3 exclude the 3,
// floats may reach 2.0, and the empty range 5 to 5 gives 5.
TEST_F(EngineMathBindingTest, RangesFollowTheArgumentTypesAndBadStatesAreRefused) {
  lua().DoString(R"(
    ints, floats, empty = true, true, true
    for i = 1, 200 do
      local n = Random.Range(-2, 3)
      if math.type(n) ~= "integer" or n < -2 or n >= 3 then ints = false end
      local f = Random.Range(1.0, 2.0)
      if math.type(f) ~= "float" or f < 1.0 or f > 2.0 then floats = false end
      if Random.Range(5, 5) ~= 5 then empty = false end
    end
    local p = Random.insideUnitCircle
    inCircle = p.x * p.x + p.y * p.y <= 1.00001
    local s = Random.onUnitSphere
    onSphere = math.abs(s.x * s.x + s.y * s.y + s.z * s.z - 1) < 1e-4
    okNil, errNil = pcall(function() Random.state = nil end)
  )", "ranges");
  EXPECT_EQ(Eval(lua(), "ints"), "true");
  EXPECT_EQ(Eval(lua(), "floats"), "true");
  EXPECT_EQ(Eval(lua(), "empty"), "true");
  EXPECT_EQ(Eval(lua(), "inCircle"), "true");
  EXPECT_EQ(Eval(lua(), "onSphere"), "true");
  EXPECT_EQ(Eval(lua(), "okNil"), "false");
  EXPECT_NE(Eval(lua(), "errNil").find("a saved state is needed"), std::string::npos) << Eval(lua(), "errNil");
}

TEST_F(EngineMathBindingTest, ScriptsSeeThePlayingFlag) {
  EXPECT_EQ(Eval(lua(), "Application.isPlaying"), "true");
  // The script reads the flag afresh on each access, so the change shows without a new state.
  engine::Application::SetIsPlayingForTests(false);
  EXPECT_EQ(Eval(lua(), "Application.isPlaying"), "false");
}

}  // namespace
}  // namespace vg::test
