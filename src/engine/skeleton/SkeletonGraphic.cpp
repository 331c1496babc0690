#include "engine/skeleton/SkeletonGraphic.h"

#include "engine/loop/Time.h"

namespace vg::engine {

void SkeletonGraphic::SetSkin(std::string skinName) {
  m_SkinName = std::move(skinName);
  if (skeleton::Skeleton* skeleton = Skeleton()) skeleton->SetSkin(m_SkinName);
}

void SkeletonGraphic::Initialize(bool overwrite) {
  ++m_InitializeCount;
  m_Valid = true;
  if (m_Player.IsBuilt() && !overwrite) return;
  m_Player.Build(skeletonDataAsset.Get(), m_SkinName.empty() ? initialSkinName : m_SkinName, startingAnimation,
                 startingLoop);
  SetVerticesDirty();
}

void SkeletonGraphic::Clear() {
  ++m_ClearCount;
  m_Valid = false;
  m_Player.Reset();
  SetVerticesDirty();
}

void SkeletonGraphic::UpdateWorldTransform(bool physics) {
  ++m_WorldTransformCount;
  if (skeleton::Skeleton* skeleton = Skeleton()) skeleton->UpdateWorldTransform();
}

void SkeletonGraphic::UpdateMesh() {
  ++m_MeshRebuildCount;
  SetVerticesDirty();
}

void SkeletonGraphic::Awake() {
  Graphic::Awake();
  if (skeletonDataAsset) Initialize(false);
}

void SkeletonGraphic::Update() {
  if (!freeze) m_Player.Advance(Time::deltaTime() * timeScale);
}

void SkeletonGraphic::OnDestroy() {
  m_Player.Reset();
  Graphic::OnDestroy();
}

}  // namespace vg::engine
