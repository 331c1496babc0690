#pragma once
// The base of the frame animations (sprite and mesh): a default clip, the clip that plays now,
// pause and the current frame. Headless, time does not advance the frames; what starts and stops
// a clip is kept exactly.

#include <functional>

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

  // Plays the default clip with the given loop flag; false when the component is not active and
  // enabled, or the default clip is gone (which also stops the animation).
  bool SpecificPlay(bool isLoop) {
    if (!isActiveAndEnabled()) return false;
    TClip* clip = m_DefaultClip.Get();
    if (clip == nullptr) {
      Stop(false);
      return false;
    }
    clip->m_Loop = isLoop;
    m_Paused = false;
    if (!(m_CurrentClip == m_DefaultClip)) {
      if (clip->m_Length <= 0.0f) {
        Stop(false);
        return false;
      }
      m_CurrentClip = m_DefaultClip;
      m_Frame = 0;
    }
    return isPlaying();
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
  engine::Ref<TClip> m_CurrentClip;
  int m_Frame = 0;
  bool m_Paused = false;
};

}  // namespace vg::widgets
