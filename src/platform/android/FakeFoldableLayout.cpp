/*
 * Serves foldable-display layout data as Java objects: a layout info hands out its rectangles and
 * numbers through GetField(), and each rectangle works out its far edges from position and size.
 */
#include "platform/android/FakeFoldableLayout.h"

namespace vg::platform {

JavaValue FakeJavaRect::CallMethod(const std::string& methodName, const std::vector<JavaValue>&) {
  // Width and height are methods here and the four edges are fields, so the two are not
  // interchangeable by name.
  if (methodName == "width") return m_Values.width;
  if (methodName == "height") return m_Values.height;
  throw JavaException("java.lang.NoSuchMethodError: Rect." + methodName);
}

JavaValue FakeJavaRect::GetField(const std::string& fieldName) {
  if (fieldName == "left") return m_Values.left;
  if (fieldName == "top") return m_Values.top;
  // Left 100 and width 200 give right 300: the edge lies just past the last column.
  if (fieldName == "right") return m_Values.left + m_Values.width;
  if (fieldName == "bottom") return m_Values.top + m_Values.height;
  return IJavaObject::GetField(fieldName);
}

std::string FakeJavaRect::ToString() const {
  return "Rect(" + std::to_string(m_Values.left) + ", " + std::to_string(m_Values.top) + " - " +
         std::to_string(m_Values.left + m_Values.width) + ", " +
         std::to_string(m_Values.top + m_Values.height) + ")";
}

namespace {
std::shared_ptr<IJavaObject> RectOf(const std::optional<FakeRectValues>& values) {
  // A missing rectangle becomes a null pointer, which GetField() turns into a Java null.
  return values ? std::make_shared<FakeJavaRect>(*values) : nullptr;
}
}  // namespace

std::shared_ptr<FakeLayoutInfo> FakeLayoutInfo::Make(const FakeLayoutValues& values) {
  return std::make_shared<FakeLayoutInfo>(values);
}

FakeLayoutInfo::FakeLayoutInfo(const FakeLayoutValues& values)
    : m_Values(values),
      m_Bounds(RectOf(values.bounds)),
      m_Current(RectOf(values.currentMetrics)),
      m_Max(RectOf(values.maxMetrics)) {}

JavaValue FakeLayoutInfo::CallMethod(const std::string& methodName, const std::vector<JavaValue>&) {
  // The layout info offers its data only as fields.
  throw JavaException("java.lang.NoSuchMethodError: LayoutInfo." + methodName);
}

JavaValue FakeLayoutInfo::GetField(const std::string& fieldName) {
  auto object = [](const std::shared_ptr<IJavaObject>& value) -> JavaValue {
    // Null has to be monostate; a null pointer put into the value would count as an object.
    if (!value) return std::monostate{};
    return value;
  };
  if (fieldName == "bounds") return object(m_Bounds);
  if (fieldName == "currentMetrics") return object(m_Current);
  if (fieldName == "maxMetrics") return object(m_Max);
  if (fieldName == "state") return m_Values.state;
  if (fieldName == "hingeOrientation") return m_Values.hingeOrientation;
  if (fieldName == "occlusionType") return m_Values.occlusionType;
  return IJavaObject::GetField(fieldName);
}

}  // namespace vg::platform
