/*
 * Builds and edits a timeline's content (tracks, their clips and markers) and derives its length
 * from it. A track owns its clips and markers through smart pointers and hands out raw ones, while
 * the timeline reaches its tracks through Refs and passes over those no longer alive. Destruction
 * runs downwards by explicit calls: the timeline destroys its tracks, and a track destroys its
 * clips' assets. The marker track is kept outside the track list, so length and destruction handle
 * it separately.
 */
#include "engine/timeline/TimelineAsset.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Logger.h"

namespace vg::engine {

namespace {

// Erases the owner of `item` from a list of owning pointers; false when it is not there.
template <class List, class T>
bool EraseOwned(List& list, const T* item) {
  // Compares addresses only and never reads through `item`, so an unknown pointer simply finds
  // nothing.
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == item; });
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

template <class T, class List>
std::vector<T*> RawPointers(const List& list) {
  std::vector<T*> raw;
  raw.reserve(list.size());
  for (const auto& owned : list) raw.push_back(owned.get());
  return raw;
}

}  // namespace

Playable PlayableAsset::CreatePlayable(PlayableGraph graph, Scenode*) { return graph.CreatePlayable(nullptr, 0); }

TimelineClip* TrackAsset::CreateClip(Ref<PlayableAsset> asset, double start, double duration) {
  if (!asset.IsAlive()) {
    Debug::LogError("[Timeline] " + GetName() + ": a clip needs a live asset; no clip added", this);
    return nullptr;
  }
  if (!AcceptsClipAsset(*asset)) {
    Debug::LogError("[Timeline] track " + GetName() + " does not take clips of type " + asset->TypeName() +
                        "; no clip added",
                    this);
    return nullptr;
  }
  // NaN compares false with 0, so the isfinite tests are what keep it out. A duration of 0 is
  // allowed.
  if (!std::isfinite(start) || !std::isfinite(duration) || start < 0 || duration < 0) {
    Debug::LogError("[Timeline] track " + GetName() + ": a clip needs a finite start and duration of 0 or more",
                    this);
    return nullptr;
  }
  if (m_Clips.size() >= kMaxClips) {
    Debug::LogError("[Timeline] track " + GetName() + " is full (" + std::to_string(kMaxClips) + " clips)", this);
    return nullptr;
  }
  auto clip = std::make_unique<TimelineClip>();
  clip->start = start;
  clip->duration = duration;
  // The name has to be read before the next line moves `asset` away.
  clip->displayName = asset->GetName();
  clip->asset = std::move(asset);
  clip->m_Track = this;
  m_Clips.push_back(std::move(clip));
  return m_Clips.back().get();
}

// Frees the clip, so pointers to it from CreateClip or GetClips must be dropped.
bool TrackAsset::DeleteClip(const TimelineClip* clip) { return EraseOwned(m_Clips, clip); }

std::vector<TimelineClip*> TrackAsset::GetClips() const { return RawPointers<TimelineClip>(m_Clips); }

// `marker` must not be null, since its time is read at once. A refused marker is left unchanged:
// m_Track is set only after both checks.
bool TrackAsset::AddMarker(std::shared_ptr<Marker> marker) {
  if (!std::isfinite(marker->time) || marker->time < 0) {
    Debug::LogError("[Timeline] track " + GetName() + ": a marker needs a finite time of 0 or more", this);
    return false;
  }
  if (m_Markers.size() >= kMaxMarkers) {
    Debug::LogError("[Timeline] track " + GetName() + " is full (" + std::to_string(kMaxMarkers) + " markers)", this);
    return false;
  }
  marker->m_Track = this;
  m_Markers.push_back(std::move(marker));
  return true;
}

bool TrackAsset::DeleteMarker(const IMarker* marker) { return EraseOwned(m_Markers, marker); }

std::vector<IMarker*> TrackAsset::GetMarkers() const { return RawPointers<IMarker>(m_Markers); }

