#pragma once
// Records which properties of which rect transforms a layout controller drives, so that
// tools and checks can tell driven values from the ones a user set. Clear releases them all.

#include <cstdint>
#include <vector>

#include "engine/base/EnumFlags.h"
#include "engine/object/Object.h"

namespace vg::engine {

class RectTransform;

enum class DrivenTransformProperties : std::uint32_t {
  None = 0,
  AnchoredPositionX = 1u << 1,
  AnchoredPositionY = 1u << 2,
  AnchoredPositionZ = 1u << 3,
  Rotation = 1u << 4,
  ScaleX = 1u << 5,
  ScaleY = 1u << 6,
  ScaleZ = 1u << 7,
  AnchorMinX = 1u << 8,
  AnchorMinY = 1u << 9,
  AnchorMaxX = 1u << 10,
  AnchorMaxY = 1u << 11,
  SizeDeltaX = 1u << 12,
  SizeDeltaY = 1u << 13,
  PivotX = 1u << 14,
  PivotY = 1u << 15,
  AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
  AnchorMin = AnchorMinX | AnchorMinY,
  AnchorMax = AnchorMaxX | AnchorMaxY,
  Anchors = AnchorMin | AnchorMax,
  SizeDelta = SizeDeltaX | SizeDeltaY,
  Pivot = PivotX | PivotY,
  AnchoredPosition3D = AnchoredPosition | AnchoredPositionZ,
  Scale = ScaleX | ScaleY | ScaleZ,
  All = 0xffffffffu,
};
template <>
struct EnableEnumFlags<DrivenTransformProperties> : std::true_type {};

class DrivenRectTransformTracker {
 public:
  // `driver` drives `properties` of `target`.
  void Add(const Object* driver, RectTransform* target, DrivenTransformProperties properties);
  // Releases everything this tracker drives.
  void Clear();
  bool Empty() const { return m_Entries.empty(); }
  // The records held (a target recorded several times counts each time).
  std::size_t Count() const { return m_Entries.size(); }

 private:
  struct Entry {
    Ref<RectTransform> target;
    std::uint32_t properties;
  };
  std::vector<Entry> m_Entries;
};

}  // namespace vg::engine
