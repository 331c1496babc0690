#pragma once
// One update step of the version procedure. The procedure builds its steps once, initialises
// each before the version request and runs the first one that reports itself active once the
// reply is in. Main thread only.

#include <cstdint>
#include <string>

#include "engine/routine/Routine.h"

namespace vg::startup {

// What a step may ask of the procedure that runs it (the version procedure implements it).
class IUpdateHost {
 public:
  virtual ~IUpdateHost() = default;
  // 0 none, 1 application update, 2 hot fix: the kind of update this run makes.
  virtual void SetUpdateType(std::int32_t type) = 0;
  // Announces the end of the version check (first call of a run only).
  virtual void InvokeUpdateEnd(bool result) = 0;
  // The folder under persistent data for the application package.
  virtual const std::string& DownloadPath() const = 0;
  // Retries of the application package download, and seconds per attempt.
  virtual std::int32_t RetryTimes() const = 0;
  virtual std::int32_t Timeout() const = 0;
};

class IUpdater {
 public:
  virtual ~IUpdater() = default;

  // Called once per run, before the version request. The procedure outlives the step.
  virtual void Init(IUpdateHost& procedure) = 0;
  // Whether this step must run, judged from the accepted reply. May throw; the procedure then
  // shows its error dialog and asks again.
  virtual bool IsActive() = 0;
  // The step. May nest routines and throw; the procedure retries the step after a dialog.
  virtual engine::Routine Update() = 0;
};

}  // namespace vg::startup
