/*
 * The constructor does all the set-up, loading canned replies into the SDK member.
 */
#include "DemoSdk.h"

namespace vg::app {

namespace {
constexpr const char* kDemoLogin =
    R"({"openuserid":"demo-player-1","accessToken":"demo-access-token","nickname":"Demo Player","type":0})";
}  // namespace

DemoSdk::DemoSdk() {
  // Both login calls get the same reply, so either one yields the same account.
  m_Sdk.AnswerAlways("LoginSilent", 1051, std::string(kDemoLogin));
  m_Sdk.AnswerAlways("Login", 1051, std::string(kDemoLogin));
  m_Sdk.AnswerAlways("GetGameDomains", 1306, std::string(R"(["demo.example"])"));
  m_Sdk.SetResult("GetLanguage", std::string("en"));
}

}  // namespace vg::app
