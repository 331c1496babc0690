#pragma once
// The analytics service's client SDK: named events with JSON parameters, timed events (a timer
// started for an event name is reported with the next event of that name) and an explicit flush.
// Without an installed SDK (this build) everything is dropped.

#include <mutex>
#include <string>
#include <vector>

namespace vg::platform {

class IAnalyticsSdk {
 public:
  virtual ~IAnalyticsSdk() = default;
  // `parametersJson` is a JSON object's text, or empty for none.
  virtual void Track(const std::string& eventName, const std::string& parametersJson) = 0;
  virtual void TimeEvent(const std::string& eventName) = 0;
  virtual void Flush() = 0;
};

class AnalyticsSdk {
 public:
  static IAnalyticsSdk& Current();
  // nullptr restores the absent SDK. The SDK must outlive its installation.
  static void Install(IAnalyticsSdk* sdk);
};

// Records what it is given; installs itself while it lives.
class FakeAnalyticsSdk final : public IAnalyticsSdk {
 public:
  struct Record {
    std::string kind;  // "track", "time" or "flush"
    std::string name;
    std::string parameters;
  };

  FakeAnalyticsSdk() { AnalyticsSdk::Install(this); }
  ~FakeAnalyticsSdk() override;
  FakeAnalyticsSdk(const FakeAnalyticsSdk&) = delete;
  FakeAnalyticsSdk& operator=(const FakeAnalyticsSdk&) = delete;

  void Track(const std::string& eventName, const std::string& parametersJson) override;
  void TimeEvent(const std::string& eventName) override;
  void Flush() override;

  std::vector<Record> Records() const;
  // The tracked events of that name, their parameters in order.
  std::vector<std::string> Tracked(const std::string& eventName) const;
  int TimerCount(const std::string& eventName) const;
  void Clear();

 private:
  mutable std::mutex m_Mutex;
  std::vector<Record> m_Records;
};

}  // namespace vg::platform
