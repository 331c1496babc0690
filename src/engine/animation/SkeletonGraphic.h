#pragma once
// The skeletal 2D animation runtime's UI graphic and its skeleton data asset, as recorded state:
// the data asset, the skin, re-initialisation from the data, clearing, world-transform updates
// and mesh rebuilds, each counted so callers' steps can be observed. No skeleton is posed.

#include <optional>
#include <string>

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DataObject.h"

namespace vg::engine {

struct SkeletonData {
  std::string defaultSkinName;
};

// Serialized: "m_DefaultSkinName", "m_HasSkeletonData" (false: the asset holds no skeleton).
class SkeletonDataAsset final : public DataObject {
 public:
  // The skeleton, or null when the asset has none. `quiet`: without error logs.
  const SkeletonData* GetSkeletonData(bool quiet);

  std::string m_DefaultSkinName = "default";
  bool m_HasSkeletonData = true;

 private:
  std::optional<SkeletonData> m_Data;
};

class SkeletonGraphic final : public Behaviour {
 public:
  Ref<SkeletonDataAsset> skeletonDataAsset;
  std::string initialSkinName;

  // The skeleton's current skin.
  const std::string& SkinName() const { return m_SkinName; }
  void SetSkin(std::string skinName) { m_SkinName = std::move(skinName); }

  // Rebuilds the skeleton from the data asset; `overwrite` drops the previous state.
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

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  std::string m_SkinName;
  bool m_Valid = false;
  int m_InitializeCount = 0;
  int m_ClearCount = 0;
  int m_WorldTransformCount = 0;
  int m_MeshRebuildCount = 0;
};

}  // namespace vg::engine
