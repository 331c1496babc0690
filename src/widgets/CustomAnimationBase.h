#pragma once
// The base of the frame animations (sprite and mesh): a default clip, the clips known by name,
// the clip that plays now, pause and the current frame. Headless, time does not advance the
// frames; what starts and stops a clip is kept exactly.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::widgets {

template <class TClip>
class CustomAnimationBase : public engine::Behaviour {
 public:
  // The clip SpecificPlay plays.
  engine::Ref<TClip> m_DefaultClip;

  const engine::Ref<TClip>& currentClip() const { return m_CurrentClip; }
  int currentFrame() const { return m_Frame; }
  bool isPaused() const { return m_Paused; }
  bool isPlaying() const { return m_CurrentClip.IsAlive() && !m_Paused; }

  // The clips this player knows; setting replaces the list and rebuilds the name table (the
  // first clip of a name wins), and stops a current clip whose name is no longer in it.
  std::vector<engine::Ref<TClip>> Clips() const { return m_Clips; }
  void SetClips(std::vector<engine::Ref<TClip>> clips) {
    m_Clips = std::move(clips);
    RebuildNameTable();
    if (TClip* current = m_CurrentClip.Get(); current != nullptr && !m_CachedClips.contains(current->GetName())) {
      Stop(true);
    }
  }
  // The known clip of that name, or null.
  TClip* GetClip(const std::string& clipName) const {
    const auto found = m_CachedClips.find(clipName);
    return found != m_CachedClips.end() ? found->second.Get() : nullptr;
  }

  // Plays the default clip by its name (the empty name without one).
  bool Play() {
    TClip* clip = m_DefaultClip.Get();
    return Play(clip != nullptr ? clip->GetName() : std::string());
  }
  // Plays the known clip of that name; true when it is playing now. Not active and enabled:
  // false, nothing changes. An unknown name stops the animation. The current clip is not
  // restarted (a paused one resumes).
  bool Play(const std::string& clipName) {
    if (!isActiveAndEnabled()) return false;
    const auto found = m_CachedClips.find(clipName);
    return Start(found != m_CachedClips.end() ? found->second : engine::Ref<TClip>());
  }

  // Plays the default clip with the given loop flag (set on the shared clip asset), without the
  // name table; false when the component is not active and enabled, or the default clip is gone
  // (which also stops the animation).
  bool SpecificPlay(bool isLoop) {
    if (!isActiveAndEnabled()) return false;
    if (TClip* clip = m_DefaultClip.Get()) clip->m_Loop = isLoop;
    return Start(m_DefaultClip);
  }

  // Clears the pause; with a clip playing, goes back to the first frame when asked, drops the
  // clip and raises the play-end event, then the end callback.
  void Stop(bool reset) {
    m_Paused = false;
    if (m_CurrentClip.GetInstanceID() == 0) return;
    if (reset) m_Frame = 0;
    m_CurrentClip.Reset();
    onPlayEnd.Invoke();
    if (PlayEndCallback) PlayEndCallback();
  }

  engine::Event<> onPlayEnd;
  std::function<void()> PlayEndCallback;

 protected:
  CustomAnimationBase() = default;

 private:
  bool Start(const engine::Ref<TClip>& wanted) {
    TClip* clip = wanted.Get();
    if (clip == nullptr) {
      Stop(true);
      return false;
    }
    m_Paused = false;
    if (!(m_CurrentClip == wanted)) {
      m_CurrentClip = wanted;
      m_Frame = 0;
      if (clip->m_Length <= 0.0f) Stop(true);
    }
    return isPlaying();
  }
  void RebuildNameTable() {
    m_CachedClips.clear();
    for (const engine::Ref<TClip>& clip : m_Clips) {
      if (TClip* alive = clip.Get()) m_CachedClips.emplace(alive->GetName(), clip);
    }
  }

  std::vector<engine::Ref<TClip>> m_Clips;
  std::map<std::string, engine::Ref<TClip>, std::less<>> m_CachedClips;
  engine::Ref<TClip> m_CurrentClip;
  int m_Frame = 0;
  bool m_Paused = false;
};

}  // namespace vg::widgets
