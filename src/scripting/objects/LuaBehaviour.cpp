#include "scripting/objects/LuaBehaviour.h"

#include "scripting/lua/LuaManager.h"

namespace vg::scripting {

void LuaBehaviour::Awake() {
  LuaTable table = LuaManager::NewTable();
  if (!table) throw NullReferenceError("LuaBehaviour: there is no current script system");
  m_Table = table;
  LuaTable metatable = LuaManager::NewTable();
  metatable.Set("__index", LuaManager::global());
  m_Table.SetMetatable(metatable);
  metatable.Dispose();

  m_Table.Set("self", static_cast<engine::Object*>(this));
  for (const Injection& injection : m_Injections) m_Table.Set(injection.name, injection.value);

  LuaManager::DoString(m_LuaScript, "LuaBehaviour", &m_Table);

  auto read = [this](const char* name) { return m_Table.Get<Hook>(name).value_or(Hook()); };
  Hook awake = read("awake");
  m_LuaOnEnable = read("onenable");
  m_LuaStart = read("start");
  m_LuaUpdate = read("update");
  m_LuaOnDisable = read("ondisable");
  m_LuaOnDestroy = read("ondestroy");
  CallIfSet(awake);
}

void LuaBehaviour::OnEnable() { CallIfSet(m_LuaOnEnable); }
void LuaBehaviour::Start() { CallIfSet(m_LuaStart); }
void LuaBehaviour::Update() { CallIfSet(m_LuaUpdate); }
void LuaBehaviour::OnDisable() { CallIfSet(m_LuaOnDisable); }

void LuaBehaviour::OnDestroy() {
  Hook onDestroy = m_LuaOnDestroy;
  m_LuaOnEnable.Reset();
  m_LuaStart.Reset();
  m_LuaUpdate.Reset();
  m_LuaOnDisable.Reset();
  m_LuaOnDestroy.Reset();
  struct DisposeTable {
    LuaTable& table;
    ~DisposeTable() { table.Dispose(); }
  } dispose{m_Table};
  CallIfSet(onDestroy);
}

}  // namespace vg::scripting
