/*
 * Poses one instance of shared skeleton data. The pose functions copy setup values into local
 * fields, and UpdateWorldTransform turns those into world matrices, so a local change does not
 * show in the world fields until that update runs again. Bone and slot indices match those in the
 * data, which lets an index found by name there be used here.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>
#include <numbers>

#include "engine/log/Logger.h"

namespace vg::engine::skeleton {

namespace {
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
}

void Bone::SetToSetupPose() {
  x = data->x;
  y = data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
}

// (a, c) is where the bone's x axis points in world space, so a = 0, c = 1 reads as 90 degrees.
float Bone::WorldRotationX() const { return std::atan2(c, a) * kDegrees; }
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : m_Data(std::move(data)) {
  m_Bones.resize(m_Data->bones.size());
  for (std::size_t i = 0; i < m_Bones.size(); ++i) {
    // Points into a vector owned by m_Data; the share held by this skeleton keeps it alive.
    m_Bones[i].data = &m_Data->bones[i];
    m_Bones[i].parent = m_Data->bones[i].parent;
  }
  m_Slots.resize(m_Data->slots.size());
  for (std::size_t i = 0; i < m_Slots.size(); ++i) {
    m_Slots[i].data = &m_Data->slots[i];
    m_Slots[i].bone = m_Data->slots[i].bone;
  }
  SetToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
  const int index = m_Data->FindBone(name);
  return index < 0 ? nullptr : &m_Bones[static_cast<std::size_t>(index)];
}

const Slot* Skeleton::FindSlot(std::string_view name) const {
  const int index = m_Data->FindSlot(name);
  return index < 0 ? nullptr : &m_Slots[static_cast<std::size_t>(index)];
}

bool Skeleton::SetSkin(std::string_view name) {
  const SkinData* skin = nullptr;
  if (!name.empty()) {
    skin = m_Data->FindSkin(name);
    if (skin == nullptr) {
      Debug::LogError("[Skeleton] SetSkin: no skin named \"" + std::string(name) + "\"");
      return false;
    }
  }
  m_Skin = skin;
  m_SkinName = std::string(name);
  SetSlotsToSetupPose();
  return true;
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& bone : m_Bones) bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  for (std::size_t i = 0; i < m_Slots.size(); ++i) {
    // A skin entry wins even when its name is empty; only a slot the skin leaves out falls back to
    // setup.
    const std::string* skinned = m_Skin ? m_Skin->AttachmentFor(static_cast<int>(i)) : nullptr;
    m_Slots[i].attachmentName = skinned ? *skinned : m_Slots[i].data->attachmentName;
  }
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::UpdateWorldTransform() {
  // boneOrder puts parents first, so p below already holds this pass's transform.
  for (int index : m_Data->boneOrder) {
    Bone& bone = m_Bones[static_cast<std::size_t>(index)];
    const float radians = bone.rotation / kDegrees;
    const float cos = std::cos(radians), sin = std::sin(radians);
    const float la = cos * bone.scaleX, lb = -sin * bone.scaleY;
    const float lc = sin * bone.scaleX, ld = cos * bone.scaleY;
    if (bone.parent < 0) {
      bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld;
      bone.worldX = bone.x;
      bone.worldY = bone.y;
      continue;
    }
    const Bone& p = m_Bones[static_cast<std::size_t>(bone.parent)];
    // Under an unscaled parent at the origin turned 90 degrees (a=0, b=-1, c=1, d=0), a child at
    // x=10, y=0 lands at world (0, 10).
    bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
    bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    bone.a = p.a * la + p.b * lc;
    bone.b = p.a * lb + p.b * ld;
    bone.c = p.c * la + p.d * lc;
    bone.d = p.c * lb + p.d * ld;
  }
}

}  // namespace vg::engine::skeleton
