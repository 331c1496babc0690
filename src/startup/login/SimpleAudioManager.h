#pragma once
// The login music and the stored volumes: plays "BGMAddress" once per component on the sound
// template's audio source, keeps the music and effect volumes (percent) and the music mute in
// the stored settings (saved at once) and fades the mixer's "MusicVolume". Exposed to the
// scripts. Main thread.

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::startup {

class SimpleAudioManager final : public engine::Behaviour {
 public:
  static constexpr const char* BGM_VOLUME_CACHE_KEY = "BGM_VOLUME_CACHE_KEY";
  static constexpr const char* SFX_VOLUME_CACHE_KEY = "SFX_VOLUME_CACHE_KEY";
  static constexpr const char* BGN_MUTE_CACHE_KEY = "BGN_MUTE_CACHE_KEY";
  static constexpr const char* BGM_MIXER_NAME = "MusicVolume";

  static SimpleAudioManager* Instance();
  static void ResetForTests();

  std::string BGMAddress = "login/sound/music_login.wav";
  // The mixer asset in the built-in resources (the template names it).
  std::string m_AudioMixerPath = "Audio/LoginMixer";
  engine::Ref<engine::AudioMixer> AudioMixer;
  float DefaultBGMVolume = 80.0f;
  float minDB = -80.0f;
  float maxDB = 20.0f;

  void PlayBGM();
  void StopBGM();
  void PauseBGM();
  void ResumeBGM();
  void FadeBGMVolume(float percent, float duration);
  void MuteBGM();
  void SetBGMVolume(float volume);
  void SetSFXVolume(float volume);
  float GetSFXVolume() const;
  float ConvertToMixerVoulme(float ratio) const;

  engine::AudioSource* Source() const { return _audioSource.Get(); }
  float Volume() const { return _volume; }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::AudioSource> _audioSource;
  bool _isPlaying = false;
  float _volume = 0.0f;
};

// The login screen's language effects: Init marks the text package English, draws its element
// first and applies the English effect to each listed text element.
class GlyphoraEffectMgr final : public engine::Behaviour {
 public:
  static GlyphoraEffectMgr* Instance();
  static void ResetForTests();
  bool isEnglish = false;

  void Init();
  void ChangeLanguage() { Init(); }
  void CheckLanguage() {}

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vg::startup
