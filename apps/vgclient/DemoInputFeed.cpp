/*
 * Exposes four static Lua functions that check their arguments and then forward them to
 * engine::Input; a bad finger id or point throws LuaArgumentError before the input state is
 * touched.
 */
#include "DemoInputFeed.h"

#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "scripting/binding/ClassBinding.h"

namespace vg::app {

namespace {

// A tag type: the feed is a table of functions in Lua.
class DemoInput {};

// Valid ids run from 0 to 9; the message in CheckFinger spells that range out, so change both
// together.
constexpr int kMaxFingers = 10;
constexpr float kMaxCoordinate = 1e6f;

int CheckFinger(int fingerId) {
  if (fingerId < 0 || fingerId >= kMaxFingers) {
    throw scripting::LuaArgumentError("bad finger id " + std::to_string(fingerId) + " (0 to 9 expected)");
  }
  return fingerId;
}

engine::Vector2 CheckPoint(engine::Vector2 point) {
  // The finite test has to stay: NaN compares false with everything, so the magnitude checks alone
  // would let it through. The limit is inclusive: 1000000 passes, -1000001 throws.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || std::fabs(point.x) > kMaxCoordinate ||
      std::fabs(point.y) > kMaxCoordinate) {
    throw scripting::LuaArgumentError("bad point (finite screen coordinates expected)");
  }
  return point;
}

void BeginTouch(int fingerId, engine::Vector2 position) { engine::Input::BeginTouch(CheckFinger(fingerId), CheckPoint(position)); }
void MoveTouch(int fingerId, engine::Vector2 position) { engine::Input::MoveTouch(CheckFinger(fingerId), CheckPoint(position)); }
void EndTouch(int fingerId) { engine::Input::EndTouch(CheckFinger(fingerId)); }
void AddMouseScroll(engine::Vector2 delta) { engine::Input::AddMouseScroll(CheckPoint(delta)); }

}  // namespace

void BindDemoInputFeed() {
  scripting::BindClass<DemoInput>("DemoInput")
      .Static<&BeginTouch>("BeginTouch")
      .Static<&MoveTouch>("MoveTouch")
      .Static<&EndTouch>("EndTouch")
      .Static<&AddMouseScroll>("AddMouseScroll");
}

}  // namespace vg::app
