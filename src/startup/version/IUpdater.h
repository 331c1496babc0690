#pragma once
// One update step of the version procedure. The procedure builds its steps once, initialises
// each before the version request and runs the first one that reports itself active once the
// reply is in. Main thread only.

#include "engine/routine/Routine.h"

namespace vg::startup {

class VersionProcedure;

class IUpdater {
 public:
  virtual ~IUpdater() = default;

  // Called once per run, before the version request. The procedure outlives the step.
  virtual void Init(VersionProcedure& procedure) = 0;
  // Whether this step must run, judged from the accepted reply. May throw; the procedure then
  // shows its error dialog and asks again.
  virtual bool IsActive() = 0;
  // The step. May nest routines and throw; the procedure retries the step after a dialog.
  virtual engine::Routine Update() = 0;
};

}  // namespace vg::startup
