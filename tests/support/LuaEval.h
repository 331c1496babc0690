#pragma once
// Reading a Lua expression back as text, for tests that drive scripts.

#include <string>

#include "scripting/binding/LuaState.h"

namespace vg::test {

// Runs `return tostring(<expression>)` in the state and gives the result ("nil" for none).
std::string EvalText(scripting::LuaState& lua, const std::string& expression);

}  // namespace vg::test
