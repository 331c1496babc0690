/*
 * Sends analytics events through two separate back ends. Everything DataTrackMgr sends ends in the
 * JSON form of TrackTA_TQ, which logs an exception instead of passing it on, so tracking does not
 * interrupt the caller. TQNativeTrack takes the other road, through VantelEventHub.
 */
#include "sdk/hub/DataTrackMgr.h"

#include <map>

#include "core/log/GLog.h"
#include "engine/loop/Time.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "sdk/hub/VantelEventHub.h"
#include "sdk/hub/VantelMethods.h"

namespace vg::sdk {

void DataTrackMgr::TrackTA_TQ(const std::string& eventName, const nlohmann::json& parameters) {
  if (eventName.empty()) {
    core::GLog::Error("[DataTrackMgr] TrackTA_TQ: empty event name");
    return;
  }
  try {
    platform::IAnalyticsSdk& sdk = platform::AnalyticsSdk::Current();
    // Null parameters, the default, go out as empty text and not as the word null. dump() belongs
    // inside the try because it throws on strings that are not valid UTF-8.
    sdk.Track(eventName, parameters.is_null() ? std::string() : parameters.dump());
    sdk.Flush();
  } catch (const std::exception& error) {
    core::GLog::Error("[DataTrackMgr] TrackTA_TQ " + eventName + " failed: " + error.what());
  }
}

void DataTrackMgr::TrackTA_TQ(const std::string& eventName, int code, const std::string& msg) {
  TrackTA_TQ(eventName, nlohmann::json{{"code", code}, {"msg", msg}});
}

void DataTrackMgr::TrackBtn(const std::string& btnName) {
  if (btnName.empty()) {
    core::GLog::ErrorFormat("[TrackBtn] Invalid btnsName: {0}", btnName);
    return;
  }
  static std::map<std::string, double> s_LastClick;
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  auto last = s_LastClick.find(btnName);
  // After a click at 10.0 s, one at 10.9 s is ignored and one at 11.0 s counts. Ignored clicks do
  // not move the stored time, so steady clicking still gets through about once a second. A clock
  // reading below the stored time counts as a new click.
  if (last != s_LastClick.end() && now - last->second < 1.0 && now >= last->second) return;
  s_LastClick[btnName] = now;
  TrackTA_TQ("base_btn_click", nlohmann::json{{"btn_type", btnName}, {"customCode", 0}});
}

void DataTrackMgr::BeginTA_TQ(const std::string& eventName) {
  if (eventName.empty()) return;
  try {
    platform::AnalyticsSdk::Current().TimeEvent(eventName);
  } catch (const std::exception& error) {
    core::GLog::Error("[DataTrackMgr] BeginTA_TQ " + eventName + " failed: " + error.what());
  }
}

void TQNativeTrack::OnThirdEvent(const std::string& eventName, const nlohmann::json& parameters) {
  if (!VantelEventHub::IsNativeAvailable()) {
    core::GLog::Debug("[TQNativeTrack] OnThirdEvent " + eventName + " skip: Vantel not available");
    return;
  }
  VantelEventHub::CallStatic(VantelMethods::CustomEvent, {eventName, 2, parameters.dump()});
}

}  // namespace vg::sdk
