#pragma once
// The runtime's active camera-shake impulses. Sources add impulse events stamped with the game
// time (scaled, the frame's start); listeners ask what they feel at a point. Events leave once
// their envelope has ended (held ones only by Clear). At most kMaxEvents are kept: past that the
// oldest one is dropped with a warning.

#include <cstddef>
#include <vector>

#include "engine/camerarig/LensrigImpulseDefinition.h"
#include "engine/loop/Runtime.h"

namespace vg::engine {

class LensrigImpulseManager final : public RuntimeExtension {
 public:
  static constexpr std::size_t kMaxEvents = 512;

  explicit LensrigImpulseManager(Runtime& runtime);

  static LensrigImpulseManager& Current();
  static LensrigImpulseManager* Find();

  // Starts an impulse of `definition` at a world position with a velocity (its direction is the
  // shake's, its length the amplitude). Non-finite input is refused with a log line.
  void AddImpulse(const LensrigImpulseDefinition& definition, Vector3 position, Vector3 velocity);

  // The sum of the impulses on a channel in `channelMask` felt at `listenerPosition` now: a world
  // displacement and a rotation to apply on top of the listener's orientation (orientation *
  // rotation). With distanceFalloff false every impulse is felt at full strength wherever the
  // listener is. True when any impulse was felt.
  bool GetImpulseAt(Vector3 listenerPosition, bool distanceFalloff, int channelMask, Vector3& positionOffset,
                    Quaternion& rotationOffset);

  // Drops every event (held ones too).
  void Clear() { m_Events.clear(); }
  std::size_t ActiveEventCount() { DropExpired(); return m_Events.size(); }

 private:
  struct Event {
    LensrigImpulseDefinition definition;
    Vector3 position;
    Vector3 velocity;
    double startTime = 0.0;
  };
  double Now() const;
  void DropExpired();

  Runtime& m_Runtime;
  std::vector<Event> m_Events;
};

}  // namespace vg::engine
