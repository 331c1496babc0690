/*
 * Creates a Lua runtime, prepares it for scripts, runs chunks in it and tears it down. The
 * constructor stores the LuaState pointer in the lua_State's extra space, and the searcher
 * callback uses From to get back to the loaders. Handles share the core with this object:
 * references they drop wait in its pending list until Tick frees them, and Close clears the core's
 * L before closing Lua. Calls that hand back tables or run chunks balance the Lua stack themselves
 * and keep results as registry references.
 */
#include "scripting/binding/LuaState.h"

#include <atomic>
#include <stdexcept>

#include <lua.hpp>

#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/StackGuard.h"

namespace vg::scripting {

namespace {
// Starts at 1, so 0 is not an id handed out at the start; atomic, so two states cannot draw the
// same number.
std::atomic<std::uint64_t> s_NextStateId{1};

// package.searchers entry: asks the custom loaders in order; bytes found are compiled as the
// module and then handed to the byte releaser.
int SearchCustomLoaders(lua_State* L) {
  const std::string name = LuaType<std::string>::Check(L, 1);
  LuaState* state = LuaState::From(L);
  if (state != nullptr) {
    for (const LuaState::Loader& loader : state->Loaders()) {
      std::optional<std::string> bytes = loader(name);
      if (!bytes) continue;
      const std::string chunkName = "@" + name;
      // The leading @ makes Lua treat the chunk name as a file name in messages and tracebacks.
      if (luaL_loadbufferx(L, bytes->data(), bytes->size(), chunkName.c_str(), nullptr) != LUA_OK) {
        std::string message = ErrorMessageAt(L, -1);
        lua_pop(L, 1);
        // A module that is found but does not compile ends the search here, so later loaders are
        // not asked for the same name.
        throw LuaError("error loading module '" + name + "':\n\t" + message);
      }
      // The chunk is already compiled, so this copy can go before the releaser is told about the
      // name.
      bytes.reset();
      if (state->Releaser()) state->Releaser()(name);
      lua_pushstring(L, name.c_str());
      // Two results: the compiled chunk, and the name that require passes to it as extra data. The
      // single string returned below instead becomes part of require's "not found" message.
      return 2;
    }
  }
  lua_pushstring(L, ("no custom loader has '" + name + "'").c_str());
  return 1;
}

int IsNullFunction(lua_State* L) {
  lua_pushboolean(L, IsNullObject(L, 1) ? 1 : 0);
  return 1;
}

void InstallSearcher(lua_State* L) {
  StackGuard guard(L);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "searchers");
  const auto count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  // Moves entries up from the end so none is overwritten: with four searchers, 4 goes to 5, 3 to 4
  // and 2 to 3, which frees slot 2. Slot 1, the preload searcher, stays first, so builtin modules
  // win over custom loaders.
  for (lua_Integer i = count; i >= 2; --i) {
    lua_rawgeti(L, -1, i);
    lua_rawseti(L, -2, i + 1);
  }
  PushBoundFunction(L, &Protect<&SearchCustomLoaders>, "custom loader");
  lua_rawseti(L, -2, 2);
  lua_pop(L, 2);
}

int Traceback(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  // An error value that is neither string nor number is passed on unchanged, without a traceback.
  if (message == nullptr) return 1;
  // Level 1 leaves this handler itself out of the trace.
  luaL_traceback(L, L, message, 1);
  return 1;
}
}  // namespace

LuaState::LuaState() : m_Core(std::make_shared<LuaStateCore>()), m_Id(s_NextStateId++) {
  lua_State* L = luaL_newstate();
  if (L == nullptr) throw LuaError("cannot create a Lua state");
  m_Core->L = L;
  m_Core->id = m_Id;
  *static_cast<LuaState**>(lua_getextraspace(L)) = this;
  luaL_openlibs(L);
  InstallSearcher(L);
  lua_pushcfunction(L, &IsNullFunction);
  lua_setglobal(L, "IsNull");
  ClassRegistry& classes = ClassRegistry::Instance();
  for (int id = 0; id < classes.Count(); ++id) OpenClass(L, classes.At(id));
}

LuaState::~LuaState() { Close(); }

// Also works inside coroutines, because Lua copies the main thread's extra space into each new
// thread.
LuaState* LuaState::From(lua_State* L) {
  if (L == nullptr) return nullptr;
  return *static_cast<LuaState**>(lua_getextraspace(L));
}

int LuaState::TypeId(const std::type_info& type) {
  const ClassDef* def = ClassRegistry::Instance().Find(type);
  if (def == nullptr || L() == nullptr) return -1;
  return OpenClass(L(), *def);
}

void LuaState::AddBuiltinModule(const char* name, int (*opener)(lua_State*)) {
  lua_State* L = this->L();
  StackGuard guard(L);
  // Creates the preload table if it is absent. The opener is only stored here; it runs at the
  // first require of the name.
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
  lua_pushcfunction(L, opener);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
}

void LuaState::Open(void (*opener)(lua_State*)) {
  StackGuard guard(L());
  opener(L());
}

