#pragma once
// Tells the scripts about the player's input and idle periods. On every frame with a press (a
// key or mouse button going down, or the first touch beginning) it sends the script-chosen
// input message; in frames without one it checks, every LISTENER_CHECK_TIMEOUT seconds of
// unscaled time, the registered idle timers and sends each timer's message once when more than
// its period has passed since it was registered. The scripts renew a timer by registering it
// again. The listener sits on a persistent node of its own ("PlayerInactivityListener"); the one
// listener belongs to the running runtime. Main thread.

#include <map>
#include <string>

#include "engine/scene/Behaviour.h"

namespace vg::ui {
void RegisterScriptTypes();
}  // namespace vg::ui

namespace vg::ui::KR {

class PlayerInactivityListener final : public engine::Behaviour {
 public:
  static constexpr float LISTENER_CHECK_TIMEOUT = 0.5f;
  // Bounds what the scripts may register (longer names and further timers are refused, logged).
  static constexpr std::size_t kMaxEventName = 256;
  static constexpr std::size_t kMaxTimers = 1024;

  struct ListenerEvent {
    float m_BeginTime = 0;
    float m_Time = 0;
    std::string m_EventName;
  };

  // The listener, created on its persistent node when there is none.
  static PlayerInactivityListener* Instance();
  // Empties the process-wide copy used without a runtime (the process reset).
  static void ClearDetached();

  // The message sent on input (replaces the previous one; empty: none).
  void AddPlayerInactivityEvent(std::string inActivityEventName);
  // Registers, or registers again, the timer of that name from now.
  void AddTimeListenerEvent(float inactivityTime, std::string eventName);
  void RemoveTimeListenerEvent(const std::string& eventName);

  const std::string& inactivityEvent() const { return m_inactivityEvent; }
  const std::map<std::string, ListenerEvent>& listenerEvents() const { return m_listenerEvents; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  bool ReceivesFrameCalls() const override { return true; }

 private:
  friend void vg::ui::RegisterScriptTypes();
  static bool InputThisFrame();
  void CheckTimers(float now);

  std::string m_inactivityEvent;
  float m_lastCheckTime = 0;
  std::map<std::string, ListenerEvent> m_listenerEvents;
};

}  // namespace vg::ui::KR
