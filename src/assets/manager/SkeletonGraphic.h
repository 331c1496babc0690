#pragma once
// Stand-ins for the skeletal-animation runtime's UI graphic and its skeleton data asset: as much
// as the asset manager's skeleton load drives (data asset, skin, re-initialisation, world
// transform, mesh rebuild), with counters so the steps can be observed. The real runtime
// replaces these.

#include <optional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/DataObject.h"

namespace vg::assets {

struct SkeletonData {
  std::string defaultSkinName;
};

// Serialized: "m_DefaultSkinName", "m_HasSkeletonData" (false: the asset holds no skeleton).
class SkeletonDataAsset final : public engine::DataObject {
 public:
  // The skeleton, or null when the asset has none. `quiet`: without error logs.
  const SkeletonData* GetSkeletonData(bool quiet);

  std::string m_DefaultSkinName = "default";
  bool m_HasSkeletonData = true;

 private:
  std::optional<SkeletonData> m_Data;
};

class SkeletonGraphic final : public engine::Behaviour {
 public:
  engine::Ref<SkeletonDataAsset> skeletonDataAsset;
  std::string initialSkinName;

  // The skeleton's current skin.
  const std::string& SkinName() const { return m_SkinName; }
  void SetSkin(std::string skinName) { m_SkinName = std::move(skinName); }

  // Rebuilds the skeleton from the data asset; `overwrite` drops the previous state.
  void Initialize(bool overwrite);
  void UpdateWorldTransform(bool physics);
  void UpdateMesh();

  int InitializeCount() const { return m_InitializeCount; }
  int WorldTransformCount() const { return m_WorldTransformCount; }
  int MeshRebuildCount() const { return m_MeshRebuildCount; }

 private:
  std::string m_SkinName;
  int m_InitializeCount = 0;
  int m_WorldTransformCount = 0;
  int m_MeshRebuildCount = 0;
};

}  // namespace vg::assets
