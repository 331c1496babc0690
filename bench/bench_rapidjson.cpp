// rapidjson.decode of a 1 MB document beside Debian's lua-cjson decoding the same text.

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>

#include "scripting/modules/NativeModules.h"

namespace {

// A full path, because the set-up chunk gives it to package.loadlib, which does not search
// package.cpath.
constexpr const char* kCjsonPath = "/usr/lib/x86_64-linux-gnu/lua/5.4/cjson.so";

// About 1 MB of records like a server's item list: objects, arrays, strings and numbers.
std::string MakeDocument() {
  std::string text = "[";
  // The size is tested before each record is added, so the text passes 1 MiB by less than one
  // record, plus the closing bracket.
  for (int i = 0; text.size() < 1024 * 1024; ++i) {
    if (i > 0) text += ',';
    // std::to_string prints six decimals, so record 3 has the price 0.750000; being odd, it is
    // also marked as owned.
    text += "{\"id\":" + std::to_string(i) + ",\"name\":\"item_" + std::to_string(i) +
            "\",\"price\":" + std::to_string(i * 0.25) + ",\"tags\":[\"a\",\"b\",\"c\"],"
            "\"owned\":" + (i % 2 ? "true" : "false") + ",\"extra\":null}";
  }
  return text + "]";
}

// A state with both decoders as globals "rapidjson_decode" and "cjson_decode" (when present).
lua_State* NewState(bool& haveCjson) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  vg::scripting::OpenRapidJson(L);
  const std::string setup = std::string("rapidjson_decode = require('rapidjson').decode\n"
                                        "local open = package.loadlib('") + kCjsonPath +
                            "', 'luaopen_cjson')\n"
                            "if open then cjson_decode = open().decode end\n";
  // loadlib returns nil for a library it can't load, so an absent cjson raises no error and only
  // leaves its global unset. If the chunk does fail, its message is popped to keep the stack
  // balanced.
  if (luaL_dostring(L, setup.c_str()) != LUA_OK) lua_pop(L, 1);
  lua_getglobal(L, "cjson_decode");
  haveCjson = lua_isfunction(L, -1);
  lua_pop(L, 1);
  return L;
}

void Decode(benchmark::State& state, const char* decoder) {
  bool haveCjson = false;
  lua_State* L = NewState(haveCjson);
  // Without this check the call would fail on a nil value; the benchmark is reported as skipped
  // instead.
  if (std::string(decoder) == "cjson_decode" && !haveCjson) {
    state.SkipWithError("lua-cjson not installed");
    lua_close(L);
    return;
  }
  const std::string document = MakeDocument();
  for (auto _ : state) {
    lua_getglobal(L, decoder);
    // Lua makes its own copy of the document here, inside the timing, at the same cost for both
    // decoders.
    lua_pushlstring(L, document.data(), document.size());
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
    lua_pop(L, 1);
    state.PauseTiming();
    // The decoded tables are garbage by now. Collecting them with the timer paused keeps one
    // pass's leftovers from slowing the next.
    lua_gc(L, LUA_GCCOLLECT);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  lua_close(L);
}

void BM_RapidJsonDecode1MB(benchmark::State& state) { Decode(state, "rapidjson_decode"); }
void BM_CjsonDecode1MB(benchmark::State& state) { Decode(state, "cjson_decode"); }

BENCHMARK(BM_RapidJsonDecode1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CjsonDecode1MB)->Unit(benchmark::kMillisecond);

}  // namespace
