/*
 * Loads a clip onto a video player by address in three steps: a player that has a clip is stopped
 * before the swap, the new clip is set, and playback starts afterwards if the isPlay flag stored
 * with the request was true.
 */
#include "assets/loaders/VideoClipLoaderMgr.h"

namespace vg::assets {

void VideoClipLoaderMgr::SetVideoClip(const engine::Ref<engine::VideoPlayer>& videoPlayer,
                                      const std::string& address, bool isPlay) {
  if (!videoPlayer.IsAlive() || address.empty()) return;
  LoadAsset(videoPlayer, address, {isPlay});
}

void VideoClipLoaderMgr::RemoveRef(const engine::Ref<engine::VideoPlayer>& videoPlayer) {
  if (IsAbsent(videoPlayer)) return;
  // Cancelled first, so that a clip still loading is not set after the player was emptied.
  CancelLoading(videoPlayer);
  RemoveBinding(videoPlayer, {});
  if (engine::VideoPlayer* alive = videoPlayer.Get()) alive->SetClip(nullptr);
}

VideoClipLoaderMgr::AssetRef VideoClipLoaderMgr::GetCurrentAsset(const TargetRef& targetObj,
                                                                 const std::string&) {
  return targetObj->clip();
}

bool VideoClipLoaderMgr::TryPrepareAssetApply(const TargetRef& targetObj, const AssetRef&,
                                              const LoaderArgs&) {
  engine::VideoPlayer* player = targetObj.Get();
  if (player == nullptr) return false;
  // The test is for a clip, not for running playback: an idle player that has a clip gets Stop()
  // too.
  if (player->clip().IsAlive()) player->Stop();
  return true;
}

bool VideoClipLoaderMgr::TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                                       const LoaderArgs&) {
  engine::VideoPlayer* player = targetObj.Get();
  if (player == nullptr) return false;
  player->SetClip(asset);
  return true;
}

void VideoClipLoaderMgr::OnAssetCommitted(const TargetRef& targetObj, const AssetRef&,
                                          const LoaderArgs& args) {
  // With isPlay false the new clip is on, but nothing here starts it.
  if (!LoaderArgIsTrue(args, 0)) return;
  if (engine::VideoPlayer* player = targetObj.Get()) player->Play();
}

}  // namespace vg::assets
