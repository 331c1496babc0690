// The analytics records of the start-up's package steps, "ON_UPDATE_FIRST_PKG" in both its forms
// included: the patch manager's four strings and the hot-fix updater's three.
#include <string>
#include <vector>

#include "SdkTest.h"
#include "core/messaging/Messenger.h"
#include "sdk/hub/AnalyticsBusListener.h"

namespace vg::test {
namespace {

using core::Messenger;
using sdk::AnalyticsBusListener;

// Broadcasts start-up package events on the Messenger and checks the analytics records the
// listener makes of them. SetUp attaches the listener and TearDown detaches it before the base
// fixture goes, so a test starts with it already listening. Sent flattens the records into lines,
// which lets a test compare names, parameters and flushes in one ordered list.
class AnalyticsBusListenerTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    AnalyticsBusListener::Listen();
  }
  void TearDown() override {
    AnalyticsBusListener::StopListening();
    SdkTest::TearDown();
  }
  // "track name parameters" and "flush" in order.
  std::vector<std::string> Sent() const {
    std::vector<std::string> lines;
    for (const auto& record : analytics.Records()) {
      // A track line carries its name and parameters; other records show just their kind, such as
      // "flush".
      lines.push_back(record.kind == "track" ? record.name + " " + record.parameters : record.kind);
    }
    return lines;
  }
};

TEST_F(AnalyticsBusListenerTest, BothFormsOfTheFirstPackageEventArriveAsTheirOwnRecords) {
  using S = std::string;
  Messenger::Broadcast<S, S, S, S>("ON_UPDATE_FIRST_PKG", "update_mainfest_for_download", "DefaultPackage", "success", "");
  // The three-string form carries event, package and exception but no result, and it is recorded
  // as a failure. In the four-string form the result stands before the exception.
  Messenger::Broadcast<S, S, S>("ON_UPDATE_FIRST_PKG", "download_zip_error", "firstpkg", "HTTP 404");
  Messenger::Broadcast<S, S, S, S>("ON_UPDATE_FIRST_PKG", "clear_unused_bundle", "ExtraPackage", "error", "disk full");
  Messenger::Broadcast<S, S>("ON_UPDATE_FIRST_PKG", "neither", "form");  // no listener of this form
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        R"(update_mainfest_for_download {"exception":"","pkgName":"DefaultPackage","result":"成功"})",
                        "flush",
                        R"(download_zip_error {"exception":"HTTP 404","pkgName":"firstpkg","result":"失败"})",
                        "flush",
                        R"(clear_unused_bundle {"exception":"disk full","pkgName":"ExtraPackage","result":"失败"})",
                        "flush",
                    }));
  EXPECT_FALSE(logs->Contains("pkgName is empty"));
}

TEST_F(AnalyticsBusListenerTest, PackageStepsReportTheirResultAndAnEmptyPackageName) {
  using S = std::string;
  // The broadcast's name and the event are separate: bus picks the listener, and event, the first
  // argument, becomes the record's name.
  struct Case {
    const char* bus;
    const char* event;
    const char* pkg;
    const char* result;
    const char* sent;
  };
  // The result is compared exactly: "success" is reported as a success, while "Success" with a
  // capital counts as a failure.
  const Case cases[] = {
      {"ON_INIT_OFFLINEPLAYMODE", "init_offlineplaymode", "DefaultPackage", "success",
       R"(init_offlineplaymode {"exception":"m","pkgName":"DefaultPackage","result":"成功"})"},
      {"ON_INIT_PACKAGEVERSION", "init_packageversion", "ExtraPackage", "Success",
       R"(init_packageversion {"exception":"m","pkgName":"ExtraPackage","result":"失败"})"},
      {"ON_REQUEST_PACKAGEVERSION", "request_packageversion", "", "error",
       R"(request_packageversion {"exception":"m","pkgName":"","result":"失败"})"},
  };
  for (const Case& c : cases) {
    analytics.Clear();
    Messenger::Broadcast<S, S, S, S>(c.bus, c.event, c.pkg, c.result, "m");
    EXPECT_EQ(Sent(), (std::vector<std::string>{c.sent, "flush"})) << c.bus;
  }
  // An empty package name is logged but does not hold the record back; it is still sent with an
  // empty pkgName.
  EXPECT_EQ(logs->Count("request_packageversion : pkgName is empty"), 1);
  analytics.Clear();
  Messenger::Broadcast<S, S, S>("ON_UPDATE_FIRST_PKG", "verify_zip_error", "", "md5 mismatch");
  EXPECT_EQ(logs->Count("verify_zip_error : pkgName is empty"), 1);
  // The two entries are the track record and its flush.
  EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(AnalyticsBusListenerTest, ListeningTwiceSendsOnceAndStoppingLeavesOtherListeners) {
  using S = std::string;
  // SetUp has already attached the listener, so this is the second Listen. A doubled handler would
  // show as two records for one broadcast.
  AnalyticsBusListener::Listen();
  int others = 0;
  Messenger::AddListener<S, S, S, S>("ON_UPDATE_FIRST_PKG", [&others](S, S, S, S) { ++others; });
  Messenger::Broadcast<S, S, S, S>("ON_UPDATE_FIRST_PKG", "clear_unused_bundle", "DefaultPackage", "success", "");
  EXPECT_EQ(analytics.Tracked("clear_unused_bundle").size(), 1u);
  AnalyticsBusListener::StopListening();
  analytics.Clear();
  Messenger::Broadcast<S, S, S, S>("ON_UPDATE_FIRST_PKG", "clear_unused_bundle", "DefaultPackage", "success", "");
  Messenger::Broadcast<S, S, S>("ON_UPDATE_FIRST_PKG", "download_zip_error", "firstpkg", "HTTP 404");
  EXPECT_TRUE(analytics.Records().empty());
  // The other listener has the four-string form, so it counts the two broadcasts of that form, one
  // before and one after the stop, and not the three-string one.
  EXPECT_EQ(others, 2);
  AnalyticsBusListener::Listen();  // again after a stop
  Messenger::Broadcast<S, S, S>("ON_UPDATE_FIRST_PKG", "download_zip_error", "firstpkg", "HTTP 404");
  EXPECT_EQ(analytics.Tracked("download_zip_error").size(), 1u);
}

}  // namespace
}  // namespace vg::test
