/*
 * Turns a layout object handed over by Java into a plain Layout and passes it between threads.
 * onChanged fills a local Layout, with no lock held during the Java calls, then stores it and
 * raises the update flag under m_Mutex. A reader copies it with layout, which leaves the flag
 * alone, or with TakeUpdate, which clears it.
 */
#include "device/info/FlexProxy.h"

#include <variant>

#include "engine/log/Logger.h"

namespace vg::device {

namespace {

int IntOf(const platform::JavaValue& value, const char* what) {
  if (const int* number = std::get_if<int>(&value)) return *number;
  throw platform::JavaException(std::string("java.lang.ClassCastException: ") + what);
}

// A value of another type gives null, which ConvertToRectInt turns into the -1 rectangle; a wrong
// integer, by contrast, throws and rejects the whole layout.
std::shared_ptr<platform::IJavaObject> ObjectOf(const platform::JavaValue& value) {
  if (const auto* object = std::get_if<std::shared_ptr<platform::IJavaObject>>(&value)) return *object;
  return nullptr;
}

}  // namespace

const char* FlexStateName(FlexProxy::State state) {
  switch (state) {
    case FlexProxy::State::UNDEFINED: return "UNDEFINED";
    case FlexProxy::State::FLAT: return "FLAT";
    case FlexProxy::State::HALF_OPENED: return "HALF_OPENED";
  }
  // Reached for a number without an enumerator, since onChanged casts whatever the library
  // reports.
  return "UNDEFINED";
}

RectInt FlexProxy::ConvertToRectInt(const std::shared_ptr<platform::IJavaObject>& rect) {
  if (!rect) return RectInt{-1, -1, -1, -1};
  return RectInt{IntOf(rect->GetField("left"), "left"), IntOf(rect->GetField("top"), "top"),
                 IntOf(rect->CallMethod("width", {}), "width()"),
                 IntOf(rect->CallMethod("height", {}), "height()")};
}

void FlexProxy::onChanged(const std::shared_ptr<platform::IJavaObject>& layoutInfo) {
  if (!layoutInfo) return;
  Layout read;
  try {
    read.foldBounds = ConvertToRectInt(ObjectOf(layoutInfo->GetField("bounds")));
    read.currentMetrics = ConvertToRectInt(ObjectOf(layoutInfo->GetField("currentMetrics")));
    read.maxMetrics = ConvertToRectInt(ObjectOf(layoutInfo->GetField("maxMetrics")));
    // A reported 0 is stored as 1, HORIZONTAL; state and occlusionType shift the same way.
    read.orientation = static_cast<Orientation>(IntOf(layoutInfo->GetField("hingeOrientation"), "hingeOrientation") + 1);
    read.state = static_cast<State>(IntOf(layoutInfo->GetField("state"), "state") + 1);
    read.occlusionType = static_cast<OcclusionType>(IntOf(layoutInfo->GetField("occlusionType"), "occlusionType") + 1);
  } catch (const std::exception& e) {
    // Nothing may leave a Java thread's callback.
    engine::Debug::LogWarning(std::string("[FlexProxy] layout info unreadable: ") + e.what());
    return;
  }
  {
    std::lock_guard lock(m_Mutex);
    m_Layout = read;
    m_NeedsUpdate.store(true, std::memory_order_release);
  }
}

FlexProxy::Layout FlexProxy::layout() const {
  std::lock_guard lock(m_Mutex);
  return m_Layout;
}

FlexProxy::Layout FlexProxy::TakeUpdate() {
  std::lock_guard lock(m_Mutex);
  // Cleared under the lock onChanged publishes under, so a layout arriving after this copy raises
  // the flag again and is not lost.
  m_NeedsUpdate.store(false, std::memory_order_release);
  return m_Layout;
}

}  // namespace vg::device
