/*
 * Holds one listener per runtime and turns input and elapsed time into script messages. Awake
 * fills the slot in ListenerState, Instance reads it and OnDestroy empties it. Update takes one of
 * two paths in a frame: a press sends the input message and ends the work, otherwise CheckTimers
 * runs once the check interval has passed. A press does not renew a timer; that takes another
 * AddTimeListenerEvent call.
 */
#include "ui/script/PlayerInactivityListener.h"

#include <vector>

#include "core/messaging/ScriptMessenger.h"
#include "core/runtime/PerRuntime.h"
#include "engine/input/Input.h"
#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scenode.h"

namespace vg::ui::KR {

namespace {

class ListenerState final : public core::PerRuntime<ListenerState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() { instance = nullptr; }

  engine::Ref<PlayerInactivityListener> instance;
};

}  // namespace

PlayerInactivityListener* PlayerInactivityListener::Instance() {
  ListenerState& state = ListenerState::Get();
  if (state.instance == nullptr) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("PlayerInactivityListener");
    // Awake of the new component writes state.instance, which the return below reads.
    node->AddComponent<PlayerInactivityListener>();
  }
  return state.instance.Get();
}

void PlayerInactivityListener::Awake() {
  ListenerState& state = ListenerState::Get();
  if (state.instance != nullptr && state.instance.Get() != this) {
    engine::Debug::LogWarning("[PlayerInactivityListener] a second listener is removed", this);
    SetEnabled(false);
    engine::Object::Destroy(this);
    return;
  }
  state.instance = this;
  node()->DontDestroyOnLoad();
  m_lastCheckTime = engine::Time::unscaledTime();
}

void PlayerInactivityListener::OnDestroy() {
  // A refused second listener is destroyed too; comparing with this keeps it from emptying the
  // slot of the one in use.
  if (ListenerState* state = ListenerState::TryGet(); state != nullptr && state->instance.Get() == this) {
    state->instance = nullptr;
  }
}

void PlayerInactivityListener::AddPlayerInactivityEvent(std::string inActivityEventName) {
  if (inActivityEventName.size() > kMaxEventName) {
    engine::Debug::LogError("[PlayerInactivityListener] input message name too long, refused", this);
    return;
  }
  m_inactivityEvent = std::move(inActivityEventName);
}

void PlayerInactivityListener::AddTimeListenerEvent(float inactivityTime, std::string eventName) {
  if (eventName.size() > kMaxEventName) {
    engine::Debug::LogError("[PlayerInactivityListener] timer name too long, refused", this);
    return;
  }
  // At the limit a name already in the map still passes, so a running timer can be renewed.
  if (m_listenerEvents.size() >= kMaxTimers && m_listenerEvents.count(eventName) == 0) {
    engine::Debug::LogError("[PlayerInactivityListener] too many timers, refused: " + eventName, this);
    return;
  }
  // operator[] copies the name into the key, so moving eventName afterwards leaves the key intact.
  ListenerEvent& timer = m_listenerEvents[eventName];
  timer.m_BeginTime = engine::Time::unscaledTime();
  timer.m_Time = inactivityTime;
  timer.m_EventName = std::move(eventName);
}

void PlayerInactivityListener::ClearDetached() { ListenerState::ClearDetached(); }

void PlayerInactivityListener::RemoveTimeListenerEvent(const std::string& eventName) {
  m_listenerEvents.erase(eventName);
}

bool PlayerInactivityListener::InputThisFrame() {
  if (engine::Input::anyKeyDown() || engine::Input::GetMouseButtonDown(0)) return true;
  return engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
}

void PlayerInactivityListener::Update() {
  if (InputThisFrame()) {
    if (!m_inactivityEvent.empty()) core::ScriptMessenger::Dispatch(m_inactivityEvent);
    return;
  }
  const float now = engine::Time::unscaledTime();
  if (now - m_lastCheckTime >= LISTENER_CHECK_TIMEOUT) {
    m_lastCheckTime = now;
    CheckTimers(now);
  }
}

void PlayerInactivityListener::CheckTimers(float now) {
  // The names are taken first: a script may register or remove timers while hearing a message.
  std::vector<std::string> due;
  for (const auto& [name, timer] : m_listenerEvents) {
    // Strictly more than the period: a 10 s timer begun at 100 is not due at 110.0 but is at a
    // check at 110.5.
    if (timer.m_Time < now - timer.m_BeginTime) due.push_back(name);
  }
  for (const std::string& name : due) {
    auto found = m_listenerEvents.find(name);
    // An earlier message in this loop may have removed or renewed the timer, so it is looked up
    // and tested again.
    if (found == m_listenerEvents.end() || !(found->second.m_Time < now - found->second.m_BeginTime)) continue;
    // The text is copied because erasing destroys it, and the timer is erased before the dispatch
    // so that a script registering the same name while hearing the message keeps its new timer.
    const std::string message = found->second.m_EventName;
    m_listenerEvents.erase(found);
    core::ScriptMessenger::Dispatch(message);
  }
}

}  // namespace vg::ui::KR
