#pragma once
// The cached binding of the Lua function "Event.dispatch" for one runtime and one combination of
// argument types. It is looked up once, when the first message of the combination is sent; an
// absent function leaves the binding empty for the life of the runtime (messages are dropped
// silently). A Lua error inside the dispatch goes to the engine's exception log.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/log/Logger.h"
#include "scripting/binding/Lua.h"

namespace vg::scripting {

// The name of a message into Lua. A C string (a literal, nearly always) is pushed through Lua's
// cache of C strings, which finds the string pushed before from the same address; any other text
// is interned anew at each message.
class LuaMessageName {
 public:
  LuaMessageName(const char* text) noexcept : m_Text(text), m_CString(true) {}
  LuaMessageName(std::string_view text) noexcept
      : m_Text(text.data()), m_Size(text.size()) {}
  LuaMessageName(const std::string& text) noexcept : LuaMessageName(std::string_view(text)) {}

  void Push(lua_State* L) const noexcept {
    if (m_CString) {
      lua_pushstring(L, m_Text);
    } else {
      lua_pushlstring(L, m_Text, m_Size);
    }
  }

 private:
  const char* m_Text;
  std::size_t m_Size = 0;  // of a view
  bool m_CString = false;
};

template <>
struct LuaType<LuaMessageName> {
  static void Push(lua_State* L, const LuaMessageName& name) noexcept { name.Push(L); }
};

class ILuaDispatchAction {
 public:
  virtual ~ILuaDispatchAction() = default;
  virtual void Release() = 0;
};

using LuaDispatchList = std::vector<std::shared_ptr<ILuaDispatchAction>>;

class LuaDispatchBaseAction : public ILuaDispatchAction {
 public:
  explicit LuaDispatchBaseAction(LuaState& luaEnv) : m_LuaEnv(luaEnv.Id()) {}
  void Release() override { m_LuaEnv = 0; }

 protected:
  std::uint64_t m_LuaEnv;  // the runtime's id: never reused, unlike its address
};

template <class... Ts>
class LuaDispatchAction final : public LuaDispatchBaseAction {
 public:
  using Action = LuaFunction<void(LuaMessageName, Ts...)>;

  explicit LuaDispatchAction(LuaState& luaEnv) : LuaDispatchBaseAction(luaEnv) {
    m_Action = luaEnv.Global().GetPath<Action>("Event.dispatch").value_or(Action());
  }

  void Release() override {
    std::shared_ptr<LuaDispatchAction> keepAlive;
    auto& dictionary = Dictionary();
    if (auto found = dictionary.find(m_LuaEnv); found != dictionary.end() && found->second.get() == this) {
      keepAlive = found->second;
      dictionary.erase(found);
    }
    if (LastUsed().action == this) LastUsed() = {};
    m_Action.Reset();
    LuaDispatchBaseAction::Release();
  }

  // Nothing when the binding is empty (the action returns at once then).
  void Invoke(LuaMessageName message, const Ts&... args) const {
    try {
      m_Action(message, args...);
    } catch (const std::exception& error) {
      engine::Logger::LogException(error);
    }
  }

  // The binding of this combination for the runtime, made (and appended to `dispatches`) at
  // the first use.
  static LuaDispatchAction& Get(LuaState& luaEnv, LuaDispatchList* dispatches) {
    // Nearly every message goes to the one runtime there is: remember the last binding.
    const Last& last = LastUsed();
    if (last.action != nullptr && last.env == luaEnv.Id()) return *last.action;
    return Find(luaEnv, dispatches);
  }

  // For tests: how many runtimes this combination has a binding for.
  static std::size_t CachedRuntimeCount() { return Dictionary().size(); }
  bool HasAction() const { return static_cast<bool>(m_Action); }

 private:
  // Get for another runtime than the last one.
  [[gnu::noinline]] static LuaDispatchAction& Find(LuaState& luaEnv, LuaDispatchList* dispatches) {
    auto& dictionary = Dictionary();
    LuaDispatchAction* action = nullptr;
    if (auto found = dictionary.find(luaEnv.Id()); found != dictionary.end()) {
      action = found->second.get();
    } else {
      auto created = std::make_shared<LuaDispatchAction>(luaEnv);
      dictionary.emplace(luaEnv.Id(), created);
      if (dispatches != nullptr) dispatches->push_back(created);
      action = created.get();
    }
    LastUsed() = {luaEnv.Id(), action};
    return *action;
  }

  struct Last {
    std::uint64_t env = 0;
    LuaDispatchAction* action = nullptr;
  };
  static Last& LastUsed() {
    static Last s_Last;
    return s_Last;
  }
  static std::unordered_map<std::uint64_t, std::shared_ptr<LuaDispatchAction>>& Dictionary() {
    static std::unordered_map<std::uint64_t, std::shared_ptr<LuaDispatchAction>> s_DispatchActionDic;
    return s_DispatchActionDic;
  }

  Action m_Action;
};

}  // namespace vg::scripting
