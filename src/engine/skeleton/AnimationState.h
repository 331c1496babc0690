#pragma once
// Plays a skeleton's animations on numbered tracks. Each track has a current entry and a queue
// of entries that follow it; Update(delta) advances them and Apply(skeleton) poses the bones
// (higher tracks over lower ones).
//
//   skeleton::AnimationState state(data);
//   auto walk = state.SetAnimation(0, "walk", true);
//   walk->Complete.Add([](skeleton::TrackEntry& entry) { ... });   // every loop pass
//   state.AddAnimation(0, "idle", false, 0);   // delay <= 0: when walk's current pass ends
//   state.Update(dt); state.Apply(skeleton); skeleton.UpdateWorldTransform();
//
// Events, raised for an entry first through its own handlers and then through the state's:
// Start (it became current), Interrupt (another replaced it), End (it is no longer applied),
// Dispose (it is dropped; keep no pointer past it), Complete (a loop passed its end, or a
// non-looping entry reached its end, once) and Event (a key event of the animation: at its
// time, once per pass, also when one update jumps over it). They are queued while the state
// changes and raised afterwards, each handler guarded, so a handler may set or add animations,
// clear tracks or update again. A queued entry starts when the current one's track time reaches
// its delay; the time beyond carries into it.
//
// Mixing: an entry started with a mix duration (SetEmptyAnimation's, or TrackEntry::mixDuration
// of a queued entry) blends from the entry it replaced over that time, unkeyed values from the
// setup pose; the replaced entry ends when the mix is over. Entries are shared: a handle kept
// past Dispose stays readable but belongs to no track.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/skeleton/SkeletonData.h"

namespace vg::engine::skeleton {

class Skeleton;
class AnimationState;

class TrackEntry final : public std::enable_shared_from_this<TrackEntry> {
 public:
  using EntryEvent = engine::Event<TrackEntry&>;
  using KeyEvent = engine::Event<TrackEntry&, const EventData&>;

  const AnimationData& animation() const { return *m_Animation; }
  int trackIndex() const { return m_TrackIndex; }

  bool loop = false;
  float timeScale = 1;
  // Seconds before a queued entry starts, in the previous entry's track time; the current
  // entry waits this long before its time runs.
  float delay = 0;
  float mixDuration = 0;
  float animationStart = 0;
  float animationEnd = 0;  // the animation's duration unless changed

  // Seconds played (scaled by the time scales).
  double trackTime() const { return m_TrackTime; }
  void SetTrackTime(double time) { m_TrackTime = time; }
  // Where in the animation the entry stands.
  float AnimationTime() const;
  float mixTime() const { return m_MixTime; }
  // Played at least one whole pass.
  bool IsComplete() const { return m_TrackTime >= animationEnd - animationStart; }
  const std::shared_ptr<TrackEntry>& next() const { return m_Next; }
  const std::shared_ptr<TrackEntry>& mixingFrom() const { return m_MixingFrom; }

  EntryEvent Start, Interrupt, End, Dispose, Complete;
  KeyEvent Event;

 private:
  friend class AnimationState;
  const AnimationData* m_Animation = nullptr;
  int m_TrackIndex = 0;
  double m_TrackTime = 0;
  float m_MixTime = 0;
  bool m_CompleteFired = false;  // a non-looping pass's completion
  bool m_Updated = false;
  std::shared_ptr<TrackEntry> m_Next;
  std::shared_ptr<TrackEntry> m_MixingFrom;
};

class AnimationState {
 public:
  using Entry = std::shared_ptr<TrackEntry>;
  static constexpr int kMaxTracks = 64;
  // Pass ends handled in one update of one entry; a larger jump skips the older passes.
  static constexpr int kMaxPassesPerUpdate = 1000;
  // Events raised in one drain; beyond, handlers that keep replacing animations are cut off.
  static constexpr std::size_t kMaxQueuedEvents = 10000;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  const SkeletonData& data() const { return *m_Data; }

  // Replaces the track's entries with the animation; null (logged) for an unknown animation or
  // track.
  Entry SetAnimation(int track, std::string_view name, bool loop);
  // Queues the animation after the track's last entry; delay <= 0 counts from the end of that
  // entry's current pass (a negative one earlier).
  Entry AddAnimation(int track, std::string_view name, bool loop, float delay);
  // An animation with no keys that mixes the track's pose back to the setup pose.
  Entry SetEmptyAnimation(int track, float mixDuration);
  Entry AddEmptyAnimation(int track, float mixDuration, float delay);
  void SetEmptyAnimations(float mixDuration);
  void ClearTrack(int track);
  void ClearTracks();
  Entry GetCurrent(int track) const;
  int TrackCount() const { return static_cast<int>(m_Tracks.size()); }

  float TimeScale = 1;

  void Update(float delta);
  // Poses the skeleton's bones (local values) from the tracks.
  void Apply(Skeleton& skeleton) const;

  TrackEntry::EntryEvent Start, Interrupt, End, Dispose, Complete;
  TrackEntry::KeyEvent Event;

 private:
  enum class Kind { Start, Interrupt, End, Dispose, Complete, Event };
  struct Queued {
    Kind kind;
    Entry entry;
    const EventData* event = nullptr;
  };

  Entry Play(int track, const AnimationData& animation, bool loop, float mixDuration, bool replace, float delay);
  bool CheckTrack(int track, const char* what) const;
  Entry NewEntry(int track, const AnimationData& animation, bool loop, float mixDuration);
  void SetCurrent(int track, Entry entry);
  void EndAndDispose(const Entry& entry);
  void DisposeQueue(TrackEntry& entry);
  void QueueTimeEvents(TrackEntry& entry, double last, double now, bool handedOver);
  void Queue(Kind kind, const Entry& entry, const EventData* event = nullptr) { m_Queue.push_back({kind, entry, event}); }
  void Drain();

  std::shared_ptr<const SkeletonData> m_Data;
  std::vector<Entry> m_Tracks;
  std::vector<Queued> m_Queue;
  bool m_Draining = false;
};

}  // namespace vg::engine::skeleton
