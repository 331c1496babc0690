#pragma once
// The Java listener proxy of the foldable-display library: the library calls onChanged on a
// Java thread with the new window layout; the foldable-display manager reads it on the main
// thread. One callback's rectangles and enumerations are published together under a lock and
// read as one snapshot, so the main thread never sees half of one layout and half of another.

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/android/FoldableLayout.h"

namespace vg::device {

struct RectInt {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const RectInt&, const RectInt&) = default;
};

class FlexProxy final : public platform::WindowInfoLayoutListenerProxy {
 public:
  // The library's values plus one, so that 0 means nothing has been reported yet.
  enum class State : int { UNDEFINED = 0, FLAT = 1, HALF_OPENED = 2 };
  enum class Orientation : int { UNDEFINED = 0, HORIZONTAL = 1, VERTICAL = 2 };
  enum class OcclusionType : int { UNDEFINED = 0, NONE = 1, FULL = 2 };

  struct Layout {
    State state = State::UNDEFINED;
    Orientation orientation = Orientation::UNDEFINED;
    OcclusionType occlusionType = OcclusionType::UNDEFINED;
    RectInt foldBounds;
    RectInt currentMetrics;
    RectInt maxMetrics;
  };

  // On a Java thread. A layout that cannot be read is dropped whole (nothing is published).
  void onChanged(const std::shared_ptr<platform::IJavaObject>& layoutInfo) override;

  // A Java rectangle as (left, top, width(), height()); a missing one as (-1, -1, -1, -1).
  static RectInt ConvertToRectInt(const std::shared_ptr<platform::IJavaObject>& rect);

  // Any thread.
  Layout layout() const;
  State state() const { return layout().state; }
  // A new layout has arrived and has not been taken.
  bool needsUpdate() const { return m_NeedsUpdate.load(std::memory_order_acquire); }
  // The latest layout, clearing needsUpdate in the same step.
  Layout TakeUpdate();

 private:
  mutable std::mutex m_Mutex;
  Layout m_Layout;
  std::atomic<bool> m_NeedsUpdate{false};
};

const char* FlexStateName(FlexProxy::State state);

}  // namespace vg::device
