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
//
// The four per-frame hooks (OnUpdate, OnLateUpdate, OnFixedUpdate, OnGUI) cost nothing for a
// system that does not override them: the base hook notes that it was reached and the root
// leaves the system out of that phase from then on, so fifty idle systems add no calls to a
// frame. An override therefore never calls the base per-frame hook (there is nothing in it).

#include <cstdint>

#include "core/startup/GameState.h"
#include "engine/base/EnumFlags.h"
#include "engine/scene/DataObject.h"

namespace vg::core {

class GameManager;

// The per-frame hooks of a system, as a flag set.
enum class FrameHook : std::uint8_t {
  None = 0,
  Update = 1,
  LateUpdate = 2,
  FixedUpdate = 4,
  GUI = 8,
};

}  // namespace vg::core

template <>
struct vg::engine::EnableEnumFlags<vg::core::FrameHook> : std::true_type {};

namespace vg::core {

using engine::operator|;
using engine::operator&;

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
  virtual void OnUpdate() { m_UnusedFrameHooks = m_UnusedFrameHooks | FrameHook::Update; }
  virtual void OnLateUpdate() { m_UnusedFrameHooks = m_UnusedFrameHooks | FrameHook::LateUpdate; }
  virtual void OnFixedUpdate() { m_UnusedFrameHooks = m_UnusedFrameHooks | FrameHook::FixedUpdate; }
  virtual void OnGUI() { m_UnusedFrameHooks = m_UnusedFrameHooks | FrameHook::GUI; }
  virtual void OnFocus(bool hasFocus) {}
  virtual void OnPause(bool pauseStatus) {}
  virtual void OnQuit() {}

  // The per-frame hooks whose base version has run: the system does not override them.
  FrameHook UnusedFrameHooks() const { return m_UnusedFrameHooks; }

 protected:
  SystemBase() = default;

 private:
  void Awake() final { OnCreate(); }
  void OnEnable() final { OnEnabled(); }
  void OnDisable() final { OnDisabled(); }
  void OnDestroy() final { OnDestroyed(); }

  GameManager* m_Manager = nullptr;
  GameState m_State = GameState::None;
  FrameHook m_UnusedFrameHooks = FrameHook::None;
};

}  // namespace vg::core
