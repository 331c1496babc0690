/*
 * Counts the calls made on a skeleton graphic, with Initialize and Clear switching its validity,
 * and builds the asset's skeleton data on demand.
 */
#include "engine/animation/SkeletonGraphic.h"

namespace vg::engine {

const SkeletonData* SkeletonDataAsset::GetSkeletonData(bool quiet) {
  if (!m_HasSkeletonData) return nullptr;
  // The skin name is copied on the first successful call; later changes to m_DefaultSkinName do
  // not reach the built data.
  if (!m_Data) m_Data = SkeletonData{m_DefaultSkinName};
  return &*m_Data;
}

void SkeletonGraphic::Initialize(bool overwrite) {
  ++m_InitializeCount;
  m_Valid = true;
}

void SkeletonGraphic::Clear() {
  ++m_ClearCount;
  m_Valid = false;
}

void SkeletonGraphic::UpdateWorldTransform(bool physics) { ++m_WorldTransformCount; }

void SkeletonGraphic::UpdateMesh() { ++m_MeshRebuildCount; }

}  // namespace vg::engine
