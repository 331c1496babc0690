// Script-facing audio: audio sources (clip, play, pause, stop, mute, volume, pitch, loop, output
// group), clips, and mixers with their exposed parameters in decibels.
//
//   source.volume = 0.5; source:Play()
//   local ok = mixer:SetFloat("MusicVolume", AudioMixer.LinearToDecibel(0.5))
//   local db = mixer:GetFloat("MusicVolume")     -- nil when the name is not exposed
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using engine::AudioMixer;
using engine::AudioSource;

engine::AudioClip* Clip(const AudioSource* self) { return self->clip().Get(); }
void SetClip(AudioSource* self, engine::AudioClip* clip) { self->SetClip(engine::Ref<engine::AudioClip>(clip)); }
engine::AudioMixerGroup* Output(const AudioSource* self) { return self->outputAudioMixerGroup().Get(); }
void SetOutput(AudioSource* self, engine::AudioMixerGroup* group) {
  self->SetOutputAudioMixerGroup(engine::Ref<engine::AudioMixerGroup>(group));
}
void PlayOneShotScaled(AudioSource* self, engine::AudioClip* clip, float volumeScale) {
  self->PlayOneShot(engine::Ref<engine::AudioClip>(clip), volumeScale);
}
void PlayOneShot(AudioSource* self, engine::AudioClip* clip) { PlayOneShotScaled(self, clip, 1.0f); }

std::optional<float> GetFloat(const AudioMixer* self, std::string_view name) {
  float value = 0;
  if (!self->GetFloat(name, value)) return std::nullopt;
  return value;
}
bool SetFloat(AudioMixer* self, std::string_view name, float value) { return self->SetFloat(name, value); }
bool ClearFloat(AudioMixer* self, std::string_view name) { return self->ClearFloat(name); }
// The first group whose path contains `subPath` (nil for none).
engine::AudioMixerGroup* FindGroup(AudioMixer* self, std::string_view subPath) {
  const std::vector<engine::AudioMixerGroup*> groups = self->FindMatchingGroups(subPath);
  return groups.empty() ? nullptr : groups.front();
}
engine::AudioMixer* GroupMixer(const engine::AudioMixerGroup* self) { return self->audioMixer(); }
}  // namespace

void BindEngineAudioTypes() {
  BindClass<engine::AudioClip, engine::Object>("AudioClip");
  BindClass<engine::AudioMixerGroup, engine::Object>("AudioMixerGroup").Property<&GroupMixer>("audioMixer");
  BindClass<AudioMixer, engine::Object>("AudioMixer")
      .Method<&GetFloat>("GetFloat")
      .Method<&SetFloat>("SetFloat")
      .Method<&ClearFloat>("ClearFloat")
      .Method<&FindGroup>("FindMatchingGroup")
      .Static<&AudioMixer::LinearToDecibel>("LinearToDecibel")
      .Static<&AudioMixer::DecibelToLinear>("DecibelToLinear");
  BindClass<AudioSource, engine::Component>("AudioSource")
      .Property<&Clip, &SetClip>("clip")
      .Property<&Output, &SetOutput>("outputAudioMixerGroup")
      .Property<&AudioSource::isPlaying>("isPlaying")
      .Property<&AudioSource::isPaused>("isPaused")
      .Property<&AudioSource::mute, &AudioSource::SetMute>("mute")
      .Property<&AudioSource::volume, &AudioSource::SetVolume>("volume")
      .Property<&AudioSource::pitch, &AudioSource::SetPitch>("pitch")
      .Property<&AudioSource::loop, &AudioSource::SetLoop>("loop")
      .Method<&AudioSource::Play>("Play")
      .Method<&AudioSource::Pause>("Pause")
      .Method<&AudioSource::UnPause>("UnPause")
      .Method<&AudioSource::Stop>("Stop")
      .Method<&PlayOneShot, &PlayOneShotScaled>("PlayOneShot");
}

}  // namespace vg::scripting
