#pragma once
// The UI skeleton: a graphic that plays a skeleton data asset's animations on the engine clock,
// as SkeletonAnimation does in the world (Time::deltaTime() × timeScale each Update while
// enabled and not frozen). Nothing is drawn: its geometry stays empty, so mesh modifiers on its
// node see a graphic that shows nothing. Besides the pose it keeps the steps callers take
// (re-initialisation, clearing, world-transform updates and mesh rebuilds), counted so they can
// be observed.
//
// Serialized: "skeletonDataAsset", "initialSkinName", "startingAnimation", "startingLoop",
// "timeScale", "freeze".

#include <string>

#include "engine/object/Object.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonPlayer.h"
#include "engine/ui/Graphic.h"

namespace vg::engine {

class SkeletonGraphic final : public Graphic {
 public:
  Ref<SkeletonDataAsset> skeletonDataAsset;
  std::string initialSkinName;
  std::string startingAnimation;
  bool startingLoop = false;
  float timeScale = 1;
  // Holds the pose and time.
  bool freeze = false;

  // The skeleton's current skin (kept for the next build when there is no skeleton).
  const std::string& SkinName() const { return m_SkinName; }
  void SetSkin(std::string skinName);

  // Null until built from data.
  skeleton::AnimationState* AnimationState() const { return m_Player.state(); }
  skeleton::Skeleton* Skeleton() const { return m_Player.skeleton(); }

  // Rebuilds the skeleton from the data asset (skin: the current one, else initialSkinName);
  // without `overwrite` a built one stays.
  void Initialize(bool overwrite);
  // Drops the skeleton and its mesh; the graphic shows nothing until initialised again.
  void Clear();
  void UpdateWorldTransform(bool physics);
  void UpdateMesh();

  // Initialised since the last Clear.
  bool IsValid() const { return m_Valid; }
  int InitializeCount() const { return m_InitializeCount; }
  int ClearCount() const { return m_ClearCount; }
  int WorldTransformCount() const { return m_WorldTransformCount; }
  int MeshRebuildCount() const { return m_MeshRebuildCount; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  bool ReceivesFrameCalls() const override { return true; }
  void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }

 private:
  skeleton::SkeletonPlayer m_Player;
  std::string m_SkinName;
  bool m_Valid = false;
  int m_InitializeCount = 0;
  int m_ClearCount = 0;
  int m_WorldTransformCount = 0;
  int m_MeshRebuildCount = 0;
};

}  // namespace vg::engine
