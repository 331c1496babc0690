#pragma once
// The script system: hosts the Lua runtime, runs "main", drives "LoopManager.update" every frame
// and turns Escape, focus, pause, quit, reset and the bus's scene events into messages for the
// scripts. Created by LuaStartup in the root's Game phase.
//
// OnStart: becomes LuaManager's current system, builds the runtime (InitLuaEnv), then subscribes
// to the bus. A failed build broadcasts "ON_LUA_INIT_END" with the exception and rethrows it, so
// the root never lists the system; it stays LuaManager's current one.
//
// `require` finds modules in package.preload and through the content loaders only. An
// instruction-count hook ends a running script with an error when the run is interrupted
// (engine/app/Interrupt.h). An update error that repeats is printed at most once a second.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/startup/SystemBase.h"
#include "scripting/lua/ILuaSystem.h"

namespace vg::scripting {

class LuaSystem final : public core::SystemBase, public ILuaSystem {
 public:
  static constexpr std::string_view kOnFocusGame = "ON_FOCUS_GAME";
  static constexpr std::string_view kOnPauseGame = "ON_PAUSE_GAME";
  static constexpr std::string_view kOnExitGame = "ON_EXIT_GAME";
  static constexpr std::string_view kOnResetGame = "ON_RESET_GAME";
  static constexpr std::string_view kOnClickEscButton = "ON_CLICK_ESC_BUTTON";
  static constexpr std::string_view LuaRefScenodeName = "Scenode";
  static constexpr std::string_view LuaRefGameRootName = "Root";

  // Registered before "main" runs: the runtime's array type, GLog, LoginManager, LoginTool.
  // Entries of types this program does not have are empty and skipped.
  static const std::array<const std::type_info*, 4>& PreRegisterTypes();

  bool m_LuaEncrypt = false;
  float m_TickInterval = 1.0f;

  LuaSystem() = default;

  LuaState* luaEnv() const { return m_LuaEnv.get(); }

  // ILuaSystem
  LuaTable global() const override;
  LuaTable NewTable() override;
  std::vector<LuaRef> DoString(std::string_view chunk, std::string_view chunkName,
                               const LuaTable* env) override;
  void Dispose() override { SystemBase::Dispose(); }
  // ILuaSystem::DispatchMessage without the interface's virtual calls.
  template <class... Ts>
  void DispatchMessage(LuaMessageName message, const Ts&... args) {
    DispatchTo(m_LuaEnv.get(), &m_Dispatches, message, args...);
  }

  // SystemBase
  void OnStart() override;
  void OnUpdate() override;
  void OnReset() override;
  void OnFocus(bool hasFocus) override;
  void OnPause(bool pauseStatus) override;
  void OnQuit() override;
  void OnDestroyed() override;

  // Bus handlers.
  void OnExitScene(const std::string& levelName, const std::string& bundleName);
  void OnPreloadScene(const std::string& levelName, const std::string& bundleName);
  void OnPreEnterScene(const std::string& levelName, const std::string& bundleName);
  void OnEnterScene(const std::string& levelName, const std::string& bundleName);
  void OnCachedSceneClear(const std::string& levelName, const std::string& bundleName);
  void OnTriggerLuaGC(int size);

  // The runtime's loader callbacks.
  static std::optional<std::string> LuaCustomLoader(std::string_view path);
  static void LuaCustomFileByteReleaser(std::string_view path);

  std::size_t DispatchCount() const { return m_Dispatches.size(); }

 protected:
  LuaState* luaEnvOrNull() override { return m_LuaEnv.get(); }
  LuaDispatchList* dispatchList() override { return &m_Dispatches; }

 private:
  void InitLuaEnv();
  void PreRegisterLuaCallSharpTypes();
  void SubscribeToBus();
  void ReportUpdateError(const std::string& message);

  struct UpdateErrorRepeats {
    std::string message;
    double printedAt = 0.0;
    int unprinted = 0;
  };

  LuaFunction<void(float, int, float)> m_UpdateAction;
  std::int64_t m_LastUpdateFrame = -1;  // the frame whose update the scripts have had
  LuaFunction<void()> m_OnResetGameAction;
  LuaDispatchList m_Dispatches;
  UpdateErrorRepeats m_UpdateErrorRepeats;
  std::unique_ptr<LuaState> m_LuaEnv;
};

}  // namespace vg::scripting
