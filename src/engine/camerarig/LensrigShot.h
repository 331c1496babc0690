#pragma once
// Camera shots on a timeline: a `LensrigTrack` is bound to a brain and holds `LensrigShot` clips,
// each naming a virtual camera through an exposed reference (resolved by the director, so one
// timeline shoots different scenes). While the play head is inside shots the track's mixer lays
// a camera override on the brain: the shot alone, two overlapping shots blended by their weights,
// or a shot easing in over the brain's own pick. Outside every shot, and once the graph is gone,
// the override is released and the brain goes back to its pick.
//
//   auto* track = timeline->CreateTrack<LensrigTrack>("Cameras");
//   auto* shot = track->CreateDefaultClip(0.0, 2.0);
//   static_cast<LensrigShot*>(shot->asset.Get())->VirtualCamera.exposedName = "closeUp";
//   director->SetGenericBinding(track, brain);
//   director->SetReferenceValue("closeUp", vcam);

#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigVirtualCameraBase.h"
#include "engine/timeline/ExposedReference.h"
#include "engine/timeline/TimelineAsset.h"

namespace vg::engine {

class LensrigShot final : public PlayableAsset {
 public:
  ExposedReference<LensrigVirtualCameraBase> VirtualCamera;

  // A playable that carries the camera resolved when the graph is built.
  Playable CreatePlayable(PlayableGraph graph, Scenode* owner) override;
};

class LensrigTrack final : public TrackAssetOf<LensrigBrain, LensrigShot> {
 public:
  Playable CreateTrackMixer(PlayableGraph graph, Scenode* owner, int inputCount) override;
};

// The camera a shot's playable carries (null for another playable, or when it has gone).
LensrigVirtualCameraBase* LensrigShotCamera(const Playable& shot);

}  // namespace vg::engine
