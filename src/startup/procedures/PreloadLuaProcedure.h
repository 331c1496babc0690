#pragma once
// The script preload procedure, last of the start-up procedures: fills the preload store with the
// configuration bytes of its tags (through PreloadProcessor) and finishes the loading bar. When
// it ends, the root wakes the game-state systems, the Lua host among them, whose script loader is
// that store.
//
// One attempt: "ON_PRELOAD_START"; every tag of `m_tags` is marked not done; the processor runs
// as a routine of its own on the root and calls back once per tag (a leading "lua" at once, with
// no entries: scripts are served on demand); the attempt is judged once the processor's routine
// has ended. A failed attempt (a tag error, a processor that threw or was stopped, a tag without
// callback) sends the analytics event "preload_lua_fail", shows the repair dialog and, when the
// player cancels it, starts a new attempt with every tag again, without limit; the store keeps
// what earlier attempts inserted (the first insertion of a name wins). A success sends
// "ON_PRELOAD_END" and waits for the loading bar to finish. Main thread only.

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "core/startup/SystemStartup.h"
#include "engine/routine/Routine.h"
#include "startup/procedures/PreloadProcessor.h"

namespace vg::startup::KR {

class PreloadLuaProcedure : public core::ProcedureBase {
 public:
  static constexpr const char* LoadLuaErrorEvent = "preload_lua_fail";
  static constexpr int LoadLuaFailDescID = 1;  // start-up text of the repair dialog's body
  static constexpr int LoadingTipTextId = 33637;

  std::vector<std::string> m_tags;  // preload tags in load order (asset data)
  const std::vector<std::string>& tags() const { return m_tags; }

  engine::Routine Execute(core::GameManager& manager) override;

  // The processor's callbacks.
  void ProcessPreloadObjects(const std::string& tag, PreloadProcessor::ObjectMap* objs);
  void OnPreloadError(const std::string& tag, const std::exception_ptr& ex);

  // True when every tag of the current attempt has had its callback (also with no tags).
  bool IsPreloadDone() const;
  bool HasPreloadError() const { return m_hasPreloadError; }
  // The tags of the current attempt and whether each has had its callback.
  const std::map<std::string, bool>& PreloadDoneTags() const { return m_PreloadDone; }

  void ResetPreloadState();
  void OnPreloadStart();
  void OnPreloadEnd();
  // Analytics event, repair dialog with LoadLuaFailDescID, then waits for its click.
  static engine::Routine ShowPreloadErrorDialog();

 private:
  // True when the attempt succeeded.
  engine::Routine RunAttempt(core::GameManager& manager, bool& succeeded);

  std::map<std::string, bool> m_PreloadDone;
  bool m_hasPreloadError = false;
};

}  // namespace vg::startup::KR
