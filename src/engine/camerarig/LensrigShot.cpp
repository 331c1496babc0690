#include "engine/camerarig/LensrigShot.h"

#include <memory>

namespace vg::engine {

namespace {

struct ShotBehaviour final : PlayableBehaviour {
  explicit ShotBehaviour(Ref<LensrigVirtualCameraBase> camera) : camera(std::move(camera)) {}
  Ref<LensrigVirtualCameraBase> camera;
};

// Lays the shots with weight on the bound brain each frame; releases the override when no shot
// has weight and when the graph goes.
struct ShotMixer final : PlayableBehaviour {
  Ref<LensrigBrain> brain;
  int overrideId = -1;

  void ProcessFrame(const Playable& playable, const FrameData& info, Object* playerData) override {
    auto* bound = dynamic_cast<LensrigBrain*>(playerData);
    if (bound != brain.Get()) Release();
    brain = Ref<LensrigBrain>(bound);
    if (bound == nullptr) return;

    // The first two shots with weight, in clip order: the earlier one blends to the later one.
    LensrigVirtualCameraBase* cameras[2] = {nullptr, nullptr};
    float weights[2] = {0.0f, 0.0f};
    int found = 0;
    const int inputs = playable.GetInputCount();
    for (int i = 0; i < inputs && found < 2; ++i) {
      const float weight = playable.GetInputWeight(i);
      if (weight <= 0.0f) continue;
      LensrigVirtualCameraBase* camera = LensrigShotCamera(playable.GetInput(i));
      if (camera == nullptr) continue;
      cameras[found] = camera;
      weights[found] = weight;
      ++found;
    }
    if (found == 0) {
      Release();
      return;
    }
    // A seek (or the first frame of a shot) cuts; playback moves on by the frame's time.
    const float deltaTime = info.seekOccurred ? -1.0f : static_cast<float>(info.deltaTime);
    if (found == 1) {
      overrideId = bound->SetCameraOverride(overrideId, nullptr, cameras[0], weights[0], deltaTime);
    } else {
      const float total = weights[0] + weights[1];
      overrideId = bound->SetCameraOverride(overrideId, cameras[0], cameras[1], weights[1] / total, deltaTime);
    }
  }

  void OnPlayableDestroy(const Playable&) override { Release(); }
  void OnGraphStop(const Playable&) override { Release(); }

  void Release() {
    if (overrideId >= 0 && brain.IsAlive()) brain->ReleaseCameraOverride(overrideId);
    overrideId = -1;
  }
};

}  // namespace

Playable LensrigShot::CreatePlayable(PlayableGraph graph, Scenode*) {
  Ref<LensrigVirtualCameraBase> camera(VirtualCamera.Resolve(graph.GetResolver()));
  return graph.CreatePlayable(std::make_unique<ShotBehaviour>(std::move(camera)), 0);
}

Playable LensrigTrack::CreateTrackMixer(PlayableGraph graph, Scenode*, int inputCount) {
  return ScriptPlayable<ShotMixer>::Create(graph, inputCount);
}

LensrigVirtualCameraBase* LensrigShotCamera(const Playable& shot) {
  auto* behaviour = dynamic_cast<ShotBehaviour*>(shot.GetBehaviour());
  return behaviour != nullptr ? behaviour->camera.Get() : nullptr;
}

}  // namespace vg::engine
