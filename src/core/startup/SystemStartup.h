#pragma once

#include "core/startup/StartupBase.h"
#include "core/startup/SystemBase.h"
#include "engine/routine/Routine.h"

namespace vg::core {

class GameManager;

// A start-up that creates one system when the root is in its wake-up phase.
class SystemStartup : public StartupBase {
 public:
  GameState m_WakeupState = GameState::None;

  GameState wakeupState() const { return m_WakeupState; }
  void SetWakeupState(GameState state) { m_WakeupState = state; }

  // Creates the system (its OnCreate and OnEnabled run inside) and hands it this start-up's
  // settings; may return nothing.
  virtual engine::Ref<SystemBase> CreateSystem(GameManager& manager) = 0;

  // In the root's phase: creates and starts the system and returns true (also when no system
  // came back). In another phase: returns false and creates nothing. Catches nothing.
  bool Wakeup(GameManager& manager, engine::Ref<SystemBase>& system);

 protected:
  SystemStartup() = default;
};

// A start-up with one routine, run to its end during start-up.
class ProcedureBase : public StartupBase {
 public:
  // May return an empty routine.
  virtual engine::Routine Execute(GameManager& manager) = 0;

 protected:
  ProcedureBase() = default;
};

}  // namespace vg::core
