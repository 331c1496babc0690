#pragma once
// The rig's state of one runtime: the enabled virtual cameras (ordered by priority, then by
// enable order, the most recent first), the enabled brains, the global camera-updated event and
// the "CameraRig" frame phase that updates the brains of the late update (after LateUpdate and
// the late tweens).
//
//   LensrigCore::Current().CameraUpdatedEvent().Add(Delegate<void(LensrigBrain*)>::Bind(*this, &Me::OnCamera));
//   LensrigBrain* brain = LensrigCore::Current().FindPotentialTargetBrain(vcam);

#include <cstdint>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/loop/Runtime.h"
#include "engine/object/Object.h"

namespace vg::engine {

class LensrigBrain;
class LensrigVirtualCameraBase;

class LensrigCore final : public RuntimeExtension {
 public:
  explicit LensrigCore(Runtime& runtime);
  ~LensrigCore() override;

  static LensrigCore& Current();
  static LensrigCore* Find();

  // Raised after every brain update (the late one and ManualUpdate), with the brain; each
  // handler is called guarded.
  Event<LensrigBrain*>& CameraUpdatedEvent() { return m_CameraUpdated; }

  // The enabled virtual cameras on active nodes, best first.
  int VirtualCameraCount() const { return static_cast<int>(m_Cameras.size()); }
  LensrigVirtualCameraBase* GetVirtualCamera(int index);

  // The brain that renders `vcam`: the first enabled brain (in enable order) whose output camera
  // is active and enabled and draws the camera's layer. Null when none does, with a log line the
  // first time for that camera (again only after a brain has rendered it meanwhile).
  LensrigBrain* FindPotentialTargetBrain(const LensrigVirtualCameraBase* vcam);
  int BrainCount() const { return static_cast<int>(m_Brains.size()); }
  LensrigBrain* GetBrain(int index) const;

  // Updates `vcam` for this frame. A late-update round updates a camera once per frame however
  // many brains need it; manual updates always update.
  void UpdateVirtualCamera(LensrigVirtualCameraBase& vcam, Vector3 worldUp, float deltaTime, bool manual);

  // Whether some brain has `vcam` live.
  bool IsLive(const LensrigVirtualCameraBase* vcam) const;

 private:
  friend class LensrigVirtualCameraBase;
  friend class LensrigBrain;

  void AddCamera(LensrigVirtualCameraBase& vcam);
  void RemoveCamera(const LensrigVirtualCameraBase& vcam);
  void PriorityChanged() { m_Sorted = false; }
  void AddBrain(LensrigBrain& brain);
  void RemoveBrain(const LensrigBrain& brain);
  void SortCameras();
  void LateUpdateBrains();

  Runtime& m_Runtime;
  FrameLoop::PhaseId m_Phase = 0;
  Event<LensrigBrain*> m_CameraUpdated;
  std::vector<Ref<LensrigVirtualCameraBase>> m_Cameras;
  bool m_Sorted = true;
  std::uint64_t m_NextEnableSerial = 1;
  std::vector<Ref<LensrigBrain>> m_Brains;
  std::vector<Ref<LensrigBrain>> m_RoundBrains;  // the late-update round's list
};

}  // namespace vg::engine
