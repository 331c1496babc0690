/*
 * Keeps one process-wide analytics SDK behind an atomic pointer that starts at a do-nothing
 * object, so Current has something to return at any time. The recording SDK appends each call to
 * one mutex-guarded list, and its queries filter that list by kind and name.
 */
#include "platform/sdk/AnalyticsSdk.h"

#include <atomic>

namespace vg::platform {
namespace {

class AbsentAnalytics final : public IAnalyticsSdk {
 public:
  void Track(const std::string&, const std::string&) override {}
  void TimeEvent(const std::string&) override {}
  void Flush() override {}
};

AbsentAnalytics s_Absent;
std::atomic<IAnalyticsSdk*> s_Current{&s_Absent};

}  // namespace

IAnalyticsSdk& AnalyticsSdk::Current() { return *s_Current.load(std::memory_order_acquire); }
void AnalyticsSdk::Install(IAnalyticsSdk* sdk) { s_Current.store(sdk ? sdk : &s_Absent, std::memory_order_release); }

FakeAnalyticsSdk::~FakeAnalyticsSdk() {
  // A different SDK installed since then stays in place; this undoes the object's own installation
  // and no other.
  if (&AnalyticsSdk::Current() == this) AnalyticsSdk::Install(nullptr);
}

void FakeAnalyticsSdk::Track(const std::string& eventName, const std::string& parametersJson) {
  std::lock_guard lock(m_Mutex);
  m_Records.push_back({"track", eventName, parametersJson});
}
void FakeAnalyticsSdk::TimeEvent(const std::string& eventName) {
  std::lock_guard lock(m_Mutex);
  m_Records.push_back({"time", eventName, ""});
}
void FakeAnalyticsSdk::Flush() {
  std::lock_guard lock(m_Mutex);
  m_Records.push_back({"flush", "", ""});
}

// Returns a copy, so the caller reads it without the lock while other threads go on recording.
std::vector<FakeAnalyticsSdk::Record> FakeAnalyticsSdk::Records() const {
  std::lock_guard lock(m_Mutex);
  return m_Records;
}

std::vector<std::string> FakeAnalyticsSdk::Tracked(const std::string& eventName) const {
  std::lock_guard lock(m_Mutex);
  std::vector<std::string> out;
  for (const Record& r : m_Records) {
    if (r.kind == "track" && r.name == eventName) out.push_back(r.parameters);
  }
  return out;
}

int FakeAnalyticsSdk::TimerCount(const std::string& eventName) const {
  std::lock_guard lock(m_Mutex);
  int n = 0;
  // Counts timer starts: two TimeEvent calls for one name give 2, and a later Track does not lower
  // that.
  for (const Record& r : m_Records) n += (r.kind == "time" && r.name == eventName) ? 1 : 0;
  return n;
}

void FakeAnalyticsSdk::Clear() {
  std::lock_guard lock(m_Mutex);
  m_Records.clear();
}

}  // namespace vg::platform
