/*
 * Runs the login music from one shared component and applies a screen's language effects from
 * another; each registers itself as the current instance in Awake and withdraws in OnDestroy.
 * Awake finds the audio source first, then PlayBGM requests the clip, whose callback starts
 * playback and applies the stored volume and mute. Volumes are stored as percentages, handed to
 * the source as 0 to 1, and turned into decibels only for mixer fades.
 */
#include "startup/login/SimpleAudioManager.h"

#include <algorithm>

#include "engine/resources/Resources.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/StoredSettings.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "widgets/audio/AudioSourceExt.h"
#include "widgets/text/GlyphoraLabel_Runtime_ChangeEffect.h"
#include "widgets/text/GlyphoraSettings.h"

namespace vg::startup {

namespace {

engine::Ref<SimpleAudioManager>& AudioInstance() {
  static engine::Ref<SimpleAudioManager> s;
  return s;
}

engine::Ref<GlyphoraEffectMgr>& EffectInstance() {
  static engine::Ref<GlyphoraEffectMgr> s;
  return s;
}

}  // namespace

SimpleAudioManager* SimpleAudioManager::Instance() { return AudioInstance().Get(); }
void SimpleAudioManager::ResetForTests() { AudioInstance() = nullptr; }

void SimpleAudioManager::Awake() {
  AudioInstance() = engine::Ref<SimpleAudioManager>(this);
  // DontDestroyOnLoad is meant for root nodes; a node with a parent shares that parent's lifetime,
  // as when the sound template is instantiated under another node.
  if (node() != nullptr && node()->parent() == nullptr) node()->DontDestroyOnLoad();
  if (AudioMixer == nullptr && !m_AudioMixerPath.empty()) {
    AudioMixer = engine::Resources::Load<engine::AudioMixer>(m_AudioMixerPath);
  }
  auto* source = GetComponent<engine::AudioSource>();
  if (source == nullptr && node() != nullptr) source = node()->AddComponent<engine::AudioSource>();
  _audioSource = engine::Ref<engine::AudioSource>(source);
  PlayBGM();
}

void SimpleAudioManager::OnDestroy() {
  // Clears the slot only while it still holds this component: if a newer one has run Awake since,
  // destroying the older one must not unregister it.
  if (AudioInstance().Get() == this) AudioInstance() = nullptr;
}

void SimpleAudioManager::PlayBGM() {
  if (_isPlaying) return;
  _isPlaying = true;
  engine::Ref<SimpleAudioManager> self(this);
  widgets::AudioSourceExt::SetClip(_audioSource, BGMAddress, [self](const engine::Ref<engine::AudioClip>&) {
    if (self == nullptr || self->_audioSource == nullptr) return;
    SimpleAudioManager& audio = *self.Get();
    audio._audioSource->Play();
    // Read when the clip arrives, not when it was requested, so a volume stored during loading is
    // honoured. With nothing stored, the default 80 becomes a source volume of 0.8.
    audio._volume = engine::StoredSettings::GetFloat(BGM_VOLUME_CACHE_KEY, audio.DefaultBGMVolume);
    audio._audioSource->SetVolume(audio._volume / 100.0f);
    audio._audioSource->SetMute(engine::StoredSettings::GetInt(BGN_MUTE_CACHE_KEY, 0) == 1);
  });
}

void SimpleAudioManager::StopBGM() {
  if (_audioSource != nullptr) _audioSource->Stop();
}

void SimpleAudioManager::PauseBGM() {
  if (_audioSource != nullptr) _audioSource->Pause();
}

void SimpleAudioManager::ResumeBGM() {
  if (_audioSource != nullptr) _audioSource->UnPause();
}

void SimpleAudioManager::FadeBGMVolume(float percent, float duration) {
  if (AudioMixer == nullptr) return;
  // percent is a fraction here: with _volume at 80, a percent of 0.5 gives 80 / 100 * 0.5 = 0.4,
  // which maps to -40 dB in the default range.
  engine::Tweens::MixerFloat(AudioMixer.Get(), BGM_MIXER_NAME, ConvertToMixerVoulme(_volume / 100.0f * percent),
                             duration);
}

void SimpleAudioManager::MuteBGM() {
  engine::StoredSettings::SetInt(BGN_MUTE_CACHE_KEY, 1);
  engine::StoredSettings::Save();
  if (_audioSource != nullptr) _audioSource->SetMute(true);
}

void SimpleAudioManager::SetBGMVolume(float volume) {
  engine::StoredSettings::SetFloat(BGM_VOLUME_CACHE_KEY, volume);
  engine::StoredSettings::Save();
  if (_audioSource != nullptr) _audioSource->SetVolume(volume / 100.0f);
  _volume = volume;
}

void SimpleAudioManager::SetSFXVolume(float volume) {
  engine::StoredSettings::SetFloat(SFX_VOLUME_CACHE_KEY, volume);
  engine::StoredSettings::Save();
}

float SimpleAudioManager::GetSFXVolume() const {
  return engine::StoredSettings::GetFloat(SFX_VOLUME_CACHE_KEY, DefaultBGMVolume) / 100.0f;
}

float SimpleAudioManager::ConvertToMixerVoulme(float ratio) const {
  // The clamp keeps the result between minDB and maxDB; by default a ratio of 0.8 gives -80 + 0.8
  // * 100 = 0 dB.
  return minDB + std::clamp(ratio, 0.0f, 1.0f) * (maxDB - minDB);
}

// ---- GlyphoraEffectMgr ----

GlyphoraEffectMgr* GlyphoraEffectMgr::Instance() { return EffectInstance().Get(); }
void GlyphoraEffectMgr::ResetForTests() { EffectInstance() = nullptr; }

void GlyphoraEffectMgr::Awake() { EffectInstance() = engine::Ref<GlyphoraEffectMgr>(this); }

void GlyphoraEffectMgr::OnDestroy() {
  if (EffectInstance().Get() == this) EffectInstance() = nullptr;
}

void GlyphoraEffectMgr::Init() {
  isEnglish = true;
  widgets::FontAssetUtilities::SetIsEnglish(true);
  if (node() != nullptr) node()->SetAsFirstSibling();
  // The text elements with a language effect: every change-effect component below the screen.
  std::vector<widgets::GlyphoraLabel_Runtime_ChangeEffect*> effects;
  std::vector<engine::Scenode*> pending{node()};
  while (!pending.empty()) {
    engine::Scenode* current = pending.back();
    pending.pop_back();
    if (current == nullptr) continue;
    current->GetComponents(effects);
    // Pushed last to first because the stack pops from the back, so the first child and its whole
    // subtree are visited before the second child.
    for (int i = current->childCount() - 1; i >= 0; --i) pending.push_back(current->GetChild(i));
  }
  for (auto* effect : effects) effect->Init(isEnglish);
}

}  // namespace vg::startup
