#pragma once
// The foldable-display helper library for games, as the client meets it: the window-layout
// listener interface it calls on a Java thread with a layout-info object whenever the window
// layout changes. The layout info carries the rectangles "bounds", "currentMetrics" and
// "maxMetrics" (android.graphics.Rect: fields "left", "top", methods "width()", "height()")
// and the ints "hingeOrientation", "state" and "occlusionType".

#include <memory>
#include <string_view>

#include "platform/android/JavaInterop.h"

namespace vg::platform {

class WindowInfoLayoutListenerProxy : public JavaProxy {
 public:
  static constexpr const char* kInterfaceName =
      "com.samsung.android.gamedev.foldable.FoldableHelper$WindowInfoLayoutListener";
  std::string_view InterfaceName() const override { return kInterfaceName; }
  // On a Java thread.
  virtual void onChanged(const std::shared_ptr<IJavaObject>& layoutInfo) = 0;
};

}  // namespace vg::platform
