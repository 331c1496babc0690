#pragma once
// A hand-over point for listeners of GLog's outlets that must only run on the main thread
// (script functions). The wrapped listener is called at once when the line is logged on the main
// thread; from any other thread the line is copied and the call posted to
// engine::MainThreadDispatcher::Main(), so it runs in the next frame. A posted call whose owner
// has died by then is dropped. The wrapper keeps the listener's identity, so removing the
// original listener from the event removes the wrapper.
//
//   GLog::OnLogEmitted().Add(MainThreadLogListener::ForLogEmitted(scriptListener, scriptState));
//   GLog::OnLogEmitted().Remove(scriptListener);

#include <memory>

#include "core/log/GLog.h"

namespace vg::core {

class MainThreadLogListener {
 public:
  // With an owner, posted calls run only while it lives; without one they always run.
  static GLog::LogEmittedEvent::Handler ForLogEmitted(GLog::LogEmittedEvent::Handler listener,
                                                      std::weak_ptr<const void> owner = {});
  // A posted file-writer call receives the line already formatted, as format "{0}" and one
  // text argument: the caller's arguments do not outlive the call.
  static GLog::WriteFileAction::Handler ForWriteFile(GLog::WriteFileAction::Handler writer,
                                                     std::weak_ptr<const void> owner = {});
};

}  // namespace vg::core
