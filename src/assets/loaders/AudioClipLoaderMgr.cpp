/*
 * Fills in the audio steps of the base loader, using one binding per source in the empty slot.
 * Once a clip is cached or loaded, the base stops the source, sets the clip, commits the binding
 * and then runs the callback.
 */
#include "assets/loaders/AudioClipLoaderMgr.h"

namespace vg::assets {

void AudioClipLoaderMgr::SetAudioClip(const engine::Ref<engine::AudioSource>& audioSource,
                                      const std::string& address, ClipCallback callback) {
  if (!audioSource.IsAlive() || address.empty()) return;
  // A repeat call for an address still loading replaces the stored callback, so the earlier one
  // never runs.
  LoadAsset(audioSource, address, {std::move(callback)});
}

void AudioClipLoaderMgr::RemoveRef(const engine::Ref<engine::AudioSource>& audioSource) {
  // A destroyed source passes this test, so its binding and pending load are still dropped.
  if (IsAbsent(audioSource)) return;
  CancelLoading(audioSource);
  RemoveBinding(audioSource, {});
  if (engine::AudioSource* alive = audioSource.Get()) alive->SetClip(nullptr);
}

AudioClipLoaderMgr::AssetRef AudioClipLoaderMgr::GetCurrentAsset(const TargetRef& targetObj,
                                                                 const std::string&) {
  return targetObj->clip();
}

bool AudioClipLoaderMgr::TryPrepareAssetApply(const TargetRef& targetObj, const AssetRef&,
                                              const LoaderArgs&) {
  engine::AudioSource* source = targetObj.Get();
  if (source == nullptr) return false;
  if (source->clip().IsAlive()) source->Stop();
  return true;
}

bool AudioClipLoaderMgr::TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                                       const LoaderArgs&) {
  engine::AudioSource* source = targetObj.Get();
  if (source == nullptr) return false;
  source->SetClip(asset);
  return true;
}

void AudioClipLoaderMgr::OnAssetCommitted(const TargetRef&, const AssetRef& asset,
                                          const LoaderArgs& args) {
  // An empty std::function is skipped because calling it would throw.
  const ClipCallback* callback = LoaderArg<ClipCallback>(args, 0);
  if (callback != nullptr && *callback) (*callback)(asset);
}

}  // namespace vg::assets
