// Message bytes reach "protobuf.c" from the game server; no input may crash the core, leak, or
// leave the Lua stack unbalanced, whichever of its readers takes it in.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "scripting/modules/NativeModules.h"

namespace {

// A descriptor set of one proto2 file with every kind of field, built once with the core's own
// writer so that the fuzzer needs no fixture file.
constexpr const char* kSetUp = R"lua(
  c = require "protobuf.c"
  env = c._env_new()
  gc = c._gc(env)
  local function file(w)
    c._wmessage_string(w, "name", "fuzz.proto")
    c._wmessage_string(w, "package", "fuzz")
    local m = c._wmessage_message(w, "message_type")
    c._wmessage_string(m, "name", "All")
    local types = { "TYPE_DOUBLE", "TYPE_FLOAT", "TYPE_INT64", "TYPE_UINT64", "TYPE_INT32",
      "TYPE_FIXED64", "TYPE_FIXED32", "TYPE_BOOL", "TYPE_STRING", "TYPE_GROUP", "TYPE_MESSAGE",
      "TYPE_BYTES", "TYPE_UINT32", "TYPE_ENUM", "TYPE_SFIXED32", "TYPE_SFIXED64", "TYPE_SINT32",
      "TYPE_SINT64" }
    for i, t in ipairs(types) do
      for _, repeated in ipairs({ false, true }) do
        local f = c._wmessage_message(m, "field")
        local number = repeated and i + 20 or i
        c._wmessage_string(f, "name", (t == "TYPE_GROUP" and "G" or "f") .. number)
        c._wmessage_int(f, "number", number)
        c._wmessage_string(f, "label", repeated and "LABEL_REPEATED" or "LABEL_OPTIONAL")
        c._wmessage_string(f, "type", t)
        if t == "TYPE_MESSAGE" or t == "TYPE_GROUP" then c._wmessage_string(f, "type_name", ".fuzz.All") end
        if t == "TYPE_ENUM" then c._wmessage_string(f, "type_name", ".fuzz.E") end
        if repeated and i <= 8 then
          c._wmessage_int(c._wmessage_message(f, "options"), "packed", 1)
        end
      end
    end
    local e = c._wmessage_message(w, "enum_type")
    c._wmessage_string(e, "name", "E")
    local v = c._wmessage_message(e, "value")
    c._wmessage_string(v, "name", "E0")
    c._wmessage_int(v, "number", 0)
  end
  local set = c._wmessage_new(env, "google.protobuf.FileDescriptorSet")
  file(c._wmessage_message(set, "file"))
  c._env_register(env, c._wmessage_buffer_string(set))
  c._wmessage_delete(set)
  pattern = c._pattern_new(env, "fuzz.All", "@f1 %F f5 %d f11 %s f9 %s f21 %a f31 %a")
  c._add_pattern(gc, pattern)
  function run(bytes)
    c._decode(env, function(_, b) return b end, {}, "fuzz.All", bytes)
    c._last_error(env)
    local r = c._rmessage_new(env, "fuzz.All", bytes)
    if r then c._rmessage_size(r, "f21") c._rmessage_message(r, "f11", 0) end
    c._pattern_unpack(pattern, "rimsRM", 0, bytes)
    if r then c._rmessage_delete(r) end
  end
)lua";

}  // namespace

// Each input gets a Lua state of its own, so a crash depends on that input alone and can be
// replayed from it, not on what an earlier run left in the environment or the pattern.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  // Has to come before the set-up script, whose first statement requires "protobuf.c".
  vg::scripting::OpenProtobufC(L);
  // Defines the globals env, gc, pattern and run. The script returns no values, so it leaves the
  // stack empty, which the check after the call relies on.
  if (luaL_dostring(L, kSetUp) != LUA_OK) std::abort();
  lua_getglobal(L, "run");
  // Pushed with its length because message bytes may contain zeros, at which a plain C string
  // would end.
  lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
  // An error raised by any reader inside run ends up here as a failed call and aborts, so
  // malformed bytes have to be reported through return values instead.
  if (lua_pcall(L, 1, 0, 0) != LUA_OK) std::abort();
  // The call removes the function and its argument and asks for no results, so the level must be
  // that of a new state again.
  if (lua_gettop(L) != 0) std::abort();
  // Frees all objects of the state, including those still held by globals, so that memory left
  // allocated afterwards shows up as a leak.
  lua_close(L);
  return 0;
}
