#pragma once
// (being built) One update step of the version procedure.

#include "engine/routine/Routine.h"
#include "startup/version/IUpdater.h"

namespace vg::startup {

class HotfixUpdater : public IUpdater {
 public:
  void Init(VersionProcedure& procedure) override { _versionProcedure = &procedure; }
  bool IsActive() override { return false; }
  engine::Routine Update() override;

 private:
  VersionProcedure* _versionProcedure = nullptr;
};

}  // namespace vg::startup
