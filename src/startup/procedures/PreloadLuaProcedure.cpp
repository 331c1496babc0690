#include "startup/procedures/PreloadLuaProcedure.h"

#include <memory>

#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "engine/base/Failure.h"
#include "engine/log/Logger.h"
#include "engine/loop/Application.h"
#include "engine/routine/RoutineScheduler.h"
#include "scripting/preload/PreloadConfigs.h"
#include "sdk/hub/DataTrackMgr.h"
#include "startup/login/FixResCtrl.h"
#include "startup/login/GameLoginPanel.h"

namespace vg::startup::KR {

namespace {

// The task's base exception; empty when there is none.
std::string MessageOf(const std::exception_ptr& error) { return engine::ExceptionMessage(error, "", "unknown exception"); }

// The processor's routine of one attempt, run beside the procedure on the root: like a task, it
// ends completed (with or without a fault) or is stopped before it completes (cancelled).
struct PreloadTask {
  bool completed = false;
  std::exception_ptr fault;
  engine::RoutineHandle handle;

  bool IsFinished() const { return completed || !handle.IsRunning(); }
};

engine::Routine RunTask(engine::Routine preload, std::shared_ptr<PreloadTask> task) {
  try {
    co_await std::move(preload);
  } catch (...) {
    task->fault = std::current_exception();
  }
  task->completed = true;
}

}  // namespace

engine::Routine PreloadLuaProcedure::Execute(core::GameManager& manager) {
  for (;;) {
    bool succeeded = false;
    engine::Routine attempt = RunAttempt(manager, succeeded);
    co_await std::move(attempt);
    if (succeeded) break;
    const int quitRequests = engine::Application::quitRequestCount();
    engine::Routine dialog = ShowPreloadErrorDialog();
    co_await std::move(dialog);
    // The repair was confirmed: the data is gone and the application is quitting, so no new
    // attempt starts on the emptied folder.
    while (engine::Application::quitRequestCount() != quitRequests) co_await engine::NextFrame{};
  }
  OnPreloadEnd();
  LoginTool::QuickFinishLoadingProgress();
  engine::Routine bar = LoginTool::WaitLoadingProgressFinish();
  co_await std::move(bar);
}

engine::Routine PreloadLuaProcedure::RunAttempt(core::GameManager& manager, bool& succeeded) {
  ResetPreloadState();
  auto task = std::make_shared<PreloadTask>();
  bool callFailed = false;
  try {
    engine::Ref<PreloadLuaProcedure> self(this);
    engine::Routine preload = PreloadProcessor::Instance().ProcessPreloadAsync(
        m_tags,
        [self](const std::string& tag, PreloadProcessor::ObjectMap* objs) {
          if (PreloadLuaProcedure* procedure = self.Get()) procedure->ProcessPreloadObjects(tag, objs);
        },
        [self](const std::string& tag, std::exception_ptr ex) {
          if (PreloadLuaProcedure* procedure = self.Get()) procedure->OnPreloadError(tag, ex);
        });
    task->handle = manager.StartRoutine(RunTask(std::move(preload), task));
  } catch (const std::exception& e) {
    // C++ exceptions carry no stack trace: the line keeps its shape with an empty one.
    engine::Debug::LogError(std::string("[PreloadLuaProcedure] Preload failed: ") + e.what() + "\n");
    callFailed = true;
  } catch (...) {
    engine::Debug::LogError("[PreloadLuaProcedure] Preload failed: unknown exception\n");
    callFailed = true;
  }
  if (!callFailed) {
    while (!task->IsFinished()) co_await engine::NextFrame{};
    if (task->fault) {
      engine::Debug::LogError("[PreloadLuaProcedure] Preload task failed: " + MessageOf(task->fault));
      m_hasPreloadError = true;
    } else if (!task->completed) {
      engine::Debug::LogError("[PreloadLuaProcedure] Preload task was canceled.");
      m_hasPreloadError = true;
    } else if (!IsPreloadDone()) {
      engine::Debug::LogError("[PreloadLuaProcedure] Preload task completed with unfinished tags.");
      m_hasPreloadError = true;
    }
  }
  succeeded = !callFailed && !m_hasPreloadError;
}

void PreloadLuaProcedure::ProcessPreloadObjects(const std::string& tag, PreloadProcessor::ObjectMap* objs) {
  if (tag.empty()) return;
  if (objs == nullptr) {
    m_PreloadDone[tag] = true;
    return;
  }
  scripting::PreloadConfigs& store = scripting::PreloadConfigs::Instance();
  for (const auto& [name, bytes] : *objs) store.InsertConfig(tag, name, bytes);
  m_PreloadDone[tag] = true;
  PreloadProcessor::Instance().Release(tag);
}

void PreloadLuaProcedure::OnPreloadError(const std::string& tag, const std::exception_ptr& ex) {
  m_hasPreloadError = true;
  engine::Debug::LogError("[PreloadLuaProcedure] Preload tag failed: " + tag + ", err: " + MessageOf(ex));
}

bool PreloadLuaProcedure::IsPreloadDone() const {
  for (const auto& [tag, done] : m_PreloadDone) {
    if (!done) return false;
  }
  return true;
}

void PreloadLuaProcedure::ResetPreloadState() {
  LoginTool::SetLoadingProgressTip(LoadingTipTextId);
  OnPreloadStart();
  m_PreloadDone.clear();
  m_hasPreloadError = false;
  for (const std::string& tag : m_tags) m_PreloadDone[tag] = false;
}

void PreloadLuaProcedure::OnPreloadStart() { core::Messenger::Broadcast<>("ON_PRELOAD_START"); }

void PreloadLuaProcedure::OnPreloadEnd() { core::Messenger::Broadcast<>("ON_PRELOAD_END"); }

engine::Routine PreloadLuaProcedure::ShowPreloadErrorDialog() {
  sdk::DataTrackMgr::TrackTA_TQ(LoadLuaErrorEvent);
  FixResCtrl::Instance().Show(LoadLuaFailDescID);
  while (!FixResCtrl::Instance().HasClick()) co_await engine::NextFrame{};
}

}  // namespace vg::startup::KR
