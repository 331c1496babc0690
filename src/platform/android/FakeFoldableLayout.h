#pragma once
// Java objects of the foldable-display library for tests: a rectangle and a layout info, made
// from plain values and immutable once built, so any thread may read them.
//
//   auto info = FakeLayoutInfo::Make({.state = 0, .currentMetrics = {0, 0, 2176, 1812}});
//   listener->onChanged(info);

#include <memory>
#include <optional>

#include "platform/android/JavaInterop.h"

namespace vg::platform {

struct FakeRectValues {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class FakeJavaRect final : public IJavaObject {
 public:
  explicit FakeJavaRect(FakeRectValues values) : m_Values(values) {}
  JavaValue CallMethod(const std::string& methodName, const std::vector<JavaValue>& args) override;
  JavaValue GetField(const std::string& fieldName) override;
  std::string ToString() const override;

 private:
  FakeRectValues m_Values;
};

// The Java values of the library (state: 0 flat, 1 half opened; hinge: 0 horizontal,
// 1 vertical; occlusion: 0 none, 1 full). A missing rectangle is a null field.
struct FakeLayoutValues {
  int state = 0;
  int hingeOrientation = 0;
  int occlusionType = 0;
  std::optional<FakeRectValues> bounds;
  std::optional<FakeRectValues> currentMetrics;
  std::optional<FakeRectValues> maxMetrics;
};

class FakeLayoutInfo final : public IJavaObject {
 public:
  static std::shared_ptr<FakeLayoutInfo> Make(const FakeLayoutValues& values);
  explicit FakeLayoutInfo(const FakeLayoutValues& values);
  JavaValue CallMethod(const std::string& methodName, const std::vector<JavaValue>& args) override;
  JavaValue GetField(const std::string& fieldName) override;
  std::string ToString() const override { return "LayoutInfo"; }

 private:
  FakeLayoutValues m_Values;
  std::shared_ptr<IJavaObject> m_Bounds;
  std::shared_ptr<IJavaObject> m_Current;
  std::shared_ptr<IJavaObject> m_Max;
};

}  // namespace vg::platform
