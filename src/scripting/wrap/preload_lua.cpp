// The preloaded-script and configuration store as the scripts reach it, through its instance:
//
//   local store = PreloadConfigs.Instance
//   store:InsertConfig("cfg", "items", bytes)           -- false when "items" is there already
//   local bytes = store:GetConfig("cfg", "items")       -- nil when absent
//   local known, all = store:GetConfigs("cfg")          -- false, nil for an unknown label
//   store:UnloadConfig("cfg", "items")  store:RemoveConfigs("cfg")
//   store:GetLuaData("ui.main")  store:RemoveLuaData("ui.main")  store:Dispose()
//
// Contents are Lua strings (any bytes). Labels and names from the scripts are bounded like
// module names; a longer one is refused with a Lua error.

#include <string>
#include <tuple>

#include "scripting/binding/Lua.h"
#include "scripting/binding/SingletonHandle.h"
#include "scripting/preload/PreloadConfigs.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {

using Store = SingletonInstance<PreloadConfigs>;

const std::string& Checked(const std::string& name, const char* what) {
  if (name.size() > PreloadConfigs::kMaxModuleNameLength) {
    throw LuaArgumentError(std::string(what) + " is longer than " +
                           std::to_string(PreloadConfigs::kMaxModuleNameLength) + " bytes");
  }
  return name;
}

bool InsertConfig(Store*, const std::string& label, const std::string& name, std::string content) {
  if (content.size() > PreloadConfigs::kMaxScriptBytes) throw LuaArgumentError("the content is too large");
  return PreloadConfigs::Instance().InsertConfig(Checked(label, "the label"), Checked(name, "the name"),
                                                  std::move(content));
}
std::optional<std::string> GetConfig(Store*, const std::string& label, const std::string& name) {
  return PreloadConfigs::Instance().GetConfig(Checked(label, "the label"), Checked(name, "the name"));
}
// (true, {name = bytes, ...}) or (false, nil).
std::tuple<bool, LuaTable> GetConfigs(lua_State* L, Store*, const std::string& label) {
  const auto* configs = PreloadConfigs::Instance().GetConfigs(Checked(label, "the label"));
  if (configs == nullptr) return {false, LuaTable()};
  if (!lua_checkstack(L, 3)) throw LuaError("Lua stack overflow");
  lua_createtable(L, 0, static_cast<int>(configs->size()));
  for (const auto& [name, bytes] : *configs) {
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_rawset(L, -3);
  }
  LuaTable table(LuaRef(L, -1));
  lua_pop(L, 1);
  return {true, table};
}
void UnloadConfig(Store*, const std::string& label, const std::string& name) {
  PreloadConfigs::Instance().UnloadConfig(Checked(label, "the label"), Checked(name, "the name"));
}
void RemoveConfigs(Store*, const std::string& label) { PreloadConfigs::Instance().RemoveConfigs(Checked(label, "the label")); }
std::optional<std::string> GetLuaData(Store*, const std::string& path) {
  return PreloadConfigs::Instance().GetLuaData(Checked(path, "the path"));
}
void RemoveLuaData(Store*, const std::string& path) { PreloadConfigs::Instance().RemoveLuaData(Checked(path, "the path")); }
void Dispose(Store*) { PreloadConfigs::Instance().Dispose(); }

}  // namespace

void BindPreloadTypes() {
  BindSharedHandle<Store>("PreloadConfigs.Instance")
      .Method<&InsertConfig>("InsertConfig")
      .Method<&GetConfig>("GetConfig")
      .Method<&GetConfigs>("GetConfigs")
      .Method<&UnloadConfig>("UnloadConfig")
      .Method<&RemoveConfigs>("RemoveConfigs")
      .Method<&GetLuaData>("GetLuaData")
      .Method<&RemoveLuaData>("RemoveLuaData")
      .Method<&Dispose>("Dispose");
  BindClass<PreloadConfigs>("PreloadConfigs").StaticProperty<&InstanceHandle<PreloadConfigs>>("Instance");
}

}  // namespace vg::scripting
