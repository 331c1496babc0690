#pragma once
// A posed instance of skeleton data: bones with local values and world transforms, slots with
// their attachments, and the current skin. Animations change the bones' local values
// (AnimationState::Apply); UpdateWorldTransform then computes every bone's world transform from
// its parent's, in the skeleton's own space (the root's parent is the identity).
//
//   skeleton::Skeleton skeleton(data);
//   skeleton.SetSkin("knight");            // slots show the skin's attachments
//   state.Apply(skeleton);
//   skeleton.UpdateWorldTransform();
//   float x = skeleton.FindBone("hand")->worldX;

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace vg::engine::skeleton {

struct Bone {
  const BoneData* data = nullptr;
  int parent = -1;
  // Local values.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  // World transform: [a b; c d] and the origin.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

  void SetToSetupPose();
  // The world rotation of the bone's x axis, in degrees.
  float WorldRotationX() const;
  float WorldScaleX() const;
  float WorldScaleY() const;
};

struct Slot {
  const SlotData* data = nullptr;
  int bone = 0;
  std::string attachmentName;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *m_Data; }
  std::vector<Bone>& bones() { return m_Bones; }
  const std::vector<Bone>& bones() const { return m_Bones; }
  const std::vector<Slot>& slots() const { return m_Slots; }
  Bone* FindBone(std::string_view name);
  const Slot* FindSlot(std::string_view name) const;

  // The current skin ("" for none: slots show their setup attachments).
  const std::string& skinName() const { return m_SkinName; }
  // Shows the named skin's attachments (slots it does not name show their setup attachment);
  // "" takes the skin off. An unknown name is logged and changes nothing.
  bool SetSkin(std::string_view name);

  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  void SetToSetupPose();
  void UpdateWorldTransform();

 private:
  std::shared_ptr<const SkeletonData> m_Data;
  std::vector<Bone> m_Bones;
  std::vector<Slot> m_Slots;
  std::string m_SkinName;
  const SkinData* m_Skin = nullptr;
};

}  // namespace vg::engine::skeleton
