#pragma once
// C++ handles to Lua values: a registry reference that keeps its value alive until the last copy
// of the handle is dropped (released at the owning state's next Tick, or at once on the main
// thread) or the state closes. A handle that outlives its state is empty and harmless.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace vg::scripting {

// What handles share with their state; L is null once the state is closed.
struct LuaStateCore {
  lua_State* L = nullptr;
  std::uint64_t id = 0;
  std::mutex pendingMutex;
  std::vector<int> pendingUnrefs;  // dropped off the main thread, released by Tick
};

// The main thread of the state that L belongs to (L may be a coroutine).
lua_State* MainThreadOf(lua_State* L);

class LuaRef {
 public:
  LuaRef() = default;
  // References the value at `index` of L's stack (nil gives an empty handle). L may be any
  // thread of the state; the handle keeps and uses the state's main thread.
  LuaRef(lua_State* L, int index);

  // False when empty or when the state has closed.
  bool IsValid() const { return State() != nullptr; }
  explicit operator bool() const { return IsValid(); }
  // The state's main thread, or nullptr when empty or closed. (expired() is enough: the core's L
  // is cleared before the core is dropped, on the main thread.)
  lua_State* State() const { return m_Slot && !m_Slot->core.expired() ? m_Slot->L : nullptr; }
  std::uint64_t StateId() const;
  // Pushes the value (nil when invalid) on L, any thread of the owning state.
  void Push(lua_State* L) const;
  // The registry index, or kNoRef (LUA_NOREF) for an empty handle.
  static constexpr int kNoRef = -2;
  int RegistryIndex() const { return m_Slot ? m_Slot->ref : kNoRef; }
  // Lua type (LUA_TNIL when invalid).
  int Type() const;
  void Reset() { m_Slot.reset(); }

  friend bool operator==(const LuaRef& a, const LuaRef& b);

 private:
  struct Slot {
    std::weak_ptr<LuaStateCore> core;
    lua_State* L = nullptr;
    int ref = -1;
    ~Slot();
  };
  std::shared_ptr<const Slot> m_Slot;
};

// A table handle. Field access is raw (no metamethods), so it never raises.
class LuaTable {
 public:
  LuaTable() = default;
  explicit LuaTable(LuaRef ref) : m_Ref(std::move(ref)) {}

  bool IsValid() const { return m_Ref.IsValid(); }
  explicit operator bool() const { return IsValid(); }
  const LuaRef& Ref() const { return m_Ref; }
  void Push(lua_State* L) const { m_Ref.Push(L); }

  template <class T>
  void Set(std::string_view key, const T& value) const;
  template <class T>
  std::optional<T> Get(std::string_view key) const;
  // Reads one field per segment of "a.b.c" from this table; nothing when a step is missing or
  // not a table, or when the value does not convert to T.
  template <class T>
  std::optional<T> GetPath(std::string_view path) const;
  void SetMetatable(const LuaTable& metatable) const;
  // Calls visit(L, keyIndex, valueIndex) for every entry, in lua_next order, until it returns
  // false; the key and value sit at those absolute stack indexes and must stay there (the visit
  // may push and pop above them). Stops after kMaxLuaListLength entries. The stack is left as
  // found, also when the visit throws. Adding keys while iterating is not allowed (lua_next).
  template <class Visit>
  void ForEach(Visit&& visit) const;

  void Dispose() { m_Ref.Reset(); }

 private:
  // Pushes the value at `path` (nil when absent); returns the state or nullptr.
  lua_State* PushPath(std::string_view path) const;
  LuaRef m_Ref;
};

}  // namespace vg::scripting
