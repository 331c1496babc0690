/*
 * Runs a virtual camera's update over stage components that it finds on a child node and caches in
 * m_Stages, one slot per LensrigStage. Lookup, warp, forced pose and update call EnsurePipeline
 * first, which refills the slots when the cache was invalidated, the hierarchy generation moved or
 * a cached component was destroyed. An update builds a local CameraState, passes it by reference
 * through the stages and hands it to CommitState at the end.
 */
#include "engine/camerarig/LensrigVirtualCamera.h"

#include <algorithm>
#include <string>

#include "engine/log/Logger.h"

namespace vg::engine {

namespace {
constexpr const char* kOwnerName = "lensrig";
}

Scenode* LensrigVirtualCamera::GetComponentOwner() {
  // The cached owner counts only while it is still a direct child of this node; after reparenting,
  // the children are searched again before a new owner is made.
  if (Scenode* owner = m_Owner.Get(); owner != nullptr && owner->parent() == node()) return owner;
  m_Owner = nullptr;
  if (node() == nullptr) return nullptr;
  for (int i = 0; i < node()->childCount(); ++i) {
    Scenode* child = node()->GetChild(i);
    if (child->GetComponent<LensrigPipeline>() != nullptr) {
      m_Owner = Ref<Scenode>(child);
      return child;
    }
  }
  Ref<Scenode> made = Scenode::Create(kOwnerName, node());
  made->SetHideFlags(HideFlags::HideInHierarchy | HideFlags::DontSave);
  made->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
  made->AddComponent<LensrigPipeline>();
  m_Owner = made;
  m_PipelineValid = false;
  return made.Get();
}

// Looks for an existing owner but makes none, so a plain lookup leaves the hierarchy alone.
void LensrigVirtualCamera::EnsurePipeline() {
  const std::uint64_t generation = Scenode::HierarchyGeneration();
  bool valid = m_PipelineValid && generation == m_PipelineGeneration;
  for (const Ref<LensrigComponentBase>& ref : m_Stages) {
    if (ref.WasDestroyed()) valid = false;
  }
  if (valid) return;
  m_Stages = {};
  // Set before the owner is looked up, so finding no owner is cached too: the slots stay empty
  // until the generation moves or the cache is invalidated.
  m_PipelineValid = true;
  m_PipelineGeneration = generation;
  Scenode* owner = m_Owner.Get();
  if (owner == nullptr || owner->parent() != node()) {
    m_Owner = nullptr;
    for (int i = 0; node() != nullptr && i < node()->childCount(); ++i) {
      if (node()->GetChild(i)->GetComponent<LensrigPipeline>() != nullptr) {
        m_Owner = Ref<Scenode>(node()->GetChild(i));
        break;
      }
    }
    owner = m_Owner.Get();
  }
  if (owner == nullptr) return;
  m_Scratch.clear();
  owner->GetComponents<LensrigComponentBase>(m_Scratch);
  for (LensrigComponentBase* component : m_Scratch) {
    if (component->IsDestroyed()) continue;
    Ref<LensrigComponentBase>& slot = m_Stages[static_cast<int>(component->Stage())];
    // The first live component of a stage keeps the slot; later ones of the same stage are passed
    // over.
    if (!slot.IsAlive()) slot = Ref<LensrigComponentBase>(component);
  }
}

LensrigComponentBase* LensrigVirtualCamera::GetLensrigComponent(LensrigStage stage) {
  EnsurePipeline();
  return At(stage);
}

void LensrigVirtualCamera::ReplaceStage(LensrigComponentBase* added) {
  if (added == nullptr) return;
  m_Scratch.clear();
  added->node()->GetComponents<LensrigComponentBase>(m_Scratch);
  for (LensrigComponentBase* other : m_Scratch) {
    // The new component is already on the node and in this list, so it is spared by pointer while
    // others of its stage go.
    if (other != added && other->Stage() == added->Stage()) Object::DestroyImmediate(other);
  }
  m_PipelineValid = false;
}

void LensrigVirtualCamera::LogMissingComponent(std::string_view caller) const {
  Debug::LogError("[Lensrig] " + std::string(caller) + ": the virtual camera " +
                      (node() ? node()->GetName() : std::string("?")) + " has no such pipeline component",
                  this);
}

// Being const, this cannot call EnsurePipeline and reads the slots as the last refill left them.
float LensrigVirtualCamera::GetMaxDampTime() const {
  float longest = LensrigVirtualCameraBase::GetMaxDampTime();
  for (const Ref<LensrigComponentBase>& ref : m_Stages) {
    if (const LensrigComponentBase* c = ref.Get(); c != nullptr && c->IsValid()) {
      longest = std::max(longest, c->GetMaxDampTime());
    }
  }
  return longest;
}

void LensrigVirtualCamera::OnTargetObjectWarped(Scenode* target, Vector3 delta) {
  EnsurePipeline();
  for (const Ref<LensrigComponentBase>& ref : m_Stages) {
    if (LensrigComponentBase* c = ref.Get()) c->OnTargetObjectWarped(target, delta);
  }
  LensrigVirtualCameraBase::OnTargetObjectWarped(target, delta);
}

void LensrigVirtualCamera::ForceCameraPosition(Vector3 position, Quaternion rotation) {
  EnsurePipeline();
  for (const Ref<LensrigComponentBase>& ref : m_Stages) {
    if (LensrigComponentBase* c = ref.Get()) c->ForceCameraPosition(position, rotation);
  }
  LensrigVirtualCameraBase::ForceCameraPosition(position, rotation);
}

void LensrigVirtualCamera::RunStage(LensrigStage stage, CameraState& state, float deltaTime) {
  if (LensrigComponentBase* c = At(stage); c != nullptr && c->IsValid()) c->MutateCameraState(state, deltaTime);
  // Runs even when the stage has no valid component, so extensions still get their callback for an
  // empty stage.
  InvokePostPipelineStageCallback(stage, state, deltaTime);
}

void LensrigVirtualCamera::InternalUpdateCameraState(Vector3 worldUp, float deltaTime) {
  EnsurePipeline();
  // Work happens on a local copy; m_State keeps the previous update's result until CommitState, so
  // stages and extensions can still read it through State().
  CameraState state = PullStateFromVirtualCamera(worldUp, m_Lens);
  for (const Ref<LensrigComponentBase>& ref : m_Stages) {
    if (LensrigComponentBase* c = ref.Get(); c != nullptr && c->IsValid()) {
      c->PrePipelineMutateCameraState(state, deltaTime);
    }
  }
  const LensrigComponentBase* body = At(LensrigStage::Body);
  // Body runs once, on one side of Aim: true gives Aim, Body, Noise, Finalize. With no body
  // component this is false, and the Body callback comes before Aim.
  const bool bodyAfterAim = body != nullptr && body->BodyAppliesAfterAim();
  if (!bodyAfterAim) RunStage(LensrigStage::Body, state, deltaTime);
  RunStage(LensrigStage::Aim, state, deltaTime);
  if (bodyAfterAim) RunStage(LensrigStage::Body, state, deltaTime);
  RunStage(LensrigStage::Noise, state, deltaTime);
  RunStage(LensrigStage::Finalize, state, deltaTime);
  CommitState(state);
}

}  // namespace vg::engine
