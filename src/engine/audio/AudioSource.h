#pragma once
// Plays an audio clip. Headless: the clip and whether it plays.

#include "engine/audio/AudioClip.h"
#include "engine/object/Object.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class AudioSource final : public Component {
 public:
  const Ref<AudioClip>& clip() const { return m_Clip; }
  // Changing the clip does not stop playback by itself, as with the real engine.
  void SetClip(Ref<AudioClip> clip) { m_Clip = std::move(clip); }

  bool isPlaying() const { return m_Playing; }
  // Plays the clip; nothing without a live clip.
  void Play() { m_Playing = m_Clip.IsAlive(); }
  void Stop() { m_Playing = false; }

 private:
  Ref<AudioClip> m_Clip;
  bool m_Playing = false;
};

}  // namespace vg::engine
