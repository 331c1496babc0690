/*
 * Keeps a list of timed impulses and adds up their effect at a point. Adding stamps an event with
 * the current game time; a query subtracts that stamp to get the event's age and evaluates its
 * signal there. Expired events are removed on each add, query and count, so no per-frame update is
 * needed.
 */
#include "engine/camerarig/LensrigImpulseManager.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Logger.h"

namespace vg::engine {
namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

LensrigImpulseManager::LensrigImpulseManager(Runtime& runtime) : m_Runtime(runtime) {}

LensrigImpulseManager& LensrigImpulseManager::Current() {
  return Runtime::Current().Extension<LensrigImpulseManager>();
}

LensrigImpulseManager* LensrigImpulseManager::Find() {
  Runtime* runtime = Runtime::TryCurrent();
  // Null when no runtime is current, so callers have to check.
  return runtime ? runtime->FindExtension<LensrigImpulseManager>() : nullptr;
}

double LensrigImpulseManager::Now() const { return m_Runtime.TimeData().time; }

void LensrigImpulseManager::DropExpired() {
  const double now = Now();
  std::erase_if(m_Events, [now](const Event& event) {
    // A held envelope lasts infinitely long, so this is never true for it. A default one started
    // at 10 s goes once the time is past 10.9 s.
    return now - event.startTime > event.definition.m_TimeEnvelope.Duration();
  });
}

void LensrigImpulseManager::AddImpulse(const LensrigImpulseDefinition& definition, Vector3 position,
                                       Vector3 velocity) {
  if (!IsFinite(position) || !IsFinite(velocity)) {
    Debug::LogError("[LensrigImpulse] an impulse needs a finite position and velocity; it was not started");
    return;
  }
  // Expired events go first, so they don't count towards the limit and push out one that is still
  // active.
  DropExpired();
  if (m_Events.size() >= kMaxEvents) {
    Debug::LogWarning("[LensrigImpulse] too many active impulses; the oldest one was dropped");
    // Events are appended, so the front is the oldest; it is dropped even if it is held.
    m_Events.erase(m_Events.begin());
  }
  Event event{definition, position, velocity, Now()};
  // Corrects the stored copy; the caller's definition stays as it was.
  event.definition.Validate();
  m_Events.push_back(event);
}

bool LensrigImpulseManager::GetImpulseAt(Vector3 listenerPosition, bool distanceFalloff, int channelMask,
                                         Vector3& positionOffset, Quaternion& rotationOffset) {
  // The outputs are reset first, so they are neutral when nothing is felt.
  positionOffset = Vector3::zero;
  rotationOffset = Quaternion::identity;
  DropExpired();
  const double now = Now();
  float roll = 0.0f;
  bool felt = false;
  for (const Event& event : m_Events) {
    if ((event.definition.m_ImpulseChannel & channelMask) == 0) continue;
    const float factor =
        distanceFalloff ? event.definition.DistanceFactor(Vector3::Distance(listenerPosition, event.position)) : 1.0f;
    // Out-of-range events are skipped before they count as felt.
    if (factor <= 0.0f) continue;
    Vector3 position;
    float eventRoll = 0.0f;
    event.definition.SignalAt(now - event.startTime, event.velocity, position, eventRoll);
    positionOffset = positionOffset + position * factor;
    roll += eventRoll * factor;
    felt = true;
  }
  // All rolls share the forward axis, so their degrees can be summed and turned into one rotation.
  if (roll != 0.0f) rotationOffset = Quaternion::AngleAxis(roll, Vector3::forward);
  // True means an event was in reach, even if its signal is 0 at this moment.
  return felt;
}

}  // namespace vg::engine
