/*
 * Lets engine routines wait for a script's answer. AwaitScriptAnswer sorts the answer by kind,
 * passing a Lua thread to RunLuaCoroutine and polling a routine handle until it stops.
 */
#include "scripting/binding/LuaRoutine.h"

#include <memory>
#include <string>

#include "engine/routine/RoutineScheduler.h"
#include "scripting/binding/SharedHandle.h"

namespace vg::scripting {

engine::Routine RunLuaCoroutine(LuaRef coroutine, std::string what) {
  for (;;) {
    // Looked up again after every wait, since the state may close between frames.
    lua_State* L = coroutine.State();
    if (L == nullptr) co_return;
    coroutine.Push(L);
    lua_State* thread = lua_tothread(L, -1);
    lua_pop(L, 1);
    // A fresh coroutine also reports LUA_OK but still has its function on the stack; an empty
    // stack means it has finished.
    if (thread == nullptr || (lua_status(thread) == LUA_OK && lua_gettop(thread) == 0)) co_return;
    int results = 0;
    const int status = lua_resume(thread, L, 0, &results);
    if (status == LUA_OK) {
      lua_settop(thread, 0);
      co_return;
    }
    if (status != LUA_YIELD) {
      std::string message = ErrorMessageAt(thread, -1);
      lua_settop(thread, 0);
      throw LuaError(what + ": " + message);
    }
    // Yielded values are discarded, as they must leave the stack before the next resume.
    lua_pop(thread, results);
    co_await engine::NextFrame{};
  }
}

engine::Routine AwaitScriptAnswer(LuaRef answer, std::string what) {
  lua_State* L = answer.State();
  if (L == nullptr) co_return;
  answer.Push(L);
  const bool isThread = lua_type(L, -1) == LUA_TTHREAD;
  std::shared_ptr<engine::RoutineHandle> handle;
  if (!isThread) {
    if (auto* slot = LuaType<std::shared_ptr<engine::RoutineHandle>>::To(L, -1)) handle = *slot;
  }
  lua_pop(L, 1);
  if (isThread) {
    co_await RunLuaCoroutine(std::move(answer), std::move(what));
  } else if (handle) {
    co_await engine::WaitUntil{[handle] { return !handle->IsRunning(); }};
  }
}

}  // namespace vg::scripting
