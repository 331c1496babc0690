#pragma once
// Plays an audio clip. Headless, it records what a player would do: the clip, playing and
// paused, mute, volume (0..1), pitch, loop, and the mixer group it sends to. One-shots are
// counted.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/object/Object.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class AudioSource final : public Component {
 public:
  const Ref<AudioClip>& clip() const { return m_Clip; }
  // Changing the clip does not stop playback by itself, as with the real engine.
  void SetClip(Ref<AudioClip> clip) { m_Clip = std::move(clip); }

  bool isPlaying() const { return m_Playing && !m_Paused; }
  bool isPaused() const { return m_Playing && m_Paused; }
  // Plays the clip from the start; nothing without a live clip.
  void Play() {
    m_Playing = m_Clip.IsAlive();
    m_Paused = false;
  }
  void Pause() { m_Paused = m_Playing; }
  void UnPause() { m_Paused = false; }
  void Stop() {
    m_Playing = false;
    m_Paused = false;
  }
  void PlayOneShot(const Ref<AudioClip>& clip, float volumeScale = 1.0f) {
    if (clip.IsAlive() && volumeScale > 0) ++m_OneShots;
  }
  int oneShotCount() const { return m_OneShots; }

  bool mute() const { return m_Mute; }
  void SetMute(bool mute) { m_Mute = mute; }
  float volume() const { return m_Volume; }
  // Clamped to 0..1 (NaN reads as 0).
  void SetVolume(float volume) { m_Volume = volume > 0 ? (volume < 1 ? volume : 1.0f) : 0.0f; }
  float pitch() const { return m_Pitch; }
  void SetPitch(float pitch) { m_Pitch = pitch; }
  bool loop() const { return m_Loop; }
  void SetLoop(bool loop) { m_Loop = loop; }
  const Ref<AudioMixerGroup>& outputAudioMixerGroup() const { return m_Output; }
  void SetOutputAudioMixerGroup(Ref<AudioMixerGroup> group) { m_Output = std::move(group); }

  // What a listener would hear of it: 0 when muted or not playing.
  float audibleVolume() const { return isPlaying() && !m_Mute ? m_Volume : 0.0f; }

 private:
  friend void RegisterAudioTypes();
  Ref<AudioClip> m_Clip;
  Ref<AudioMixerGroup> m_Output;
  bool m_Playing = false;
  bool m_Paused = false;
  bool m_Mute = false;
  bool m_Loop = false;
  float m_Volume = 1.0f;
  float m_Pitch = 1.0f;
  int m_OneShots = 0;
};

}  // namespace vg::engine
