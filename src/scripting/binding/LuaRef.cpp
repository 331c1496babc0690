/*
 * Keeps Lua values reachable from C++ by parking them in the registry. Copies of a handle share
 * one slot, whose destructor frees the registry index on the main thread or queues it in the
 * state's core. Handle and table operations first ask State(), which turns null once the core is
 * gone, so a stale handle acts as nil.
 */
#include "scripting/binding/LuaRef.h"

#include <lua.hpp>

#include "engine/threading/MainThread.h"
#include "scripting/binding/LuaState.h"
#include "scripting/binding/StackGuard.h"

namespace vg::scripting {

static_assert(LuaRef::kNoRef == LUA_NOREF);

lua_State* MainThreadOf(lua_State* L) {
  if (L == nullptr) return nullptr;
  if (LuaState* state = LuaState::From(L); state != nullptr && state->L() != nullptr) return state->L();
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
  lua_State* main = lua_tothread(L, -1);
  lua_pop(L, 1);
  return main != nullptr ? main : L;
}

LuaRef::LuaRef(lua_State* L, int index) {
  if (L == nullptr || lua_isnoneornil(L, index)) return;
  LuaState* state = LuaState::From(L);
  auto slot = std::make_shared<Slot>();
  if (state != nullptr) slot->core = state->CoreForHandles();
  // luaL_ref pops what it stores, so a copy is pushed and the caller's stack stays as it was.
  lua_pushvalue(L, index);
  // The registry is shared by every thread of the state, but the thread L may be a coroutine
  // that is suspended or collected by the time the reference is used: keep the main thread.
  slot->L = MainThreadOf(L);
  slot->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  m_Slot = std::move(slot);
}

LuaRef::Slot::~Slot() {
  std::shared_ptr<LuaStateCore> owner = core.lock();
  // A slot that never got a registry index still has ref -1 and has nothing to release.
  if (!owner || ref < 0) return;
  if (engine::IsMainThread()) {
    // Only the main thread clears L, so it may read it without the lock.
    if (owner->L != nullptr) luaL_unref(owner->L, LUA_REGISTRYINDEX, ref);
  } else {
    // Lua must not be touched from this thread, so the index is only queued, and L is tested under
    // the same lock.
    std::lock_guard lock(owner->pendingMutex);
    if (owner->L != nullptr) owner->pendingUnrefs.push_back(ref);
  }
}

std::uint64_t LuaRef::StateId() const {
  if (!m_Slot) return 0;
  auto core = m_Slot->core.lock();
  return core ? core->id : 0;
}

void LuaRef::Push(lua_State* L) const {
  if (State() == nullptr) {
    lua_pushnil(L);
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, m_Slot->ref);
}

int LuaRef::Type() const {
  lua_State* L = State();
  if (L == nullptr) return LUA_TNIL;
  lua_rawgeti(L, LUA_REGISTRYINDEX, m_Slot->ref);
  const int type = lua_type(L, -1);
  lua_pop(L, 1);
  return type;
}

bool operator==(const LuaRef& a, const LuaRef& b) {
  lua_State* L = a.State();
  // Two invalid handles compare equal; a valid one never equals an invalid one or one from another
  // state.
  if (L == nullptr || L != b.State()) return L == nullptr && b.State() == nullptr;
  a.Push(L);
  b.Push(L);
  const bool equal = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return equal;
}

lua_State* LuaTable::PushPath(std::string_view path) const {
  lua_State* L = m_Ref.State();
  if (L == nullptr) return nullptr;
  m_Ref.Push(L);
  while (!path.empty()) {
    // Each round swaps the table on top for its field: "a.b" on {a = {b = 5}} leaves {b = 5}, then
    // 5. An empty path leaves the table itself.
    const std::size_t dot = path.find('.');
    const std::string_view segment = path.substr(0, dot);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_pushnil(L);
      return L;
    }
    lua_pushlstring(L, segment.data(), segment.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return L;
}

void LuaTable::SetMetatable(const LuaTable& metatable) const {
  lua_State* L = m_Ref.State();
  if (L == nullptr) return;
  StackGuard guard(L);
  m_Ref.Push(L);
  // An invalid metatable handle pushes nil, which makes lua_setmetatable remove the current
  // metatable.
  metatable.Push(L);
  lua_setmetatable(L, -2);
  lua_pop(L, 1);
}

}  // namespace vg::scripting
