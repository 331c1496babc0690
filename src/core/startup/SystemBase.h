#pragma once
// A service owned by the root object, created by its start-up. The hooks run in this order:
//   OnCreate, OnEnabled        when the object is created (inside the start-up's CreateSystem);
//                              manager and state are not set yet
//   OnStart                    once, from SystemStartup::Wakeup, before the system joins the
//                              root's list
//   OnUpdate, OnLateUpdate, OnFixedUpdate, OnGUI, OnFocus, OnPause
//                              every frame once the root's Awake pass has ended
//   OnQuit                     when the application quits, at any time
//   OnReset                    on each game reset (Awake-phase systems before Game-phase ones)
//   Dispose -> OnDisabled, OnDestroyed   when the root is destroyed
// Every hook runs on the main thread.

#include "core/startup/GameState.h"
#include "engine/scene/DataObject.h"

namespace vg::core {

class GameManager;

class SystemBase : public engine::DataObject {
 public:
  GameManager* manager() const { return m_Manager; }
  void SetManager(GameManager* manager) { m_Manager = manager; }
  GameState state() const { return m_State; }
  void SetState(GameState state) { m_State = state; }

  // Destroys the system object (at the end of the frame); OnDisabled and OnDestroyed follow.
  virtual void Dispose();
  virtual void OnCreate() {}
  virtual void OnEnabled() {}
  virtual void OnReset() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnGUI() {}
  virtual void OnFocus(bool hasFocus) {}
  virtual void OnPause(bool pauseStatus) {}
  virtual void OnQuit() {}

 protected:
  SystemBase() = default;

 private:
  void Awake() final { OnCreate(); }
  void OnEnable() final { OnEnabled(); }
  void OnDisable() final { OnDisabled(); }
  void OnDestroy() final { OnDestroyed(); }

  GameManager* m_Manager = nullptr;
  GameState m_State = GameState::None;
};

}  // namespace vg::core
