#pragma once
// Engine routines that wait on what a script handed back, for C++ routines that let a script
// decide when they go on (an error dialog, a reset):
//
//   engine::Routine OnError(...) { co_await AwaitScriptAnswer(fn(...)); }   // fn's result
//
// A Lua coroutine is resumed once per frame until it ends (each yield waits one frame); an error
// inside it ends the wait with a LuaError. A RoutineHandle (a routine started for a script) is
// waited on until it is done. Anything else (nil included) ends the wait at once. Main thread.

#include "engine/routine/Routine.h"
#include "scripting/binding/LuaRef.h"

namespace vg::scripting {

// `coroutine` must hold a Lua thread; a dead or empty one ends at once. `what` names the
// coroutine in error messages.
engine::Routine RunLuaCoroutine(LuaRef coroutine, std::string what = "coroutine");
engine::Routine AwaitScriptAnswer(LuaRef answer, std::string what = "coroutine");

}  // namespace vg::scripting
