#pragma once
// One Lua runtime: the lua_State with the standard libraries, the binding layer's registered
// classes, custom script loaders consulted by `require`, a byte-releaser slot, references held
// by C++ handles (released on the next Tick when dropped) and subscriptions that Lua made to C++
// events (removed when the state closes). Main thread only.
//
//   LuaState lua;
//   lua.AddLoader([](std::string_view name) -> std::optional<std::string> { ... });
//   lua.SetByteReleaser([](std::string_view name) { ... });
//   lua.DoString("require 'main'", "chunk");
//   lua.Tick();        // once per frame
//   lua.Close();       // or the destructor; handles still held become harmless no-ops

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Delegate.h"
#include "scripting/binding/LuaRef.h"

struct lua_State;

namespace vg::scripting {

class LuaState {
 public:
  using Loader = std::function<std::optional<std::string>(std::string_view moduleName)>;
  using ByteReleaser = std::function<void(std::string_view moduleName)>;

  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  // The LuaState that owns L (nullptr for a foreign state).
  static LuaState* From(lua_State* L);

  lua_State* L() const { return m_Core ? m_Core->L : nullptr; }
  // Unique for the process; never reused, unlike the address.
  std::uint64_t Id() const { return m_Id; }
  bool IsOpen() const { return m_Core != nullptr; }

  // Makes every class registered with the binding layer visible (also the ones registered later
  // are opened when first pushed). Returns the class id, or -1 for an unknown type.
  int TypeId(const std::type_info& type);

  // Registers a module opener under package.preload.
  void AddBuiltinModule(const char* name, int (*opener)(lua_State*));
  // Runs a registration function that takes the raw state (native modules).
  void Open(void (*opener)(lua_State*));

  void AddLoader(Loader loader);
  void SetByteReleaser(ByteReleaser releaser);

  LuaTable Global() const;
  LuaTable NewTable() const;
  // Runs one chunk; env replaces its _ENV when given. A Lua error becomes LuaError.
  std::vector<LuaRef> DoString(std::string_view chunk, std::string_view chunkName,
                               const LuaTable* env = nullptr);

  // Releases the references dropped since the last tick.
  void Tick();
  // Memory in use, in kilobytes.
  double MemoryKB() const;
  void FullGc();
  // One incremental step; true when it finished a collection cycle.
  bool GcStep(int sizeKB);

  // Remembers how to undo a subscription Lua made to a C++ event; Close runs every undo left.
  void TrackSubscription(const engine::DelegateKey& key, std::function<void()> undo);
  void UntrackSubscription(const engine::DelegateKey& key);

  void Close();

  // Internal: what handles share with the state.
  const std::shared_ptr<LuaStateCore>& CoreForHandles() const { return m_Core; }
  const std::vector<Loader>& Loaders() const { return m_Loaders; }
  const ByteReleaser& Releaser() const { return m_Releaser; }

 private:
  std::shared_ptr<LuaStateCore> m_Core;
  std::uint64_t m_Id;
  std::vector<Loader> m_Loaders;
  ByteReleaser m_Releaser;
  std::vector<std::pair<engine::DelegateKey, std::function<void()>>> m_Subscriptions;
};

}  // namespace vg::scripting
