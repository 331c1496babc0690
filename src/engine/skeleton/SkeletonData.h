#pragma once
// The setup data of a 2D skeleton, read from our JSON skeleton format:
//
//   {
//     "bones": [                                   // any order; parents are named
//       {"name": "root"},
//       {"name": "arm", "parent": "root", "x": 10, "y": 0, "rotation": 90, "scaleX": 1, "scaleY": 1}
//     ],
//     "slots": [{"name": "body", "bone": "root", "attachment": "body"}],   // attachment optional
//     "skins": {"default": {"body": "body"}, "knight": {"body": "knight_body"}},  // slot -> attachment
//     "defaultSkin": "default",                    // optional
//     "animations": {
//       "walk": {
//         "duration": 1.5,                         // optional: else the last key or event time
//         "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1.5, "angle": 90}],
//                           "translate": [{"time": 0, "x": 0, "y": 0}],
//                           "scale": [{"time": 0, "x": 1, "y": 1}]}},
//         "events": [{"time": 0.5, "name": "step", "int": 1, "float": 0.5, "string": "left"}]
//       }
//     }
//   }
//
// Rotations are degrees counter-clockwise. Keys are relative to the setup pose: a rotate key adds
// its angle to the bone's setup rotation, a translate key its offset to the setup position, and a
// scale key multiplies the setup scale. Values between keys are interpolated linearly; before the
// first key the first holds, after the last the last. Keys and events are sorted by time.
//
// Input from outside is bounded (kMax* below) and checked: a document that is not JSON, names a
// missing parent, bone or slot, has a parent cycle, a negative duration or time, or exceeds a
// bound is refused with the reason, and no data is made.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vg::engine::skeleton {

inline constexpr std::size_t kMaxJsonBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxBones = 512;
inline constexpr std::size_t kMaxSlots = 512;
inline constexpr std::size_t kMaxSkins = 256;
inline constexpr std::size_t kMaxAnimations = 512;
inline constexpr std::size_t kMaxKeys = 4096;    // per timeline
inline constexpr std::size_t kMaxEvents = 1024;  // per animation
inline constexpr std::size_t kMaxNameLength = 256;

struct BoneData {
  std::string name;
  int parent = -1;  // index in SkeletonData::bones, -1 for a root
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachmentName;  // shown in the setup pose ("" for none)
};

struct SkinData {
  std::string name;
  // slot index -> the attachment the skin shows there.
  std::vector<std::pair<int, std::string>> attachments;
  const std::string* AttachmentFor(int slot) const;
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct EventKey {
  float time = 0;
  EventData event;
};

enum class TimelineKind { Rotate, Translate, Scale };

struct TimelineKey {
  float time = 0;
  float x = 0;  // the angle of a rotate key
  float y = 0;
};

struct BoneTimeline {
  int bone = 0;
  TimelineKind kind = TimelineKind::Rotate;
  std::vector<TimelineKey> keys;  // sorted by time, at least one
  // The value at `time` (linear between keys).
  TimelineKey Sample(float time) const;
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> timelines;
  std::vector<EventKey> events;  // sorted by time
};

}  // namespace vg::engine::skeleton

namespace vg::engine {

// What a skeleton data asset holds once read; shared by the skeletons made from it.
struct SkeletonData {
  std::string defaultSkinName;
  std::vector<skeleton::BoneData> bones;
  std::vector<int> boneOrder;  // bones, parents before children
  std::vector<skeleton::SlotData> slots;
  std::vector<skeleton::SkinData> skins;
  std::vector<skeleton::AnimationData> animations;

  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  const skeleton::SkinData* FindSkin(std::string_view name) const;
  const skeleton::AnimationData* FindAnimation(std::string_view name) const;

  // Reads the JSON format above (`defaultSkin` when the document names none); null with `error`
  // set when the document is refused.
  static std::shared_ptr<const SkeletonData> FromJson(std::string_view json, std::string& error,
                                                      std::string_view defaultSkin = {});
};

}  // namespace vg::engine
