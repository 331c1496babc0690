/*
 * Advances the entries of each track, turns elapsed time into queued events, and writes the
 * sampled keys into a skeleton's bones. Public calls that change a track go through Play or
 * ClearTrack, which edit the entry chains, push events with Queue and finish with Drain, where the
 * handlers run. Update does the same once for the whole step, so no handler runs while it walks
 * the tracks. Apply reads the entries and changes nothing in them; it shows the times and mix
 * weights left by the last Update.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Logger.h"
#include "engine/skeleton/Skeleton.h"

namespace vg::engine::skeleton {

namespace {
// Track times are sums of frame deltas; a pass end within this of the time counts as reached.
constexpr double kEpsilon = 1e-6;

// Entries keep a plain pointer to their animation, so the empty one is a static that outlives
// them. Its duration of 0 makes an entry complete on its first update that moves time forward.
const AnimationData& EmptyAnimation() {
  static const AnimationData empty{"<empty>", 0, {}, {}};
  return empty;
}

// The key that leaves the setup pose unchanged in Write: scale factors are multiplied, so 1, while
// rotation and translation are added, so 0.
TimelineKey Identity(TimelineKind kind) {
  return kind == TimelineKind::Scale ? TimelineKey{0, 1, 1} : TimelineKey{};
}

const BoneTimeline* FindTimeline(const AnimationData& animation, int bone, TimelineKind kind) {
  for (const BoneTimeline& timeline : animation.timelines) {
    if (timeline.bone == bone && timeline.kind == kind) return &timeline;
  }
  return nullptr;
}

// Replaces the bone's value with one worked out from its setup pose and adds nothing to what was
// there. That is why a later track overrides an earlier one on the same bone and kind.
void Write(Bone& bone, TimelineKind kind, float x, float y) {
  const BoneData& setup = *bone.data;
  switch (kind) {
    case TimelineKind::Rotate: bone.rotation = setup.rotation + x; break;
    case TimelineKind::Translate:
      bone.x = setup.x + x;
      bone.y = setup.y + y;
      break;
    case TimelineKind::Scale:
      bone.scaleX = setup.scaleX * x;
      bone.scaleY = setup.scaleY * y;
      break;
  }
}

// Where a queued entry with delay <= 0
// starts (the end of the last entry's current pass).
double TrackComplete(const TrackEntry& entry) {
  // With a looping entry of duration 2 at track time 3 the result is 2 * (1 + floor(1.5)) = 4. The
  // epsilon makes a time just short of a pass end count as the next pass. A non-looping entry that
  // is already past its end gives its present time, so the follower starts at once.
  const double duration = entry.animationEnd - entry.animationStart;
  if (duration <= 0) return entry.trackTime();
  if (entry.loop) return duration * (1 + std::floor(entry.trackTime() / duration + kEpsilon));
  return std::max(duration, entry.trackTime());
}
}  // namespace

// With a start of 1, an end of 3 and a track time of 5, a looping entry stands at 1 + fmod(5, 2) =
// 2. A non-looping one stays at 3, holding its last pose.
float TrackEntry::AnimationTime() const {
  const double duration = animationEnd - animationStart;
  if (loop && duration > 0) {
    return static_cast<float>(animationStart + std::fmod(m_TrackTime, duration));
  }
  return static_cast<float>(std::min<double>(animationStart + m_TrackTime, animationEnd));
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : m_Data(std::move(data)) {}

// Raises no events: entries still on tracks get neither End nor Dispose when the state is
// destroyed.
AnimationState::~AnimationState() = default;

bool AnimationState::CheckTrack(int track, const char* what) const {
  if (track >= 0 && track < kMaxTracks) return true;
  Debug::LogError(std::string("[AnimationState] ") + what + ": track " + std::to_string(track) + " is not in 0.." +
                  std::to_string(kMaxTracks - 1));
  return false;
}

// The entry points into the skeleton data without owning it, so that data has to live as long as
// the entry's animation is read.
AnimationState::Entry AnimationState::NewEntry(int track, const AnimationData& animation, bool loop, float mixDuration) {
  auto entry = std::make_shared<TrackEntry>();
  entry->m_Animation = &animation;
  entry->m_TrackIndex = track;
  entry->loop = loop;
  entry->mixDuration = mixDuration;
  entry->animationEnd = animation.duration;
  return entry;
}

AnimationState::Entry AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  const AnimationData* animation = m_Data->FindAnimation(name);
  if (animation == nullptr) {
    Debug::LogError("[AnimationState] SetAnimation: no animation named \"" + std::string(name) + "\"");
    return nullptr;
  }
  // The mix duration of 0 is used inside this call, so the replaced entry has already ended when
  // the caller gets the handle. Setting mixDuration on the handle afterwards brings no blend back.
  return Play(track, *animation, loop, 0, true, 0);
}

AnimationState::Entry AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
  const AnimationData* animation = m_Data->FindAnimation(name);
  if (animation == nullptr) {
    Debug::LogError("[AnimationState] AddAnimation: no animation named \"" + std::string(name) + "\"");
    return nullptr;
  }
  // The start time is fixed here with a mix duration of 0. Raising mixDuration on the returned
  // entry gives it a blend but does not move its start earlier.
  return Play(track, *animation, loop, 0, false, delay);
}

AnimationState::Entry AnimationState::SetEmptyAnimation(int track, float mixDuration) {
  return Play(track, EmptyAnimation(), false, std::max(0.0f, mixDuration), true, 0);
}

AnimationState::Entry AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
  return Play(track, EmptyAnimation(), false, std::max(0.0f, mixDuration), false, delay);
}

void AnimationState::SetEmptyAnimations(float mixDuration) {
  // Each SetEmptyAnimation drains, and its handlers may add or clear tracks, so the count and the
  // slot are read afresh on every turn.
  for (int track = 0; track < TrackCount(); ++track) {
    if (m_Tracks[static_cast<std::size_t>(track)]) SetEmptyAnimation(track, mixDuration);
  }
}

// Shared path of the set and add calls. A replaced entry loses its queue first, then its place.
// Adding to an unused track makes the entry current, with a positive delay kept as a wait. The
// reference to the slot must not be used after Drain, because handlers may resize the track list.
AnimationState::Entry AnimationState::Play(int track, const AnimationData& animation, bool loop, float mixDuration,
                                           bool replace, float delay) {
  if (!CheckTrack(track, replace ? "SetAnimation" : "AddAnimation")) return nullptr;
  if (static_cast<std::size_t>(track) >= m_Tracks.size()) m_Tracks.resize(static_cast<std::size_t>(track) + 1);
  Entry entry = NewEntry(track, animation, loop, mixDuration);
  Entry& current = m_Tracks[static_cast<std::size_t>(track)];
  if (replace || !current) {
    if (current) DisposeQueue(*current);
    SetCurrent(track, entry);
    entry->delay = replace ? 0 : std::max(0.0f, delay);
  } else {
    TrackEntry* last = current.get();
    while (last->m_Next) last = last->m_Next.get();
    last->m_Next = entry;
    // Starts the follower early enough for its mix to finish at the pass end. If that end is at 4,
    // a delay of 0 with a mix of 0.5 gives 3.5, and a delay of -0.2 gives 3.3.
    if (delay <= 0) delay = static_cast<float>(std::max(0.0, delay + TrackComplete(*last) - entry->mixDuration));
    entry->delay = delay;
  }
  Drain();
  return entry;
}

void AnimationState::DisposeQueue(TrackEntry& entry) {
  // Unlinks the chain one entry at a time; the event queue then holds each entry until its Dispose
  // is raised. These entries never started, so they get no End.
  for (Entry next = std::move(entry.m_Next); next; next = std::move(next->m_Next)) Queue(Kind::Dispose, next);
}

void AnimationState::EndAndDispose(const Entry& entry) {
  Queue(Kind::End, entry);
  Queue(Kind::Dispose, entry);
}

// Expects the old entry's followers to be detached already, since it does not look at them. Events
// are queued as Interrupt for the old entry, End and Dispose for whatever stops being applied,
// then Start for the new one.
void AnimationState::SetCurrent(int track, Entry entry) {
  Entry& slot = m_Tracks[static_cast<std::size_t>(track)];
  Entry from = std::move(slot);
  slot = entry;
  if (from) {
    Queue(Kind::Interrupt, from);
    // One mix at a time: what the replaced entry was still mixing from ends now.
    if (Entry older = std::move(from->m_MixingFrom)) EndAndDispose(older);
    if (entry->mixDuration > 0) {
      entry->m_MixingFrom = from;
    } else {
      EndAndDispose(from);
    }
  }
  Queue(Kind::Start, entry);
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || track >= TrackCount()) return;
  Entry current = std::move(m_Tracks[static_cast<std::size_t>(track)]);
  if (!current) return;
  DisposeQueue(*current);
  if (Entry from = std::move(current->m_MixingFrom)) EndAndDispose(from);
  EndAndDispose(current);
  Drain();
}

void AnimationState::ClearTracks() {
  const bool draining = m_Draining;
  // The flag makes the Drain inside ClearTrack return at once, so handlers first run when the list
  // is empty. The former value is put back because this may be called from a handler, where the
  // outer drain raises the events.
  m_Draining = true;  // one drain for all tracks
  for (int track = 0; track < TrackCount(); ++track) ClearTrack(track);
  m_Draining = draining;
  m_Tracks.clear();
  Drain();
}

AnimationState::Entry AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= TrackCount()) return nullptr;
  return m_Tracks[static_cast<std::size_t>(track)];
}

void AnimationState::QueueTimeEvents(TrackEntry& entry, double last, double now, bool handedOver) {
  // A step that does not move time forward raises nothing, not even a completion.
  if (!(now > last)) return;
  const Entry self = entry.shared_from_this();
  const double duration = entry.animationEnd - entry.animationStart;
  const auto& events = entry.animation().events;
  // The window includes its lower bound and excludes its upper one, both shifted by the same
  // epsilon. Successive updates therefore meet without a gap or overlap, and a key at the exact
  // time reached is raised now and not again next time.
  const double lo = last + kEpsilon, hi = now + kEpsilon;
  auto inWindow = [&](double at) { return at >= lo && at < hi; };
  if (!entry.loop || duration <= 0) {
    for (const EventKey& key : events) {
      const double at = key.time - entry.animationStart;
      if (at >= 0 && key.time <= entry.animationEnd && inWindow(at)) Queue(Kind::Event, self, &key.event);
    }
    if (!entry.m_CompleteFired && hi >= std::max(duration, 0.0)) {
      entry.m_CompleteFired = true;
      Queue(Kind::Complete, self);
    }
    return;
  }
  // For duration 1, going from 0.9 to 2.3 covers passes 0 to 2. A key at 0.2 is raised at 1.2 and
  // 2.2, and Complete is queued after the keys of passes 0 and 1.
  const double lastPass = std::floor(now / duration + kEpsilon / duration);
  const double firstPass = std::max(std::floor(last / duration + kEpsilon / duration), lastPass - kMaxPassesPerUpdate);
  for (double pass = firstPass; pass <= lastPass; ++pass) {
    // An entry handed over at a pass end plays none of the next pass.
    const bool passPlays = !(handedOver && pass * duration + kEpsilon >= now);
    for (const EventKey& key : events) {
      if (!passPlays) break;
      if (key.time < entry.animationStart || key.time > entry.animationEnd) continue;
      if (inWindow(pass * duration + (key.time - entry.animationStart))) Queue(Kind::Event, self, &key.event);
    }
    if (pass < lastPass) Queue(Kind::Complete, self);
  }
}

void AnimationState::Update(float delta) {
  delta *= TimeScale;
  for (std::size_t track = 0; track < m_Tracks.size(); ++track) {
    Entry entry = m_Tracks[track];
    if (!entry) continue;
    double step = static_cast<double>(delta) * entry->timeScale;
    if (entry->delay > 0) {
      entry->delay -= static_cast<float>(step);
      if (entry->delay > 0) continue;
      // The delay is now negative by the amount overshot. With a delay of 0.5 and a step of 0.8,
      // the entry plays the remaining 0.3.
      step = -entry->delay;
      entry->delay = 0;
    }
    // A mix ends in the update after the one that completed it, so its whole weight was applied.
    if (Entry from = entry->m_MixingFrom) {
      if (entry->m_MixTime >= entry->mixDuration) {
        entry->m_MixingFrom = nullptr;
        EndAndDispose(from);
      } else {
        // The mix runs on the state's time, not the entry's own time scale. The entry being mixed
        // out keeps moving but is not passed to QueueTimeEvents, so it raises no key events or
        // completions.
        entry->m_MixTime += delta;
        from->m_TrackTime += static_cast<double>(delta) * from->timeScale;
      }
    }
    // The first update of an entry also takes the events at its start.
    double windowStart = entry->m_Updated ? entry->m_TrackTime : -kEpsilon;
    entry->m_Updated = true;
    entry->m_TrackTime += step;
    // Queued entries whose start the time reached take over, the time beyond carried into them.
    for (;;) {
      Entry next = entry->m_Next;
      const bool handsOver = next && entry->m_TrackTime + kEpsilon >= next->delay;
      // Time events of the outgoing entry stop at the handover point and are queued before
      // SetCurrent, so its Complete comes ahead of its Interrupt.
      QueueTimeEvents(*entry, windowStart, handsOver ? std::max<double>(next->delay, windowStart) : entry->m_TrackTime,
                      handsOver);
      if (!handsOver) break;
      const double beyond = std::max(0.0, entry->m_TrackTime - next->delay);
      entry->m_Next = nullptr;
      // On a current entry a delay means waiting, and Apply skips such entries, so the used start
      // time has to be cleared.
      next->delay = 0;
      // Converts the excess from one time scale to the other. With 0.4 beyond at scale 2, 0.2
      // seconds are left, which is 0.1 at scale 0.5. The loop then checks the new entry too, so
      // one large step can pass through several short entries.
      next->m_TrackTime = entry->timeScale == 0 ? 0 : beyond / entry->timeScale * next->timeScale;
      next->m_Updated = true;
      SetCurrent(static_cast<int>(track), next);
      entry = next;
      windowStart = -kEpsilon;
    }
  }
  Drain();
}

void AnimationState::Apply(Skeleton& skeleton) const {
  // Timelines address bones by index, and those indices fit only a skeleton built from the same
  // data object.
  if (&skeleton.data() != m_Data.get()) {
    Debug::LogError("[AnimationState] Apply: the skeleton is made from other data");
    return;
  }
  auto& bones = skeleton.bones();
  for (const Entry& entry : m_Tracks) {
    if (!entry || entry->delay > 0) continue;
    const TrackEntry* from = entry->m_MixingFrom.get();
    const float alpha = from && entry->mixDuration > 0 ? std::min(1.0f, entry->m_MixTime / entry->mixDuration) : 1.0f;
    const AnimationData& to = entry->animation();
    const float toTime = entry->AnimationTime();
    // A side without a timeline counts as the setup pose. With 30 degrees fading to an unkeyed
    // bone at alpha 0.25, the result is 22.5. Without a mix alpha is 1 and the new key is used
    // whole.
    auto blend = [&](const BoneTimeline* a, float aTime, const BoneTimeline* b, float bTime, int bone, TimelineKind kind) {
      const TimelineKey va = a ? a->Sample(aTime) : Identity(kind);
      const TimelineKey vb = b ? b->Sample(bTime) : Identity(kind);
      Write(bones[static_cast<std::size_t>(bone)], kind, va.x + (vb.x - va.x) * alpha, va.y + (vb.y - va.y) * alpha);
    };
    if (from) {
      const float fromTime = from->AnimationTime();
      for (const BoneTimeline& timeline : from->animation().timelines) {
        blend(&timeline, fromTime, FindTimeline(to, timeline.bone, timeline.kind), toTime, timeline.bone, timeline.kind);
      }
    }
    for (const BoneTimeline& timeline : to.timelines) {
      // Timelines keyed on both sides were blended in the loop above; writing them again from the
      // setup pose would undo that blend.
      if (from && FindTimeline(from->animation(), timeline.bone, timeline.kind)) continue;
      blend(nullptr, 0, &timeline, toTime, timeline.bone, timeline.kind);
    }
  }
}

void AnimationState::Drain() {
  // A handler that changes the state comes back here and returns; its events are raised later by
  // the loop already running.
  if (m_Draining) return;
  m_Draining = true;
  std::size_t raised = 0;
  for (std::size_t i = 0; i < m_Queue.size(); ++i) {
    if (++raised > kMaxQueuedEvents) {
      Debug::LogError("[AnimationState] more than " + std::to_string(kMaxQueuedEvents) +
                      " events in one update: handlers keep replacing animations; the rest are dropped");
      break;
    }
    // A copy, because a push into the queue may move its storage; it also keeps the entry alive
    // while its handlers run.
    const Queued item = m_Queue[i];  // handlers may queue more
    TrackEntry& entry = *item.entry;
    // The entry's own handlers first, then the state's.
    auto Raise = [&entry](TrackEntry::EntryEvent& own, TrackEntry::EntryEvent& all, const char* name) {
      own.InvokeGuarded(name, entry);
      all.InvokeGuarded(name, entry);
    };
    switch (item.kind) {
      case Kind::Start:
        Raise(entry.Start, Start, "AnimationState.Start");
        break;
      case Kind::Interrupt:
        Raise(entry.Interrupt, Interrupt, "AnimationState.Interrupt");
        break;
      case Kind::End:
        Raise(entry.End, End, "AnimationState.End");
        break;
      case Kind::Dispose:
        Raise(entry.Dispose, Dispose, "AnimationState.Dispose");
        // Its handlers (and what they hold) go with it.
        entry.Start.Clear();
        entry.Interrupt.Clear();
        entry.End.Clear();
        entry.Dispose.Clear();
        entry.Complete.Clear();
        entry.Event.Clear();
        break;
      case Kind::Complete:
        Raise(entry.Complete, Complete, "AnimationState.Complete");
        break;
      case Kind::Event:
        entry.Event.InvokeGuarded("TrackEntry.Event", entry, *item.event);
        Event.InvokeGuarded("AnimationState.Event", entry, *item.event);
        break;
    }
  }
  m_Queue.clear();
  m_Draining = false;
}

}  // namespace vg::engine::skeleton