void LuaState::AddLoader(Loader loader) { m_Loaders.push_back(std::move(loader)); }
void LuaState::SetByteReleaser(ByteReleaser releaser) { m_Releaser = std::move(releaser); }

LuaTable LuaState::Global() const {
  lua_State* L = this->L();
  if (L == nullptr) return {};
  lua_pushglobaltable(L);
  // The reference keeps the table reachable after the stack slot is popped.
  LuaTable table{LuaRef(L, -1)};
  lua_pop(L, 1);
  return table;
}

LuaTable LuaState::NewTable() const {
  lua_State* L = this->L();
  if (L == nullptr) return {};
  lua_newtable(L);
  LuaTable table{LuaRef(L, -1)};
  lua_pop(L, 1);
  return table;
}

std::vector<LuaRef> LuaState::DoString(std::string_view chunk, std::string_view chunkName,
                                       const LuaTable* env) {
  lua_State* L = this->L();
  if (L == nullptr) throw LuaError("the Lua state is closed");
  VG_LUA_ASSERT_MAIN_THREAD();
  // Everything below is placed relative to top. With top = 3 the handler sits at 4 and the chunk
  // at 5; pcall replaces the chunk with its results, so they also start at 5, which is top + 2.
  const int top = lua_gettop(L);
  lua_pushcfunction(L, &Traceback);
  const std::string name(chunkName);
  if (luaL_loadbufferx(L, chunk.data(), chunk.size(), name.c_str(), nullptr) != LUA_OK) {
    std::string message = ErrorMessageAt(L, -1);
    lua_settop(L, top);
    throw LuaError(message);
  }
  if (env != nullptr && env->IsValid()) {
    env->Push(L);
    // The first upvalue of a loaded chunk is its _ENV. When there is no such upvalue,
    // lua_setupvalue leaves the table on the stack, and it must be popped or pcall would call the
    // table instead of the chunk.
    if (lua_setupvalue(L, -2, 1) == nullptr) lua_pop(L, 1);
  }
  if (lua_pcall(L, 0, LUA_MULTRET, top + 1) != LUA_OK) {
    std::string message = ErrorMessageAt(L, -1);
    lua_settop(L, top);
    throw LuaError(message);
  }
  std::vector<LuaRef> results;
  for (int i = top + 2; i <= lua_gettop(L); ++i) results.emplace_back(L, i);
  lua_settop(L, top);
  return results;
}

void LuaState::Tick() {
  lua_State* L = this->L();
  if (L == nullptr) return;
  std::vector<int> pending;
  {
    std::lock_guard lock(m_Core->pendingMutex);
    // Swapping keeps the lock short: the unrefs run outside it, and references dropped meanwhile
    // wait for the next tick.
    pending.swap(m_Core->pendingUnrefs);
  }
  for (int ref : pending) luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

double LuaState::MemoryKB() const {
  lua_State* L = this->L();
  if (L == nullptr) return 0;
  // GCCOUNT gives whole kilobytes and GCCOUNTB the remaining bytes: 2560 bytes are 2 + 512 / 1024
  // = 2.5.
  return lua_gc(L, LUA_GCCOUNT) + lua_gc(L, LUA_GCCOUNTB) / 1024.0;
}

void LuaState::FullGc() {
  if (lua_State* L = this->L()) lua_gc(L, LUA_GCCOLLECT);
}

bool LuaState::GcStep(int sizeKB) {
  lua_State* L = this->L();
  return L != nullptr && lua_gc(L, LUA_GCSTEP, sizeKB) != 0;
}

void LuaState::TrackSubscription(const engine::DelegateKey& key, std::function<void()> undo) {
  m_Subscriptions.emplace_back(key, std::move(undo));
}

void LuaState::UntrackSubscription(const engine::DelegateKey& key) {
  // Searches from the newest entry and removes one match per call, so a key tracked twice needs
  // two calls.
  for (auto it = m_Subscriptions.rbegin(); it != m_Subscriptions.rend(); ++it) {
    if (it->first == key) {
      // A reverse iterator's base() lies one element past the one it refers to, hence the
      // std::next.
      m_Subscriptions.erase(std::next(it).base());
      return;
    }
  }
}

void LuaState::Close() {
  if (!m_Core) return;
  // Moved to a local first, so an undo that calls UntrackSubscription finds an empty list and
  // cannot invalidate this loop. The undos run while Lua is still open.
  auto subscriptions = std::move(m_Subscriptions);
  for (auto& [key, undo] : subscriptions) {
    try {
      undo();
    } catch (const std::exception&) {
      // The event's owner may already refuse (Messenger after Cleanup); nothing is left to undo.
    }
  }
  lua_State* L = m_Core->L;
  {
    std::lock_guard lock(m_Core->pendingMutex);
    m_Core->L = nullptr;
  }
  // Empties m_Core before lua_close, so L() is already null for finalizers that run during the
  // close, and a second Close returns at once.
  std::shared_ptr<LuaStateCore> core = std::move(m_Core);
  core.reset();
  lua_close(L);
}

}  // namespace vg::scripting
