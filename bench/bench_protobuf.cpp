// An address book of 100 people through the demo wrapper over "protobuf.c" (encode from Lua
// tables; decode and read every field), beside libprotobuf's generated classes serializing and
// parsing the same bytes in C++.

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>

#include "addressbook.pb.h"
#include "scripting/modules/NativeModules.h"

namespace {

// The book as Lua tables (global BOOK), the wrapper as global pb, and the encoded bytes.
constexpr const char* kSetUp = R"lua(
  package.path = CONTENT_SCRIPTS .. "?.lua;" .. package.path
  pb = require "protobuf"
  pb.register(require "proto.AddressBook")
  local people = {}
  for i = 1, 100 do
    people[i] = {
      name = "Person " .. i, id = i, email = "person" .. i .. "@example.com",
      phone = { { number = "555-01" .. i, type = "MOBILE" }, { number = "555-02" .. i, type = "WORK" } },
    }
  end
  BOOK = { person = people }
  BYTES = pb.encode("tutorial.AddressBook", BOOK)
  -- Reads every field, as a script showing the whole book would.
  function readAll(book)
    local n = 0
    for _, p in ipairs(book.person) do
      n = n + #p.name + p.id + #p.email
      for _, phone in ipairs(p.phone) do n = n + #phone.number + #phone.type end
    end
    return n
  end
)lua";

// Returns a state that the caller must close. The native module is opened and CONTENT_SCRIPTS set
// before the chunk runs, because the chunk joins that global into package.path, and joining nil
// would raise an error.
lua_State* NewState() {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  vg::scripting::OpenProtobufC(L);
  lua_pushstring(L, VG_CONTENT_DIR "/scripts/");
  lua_setglobal(L, "CONTENT_SCRIPTS");
  if (luaL_dostring(L, kSetUp) != LUA_OK) {
    // The message belongs to the Lua state, so it is copied before lua_close frees it.
    std::string error = lua_tostring(L, -1);
    lua_close(L);
    throw std::runtime_error(error);
  }
  return L;
}

// Copies the encoded book out of Lua by its explicit length, since protobuf data may contain zero
// bytes that would cut a C string short. The copy is made before the pop and outlives the state.
std::string BookBytes(lua_State* L) {
  lua_getglobal(L, "BYTES");
  std::size_t length = 0;
  const char* bytes = lua_tolstring(L, -1, &length);
  std::string copy(bytes, length);
  lua_pop(L, 1);
  return copy;
}

// Compiles the chunk once and times only its calls. The compiled function stays at a fixed stack
// position for the whole loop.
void RunChunk(benchmark::State& state, const char* chunk) {
  lua_State* L = NewState();
  if (luaL_loadstring(L, chunk) != LUA_OK) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_close(L);
    return;
  }
  const int function = lua_gettop(L);
  for (auto _ : state) {
    // lua_pcall removes the function it calls, so each pass calls a fresh copy and the original
    // stays for the next one.
    lua_pushvalue(L, function);
    if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
    // Drops the single result, which returns the stack to the same height before the next pass and
    // leaves the value to the collector.
    lua_pop(L, 1);
  }
  // Encoding and decoding are both rated by the size of the encoded book, so their throughputs can
  // be compared. BYTES must be read before the state is closed.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BookBytes(L).size()));
  lua_close(L);
}

void BM_WrapperEncodeAddressBook100(benchmark::State& state) {
  RunChunk(state, "return pb.encode('tutorial.AddressBook', BOOK)");
}

// Decoding alone is not the whole cost, so every field is read as well, matching the loop in the
// C++ parse benchmark.
void BM_WrapperDecodeAddressBook100(benchmark::State& state) {
  RunChunk(state, "return readAll(pb.decode('tutorial.AddressBook', BYTES))");
}

void BM_LibprotobufSerializeAddressBook100(benchmark::State& state) {
  lua_State* L = NewState();
  tutorial::AddressBook book;
  // The book is filled from the bytes that the Lua wrapper encoded, so both sides serialize the
  // same people. The state is not needed after that.
  book.ParseFromString(BookBytes(L));
  lua_close(L);
  // Declared outside the loop so that its capacity can be reused: clear() empties the string but
  // normally keeps its buffer, and later passes need not allocate it again.
  std::string out;
  for (auto _ : state) {
    out.clear();
    book.SerializeToString(&out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

void BM_LibprotobufParseAddressBook100(benchmark::State& state) {
  lua_State* L = NewState();
  const std::string bytes = BookBytes(L);
  lua_close(L);
  std::size_t total = 0;
  for (auto _ : state) {
    // A new book for every pass, so creating and freeing the messages is timed along with the
    // parsing.
    tutorial::AddressBook book;
    if (!book.ParseFromString(bytes)) {
      state.SkipWithError("parse failed");
      break;
    }
    // Reads every field, as the Lua side does.
    for (const auto& p : book.person()) {
      total += p.name().size() + static_cast<std::size_t>(p.id()) + p.email().size();
      // The type is an enum number here, while the Lua side adds the length of its name. The two
      // totals therefore differ; only the reading matters.
      for (const auto& phone : p.phone()) total += phone.number().size() + static_cast<std::size_t>(phone.type());
    }
  }
  // Using the total keeps the compiler from dropping the field reads.
  benchmark::DoNotOptimize(total);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_WrapperEncodeAddressBook100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibprotobufSerializeAddressBook100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrapperDecodeAddressBook100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibprotobufParseAddressBook100)->Unit(benchmark::kMicrosecond);

}  // namespace
