/*
 * Keeps the lists of enabled virtual cameras and brains for one runtime and runs the brains in a
 * frame phase of their own. Cameras and brains add and remove themselves, and the camera list is
 * sorted only when someone reads it by index. Brains come back here to update their cameras, which
 * lets one camera serve several brains with one computation per late round.
 */
#include "engine/camerarig/LensrigCore.h"

#include <algorithm>
#include <string>

#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigVirtualCameraBase.h"
#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"

namespace vg::engine {

LensrigCore::LensrigCore(Runtime& runtime) : m_Runtime(runtime) {
  // Right after the late update, and after the late tweens when they already run (when they
  // come later they insert themselves right after LateUpdate, still before this phase).
  FrameLoop& loop = runtime.Loop();
  const char* after = loop.HasPhase("LateTweens") ? "LateTweens" : "LateUpdate";
  m_Phase = loop.InsertPhaseAfter(after, "CameraRig", [this] { LateUpdateBrains(); });
}

// The phase's callback holds `this`, so it must be gone before the core is.
LensrigCore::~LensrigCore() { m_Runtime.Loop().RemovePhase(m_Phase); }

LensrigCore& LensrigCore::Current() { return Runtime::Current().Extension<LensrigCore>(); }

LensrigCore* LensrigCore::Find() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<LensrigCore>() : nullptr;
}

LensrigVirtualCameraBase* LensrigCore::GetVirtualCamera(int index) {
  // Sorting can drop dead entries and so change the count, which is why it comes before the range
  // check.
  SortCameras();
  if (index < 0 || index >= VirtualCameraCount()) return nullptr;
  return m_Cameras[static_cast<std::size_t>(index)].Get();
}

LensrigBrain* LensrigCore::GetBrain(int index) const {
  if (index < 0 || index >= BrainCount()) return nullptr;
  return m_Brains[static_cast<std::size_t>(index)].Get();
}

LensrigBrain* LensrigCore::FindPotentialTargetBrain(const LensrigVirtualCameraBase* vcam) {
  if (vcam == nullptr || vcam->node() == nullptr) {
    Debug::LogError("[Lensrig] FindPotentialTargetBrain: no virtual camera");
    return nullptr;
  }
  const int layer = vcam->node()->layer();
  // Brains are tried in the order they were added, and the first enabled one whose camera draws
  // the layer is returned.
  for (const Ref<LensrigBrain>& ref : m_Brains) {
    LensrigBrain* brain = ref.Get();
    if (brain == nullptr || !brain->isActiveAndEnabled()) continue;
    const Camera* camera = brain->OutputCamera();
    if (camera != nullptr && camera->isActiveAndEnabled() && camera->CullsLayer(layer)) {
      vcam->m_LoggedNoBrain = false;
      return brain;
    }
  }
  // Callers ask every frame: one line per camera until a brain renders it again.
  if (!vcam->m_LoggedNoBrain) {
    vcam->m_LoggedNoBrain = true;
    Debug::LogWarning("[Lensrig] No brain renders the virtual camera " + vcam->node()->GetName());
  }
  return nullptr;
}

void LensrigCore::UpdateVirtualCamera(LensrigVirtualCameraBase& vcam, Vector3 worldUp, float deltaTime,
                                      bool manual) {
  // Manual updates neither check nor set the frame stamp, so they run even when the camera was
  // already updated this frame.
  if (!manual) {
    const std::int64_t frame = Time::frameCount();
    if (vcam.m_LateUpdateFrame == frame) return;
    // Stamped before the update, so a camera that throws is not tried again in the same frame. If
    // two brains share a camera, the first brain's world up and delta time apply.
    vcam.m_LateUpdateFrame = frame;
  }
  try {
    // An exception is logged and stops here, so the brain can go on with its other cameras.
    vcam.UpdateCameraState(worldUp, deltaTime);
  } catch (const std::exception& e) {
    Debug::LogException(e, &vcam);
  }
}

bool LensrigCore::IsLive(const LensrigVirtualCameraBase* vcam) const {
  for (const Ref<LensrigBrain>& ref : m_Brains) {
    if (const LensrigBrain* brain = ref.Get(); brain != nullptr && brain->IsLive(vcam)) return true;
  }
  return false;
}

void LensrigCore::AddCamera(LensrigVirtualCameraBase& vcam) {
  // Removing first keeps each camera in the list once; adding it again gives it a new serial.
  RemoveCamera(vcam);
  // Serials only grow, so at equal priority the camera enabled last sorts first: serial 5 comes
  // before serial 3.
  vcam.m_EnableSerial = m_NextEnableSerial++;
  m_Cameras.emplace_back(&vcam);
  m_Sorted = false;
}

void LensrigCore::RemoveCamera(const LensrigVirtualCameraBase& vcam) {
  // Dead references are swept out along the way. Erasing keeps the order of the rest, so m_Sorted
  // need not change.
  std::erase_if(m_Cameras, [&](const Ref<LensrigVirtualCameraBase>& ref) {
    return !ref.IsAlive() || ref.Get() == &vcam;
  });
}

void LensrigCore::AddBrain(LensrigBrain& brain) {
  // As with cameras, this prevents duplicates; a brain that is added again moves to the end.
  RemoveBrain(brain);
  m_Brains.emplace_back(&brain);
}

void LensrigCore::RemoveBrain(const LensrigBrain& brain) {
  std::erase_if(m_Brains, [&](const Ref<LensrigBrain>& ref) { return !ref.IsAlive() || ref.Get() == &brain; });
}

void LensrigCore::SortCameras() {
  if (m_Sorted) return;
  // The comparison below dereferences both sides, so dead references must be gone before it runs.
  std::erase_if(m_Cameras, [](const Ref<LensrigVirtualCameraBase>& ref) { return !ref.IsAlive(); });
  std::sort(m_Cameras.begin(), m_Cameras.end(),
            [](const Ref<LensrigVirtualCameraBase>& a, const Ref<LensrigVirtualCameraBase>& b) {
              if (a->Priority() != b->Priority()) return a->Priority() > b->Priority();
              return a->EnableSerial() > b->EnableSerial();
            });
  m_Sorted = true;
}

void LensrigCore::LateUpdateBrains() {
  // Over the brains as the round began (the copy reuses its room): a brain enabled by a handler
  // joins from the next frame, one disabled meanwhile is skipped.
  m_RoundBrains = m_Brains;
  // Handlers called from UpdateFrame may add or remove brains; looping over m_Brains itself would
  // then use invalid iterators.
  for (const Ref<LensrigBrain>& ref : m_RoundBrains) {
    LensrigBrain* brain = ref.Get();
    if (brain == nullptr || !brain->isActiveAndEnabled()) continue;
    // Brains set to ManualUpdate stay registered but move only when their own ManualUpdate is
    // called.
    if (brain->m_UpdateMethod == LensrigBrain::UpdateMethod::LateUpdate) brain->UpdateFrame(Time::deltaTime(), false);
  }
  // Releases the references until the next round.
  m_RoundBrains.clear();
}

}  // namespace vg::engine
