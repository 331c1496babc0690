#pragma once
// A component that runs its own script in a private environment table whose missing names fall
// through to the globals. The script finds `self` (this component) and each injection by name,
// and may define "awake", "onenable", "start", "update", "ondisable" and "ondestroy".
//
// Creation (Awake): environment, injections, the chunk, the six functions bound once, "awake".
// Without a current script system, or with a script error, creation fails (the engine logs it)
// and no lifecycle function is bound. A Lua error in a lifecycle function reaches the engine's
// guarded hook, which logs it; the function is called again next time.

#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "scripting/binding/Lua.h"

namespace vg::scripting {

class LuaBehaviour final : public engine::Behaviour {
 public:
  struct Injection {
    std::string name;
    engine::Ref<engine::Object> value;
  };

  // The script's bytes (the engine's text asset stand-in).
  std::string m_LuaScript;
  std::vector<Injection> m_Injections;

  const LuaTable& table() const { return m_Table; }
  void SetTable(LuaTable table) { m_Table = std::move(table); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  using Hook = LuaFunction<void()>;
  static void CallIfSet(const Hook& hook) {
    if (hook) hook();
  }

  LuaTable m_Table;
  Hook m_LuaOnEnable;
  Hook m_LuaStart;
  Hook m_LuaUpdate;
  Hook m_LuaOnDisable;
  Hook m_LuaOnDestroy;
};

}  // namespace vg::scripting