// An empty track ends at 0. Clips ending at 3 and 5 with a marker at 7.5 give 7.5, so a late
// marker lengthens the track.
double TrackAsset::end() const {
  double last = 0.0;
  for (const auto& clip : m_Clips) last = std::max(last, clip->end());
  for (const auto& marker : m_Markers) last = std::max(last, marker->time);
  return last;
}

Playable TrackAsset::CreateTrackMixer(PlayableGraph graph, Scenode*, int inputCount) {
  return graph.CreatePlayable(nullptr, inputCount);
}

Playable TrackAsset::CreateClipPlayable(PlayableGraph graph, Scenode* owner, const TimelineClip& clip) {
  PlayableAsset* asset = clip.asset.Get();
  // A clip whose asset has been destroyed still yields a playable, one without inputs.
  return asset != nullptr ? asset->CreatePlayable(graph, owner) : graph.CreatePlayable(nullptr, 0);
}

void TrackAsset::OnDestroy() {
  for (const auto& clip : m_Clips) {
    if (PlayableAsset* asset = clip->asset.Get()) Object::Destroy(asset);
  }
}

// Takes over the track either way: a full timeline destroys it, so after false the caller must not
// go on using it.
bool TimelineAsset::AdoptTrack(Ref<TrackAsset> track) {
  if (m_Tracks.size() >= kMaxTracks) {
    Debug::LogError("[Timeline] " + GetName() + " is full (" + std::to_string(kMaxTracks) + " tracks)", this);
    Object::Destroy(track.Get());
    return false;
  }
  track->m_Timeline = Ref<TimelineAsset>(this);
  m_Tracks.push_back(std::move(track));
  return true;
}

// Searches the track list only, so the marker track is not found here and gives false.
bool TimelineAsset::DeleteTrack(TrackAsset* track) {
  auto found = std::find_if(m_Tracks.begin(), m_Tracks.end(), [&](const auto& t) { return t.Get() == track; });
  if (found == m_Tracks.end()) return false;
  m_Tracks.erase(found);
  Object::Destroy(track);
  return true;
}

std::vector<TrackAsset*> TimelineAsset::GetRootTracks() const {
  std::vector<TrackAsset*> tracks;
  tracks.reserve(m_Tracks.size());
  for (const auto& track : m_Tracks) {
    if (TrackAsset* live = track.Get()) tracks.push_back(live);
  }
  return tracks;
}

std::vector<PlayableBinding> TimelineAsset::outputs() const {
  std::vector<PlayableBinding> result;
  for (TrackAsset* track : GetOutputTracks()) {
    // The track itself is the source object, which makes it the key for a director's
    // SetGenericBinding.
    result.push_back(PlayableBinding{track->GetName(), Ref<Object>(track), track->boundType()});
  }
  return result;
}

TrackAsset* TimelineAsset::markerTrack() {
  // Created on first use, and again if the earlier one has been destroyed.
  if (!m_MarkerTrack.IsAlive()) {
    m_MarkerTrack = Object::Create<TrackAsset>();
    m_MarkerTrack->SetName("Markers");
    m_MarkerTrack->m_Timeline = Ref<TimelineAsset>(this);
  }
  return m_MarkerTrack.Get();
}

// A fixed duration above 0 wins even over longer content: 5 with a track ending at 6 gives 5.
// Otherwise the latest end counts, so tracks ending at 4 and 6 and a marker at 7.5 give 7.5.
// Reading m_MarkerTrack directly avoids creating the marker track, as markerTrack() would.
double TimelineAsset::duration() const {
  if (m_FixedDuration > 0) return m_FixedDuration;
  double last = 0.0;
  for (TrackAsset* track : GetRootTracks()) last = std::max(last, track->end());
  if (TrackAsset* markers = m_MarkerTrack.Get()) last = std::max(last, markers->end());
  return last;
}

void TimelineAsset::OnDestroy() {
  for (const auto& track : m_Tracks) {
    if (TrackAsset* live = track.Get()) Object::Destroy(live);
  }
  if (TrackAsset* markers = m_MarkerTrack.Get()) Object::Destroy(markers);
}

}  // namespace vg::engine
