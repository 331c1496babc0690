/*
 * Forwards start-up events from the message bus to analytics. Listen() registers two handlers, one
 * for the four-string package steps and one for the three-string failure form, and each handler
 * builds a JSON record and passes it to DataTrackMgr. A single process-wide flag pairs Listen()
 * with StopListening().
 */
#include "sdk/hub/AnalyticsBusListener.h"

#include <nlohmann/json.hpp>

#include "core/messaging/Messenger.h"
#include "engine/log/Logger.h"
#include "sdk/hub/DataTrackMgr.h"

namespace vg::sdk {

namespace {

using core::Messenger;
using FourStrings = core::MessengerCallback<std::string, std::string, std::string, std::string>;
using ThreeStrings = core::MessengerCallback<std::string, std::string, std::string>;

constexpr const char* kPackageStepEvents[] = {"ON_INIT_OFFLINEPLAYMODE", "ON_INIT_PACKAGEVERSION",
                                              "ON_REQUEST_PACKAGEVERSION", "ON_UPDATE_FIRST_PKG"};
// Also the last entry of kPackageStepEvents: this name is registered with both signatures, so it
// needs two additions and two removals.
constexpr const char* kHotfixFailureEvent = "ON_UPDATE_FIRST_PKG";

bool& Listening() {
  static bool s_Listening = false;
  return s_Listening;
}

// Only the exact text "success" counts as success; an empty result or "Success" is reported as a
// failure.
void OnPackageStep(std::string eventName, std::string packageName, std::string result, std::string message) {
  DataTrackMgr::TrackTA_TQ(eventName, nlohmann::json{
                                          {"pkgName", packageName},
                                          {"result", result == "success" ? AnalyticsBusListener::kSuccessText
                                                                         : AnalyticsBusListener::kFailureText},
                                          {"exception", message},
                                      });
  if (packageName.empty()) engine::Debug::LogError(eventName + " : pkgName is empty");
}

// No result is passed in, since this form carries failures only.
void OnHotfixFailure(std::string kind, std::string patchName, std::string message) {
  if (patchName.empty()) engine::Debug::LogError(kind + " : pkgName is empty");
  DataTrackMgr::TrackTA_TQ(kind, nlohmann::json{
                                     {"pkgName", patchName},
                                     {"result", AnalyticsBusListener::kFailureText},
                                     {"exception", message},
                                 });
}

}  // namespace

void AnalyticsBusListener::Listen() {
  if (Listening()) return;
  for (const char* name : kPackageStepEvents) {
    Messenger::AddListener<std::string, std::string, std::string, std::string>(name, FourStrings(&OnPackageStep));
  }
  Messenger::AddListener<std::string, std::string, std::string>(kHotfixFailureEvent,
                                                                ThreeStrings(&OnHotfixFailure));
  Listening() = true;
}

void AnalyticsBusListener::StopListening() {
  if (!Listening()) return;
  // Cleared before the removals, so a later Listen() registers again whatever the bus answers
  // here.
  Listening() = false;
  // The bus may have dropped the names meanwhile (its clean-up): nothing left to remove then.
  for (const char* name : kPackageStepEvents) {
    // Each removal has its own try block, so one name already gone does not keep the others
    // registered.
    try {
      Messenger::RemoveListener<std::string, std::string, std::string, std::string>(name, FourStrings(&OnPackageStep));
    } catch (const Messenger::ListenerException&) {
    }
  }
  try {
    Messenger::RemoveListener<std::string, std::string, std::string>(kHotfixFailureEvent, ThreeStrings(&OnHotfixFailure));
  } catch (const Messenger::ListenerException&) {
  }
}

bool AnalyticsBusListener::IsListening() { return Listening(); }

// Afterwards StopListening() returns at once and Listen() adds everything again, so the bus has to
// be emptied as well.
void AnalyticsBusListener::ResetForTests() { Listening() = false; }

}  // namespace vg::sdk
