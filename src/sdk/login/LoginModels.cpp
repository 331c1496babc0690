/*
 * Fills login records from Java user objects or a guest GUID and writes their diagnostic lines.
 */
#include "sdk/login/LoginModels.h"

#include <algorithm>
#include <cctype>

#include "core/log/GLog.h"
#include "platform/android/JavaInterop.h"

namespace vg::sdk {

using core::GLog;

namespace {
std::string CallText(platform::IJavaObject* object, const char* method) {
  platform::JavaValue value = object->CallMethod(method, {});
  // A Java null or a result of another type holds no string and gives empty text, so a missing
  // value looks the same as an empty one.
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}
}  // namespace

void BaseLoginModel::ReadJavaUser(platform::IJavaObject* user, BaseLoginModel& model) {
  // Leaves the model as it was; fields that were already filled are not cleared.
  if (user == nullptr) return;
  model.ProviderId = CallText(user, "getProviderId");
  model.Token = CallText(user, "getToken");
  model.UserId = CallText(user, "getUserId");
}

void BaseLoginModel::LogMsg() const {
  GLog::Debug("[" + std::string(ClassName()) + "] ProviderId:" + ProviderId + " UserId:" + UserId);
}

std::shared_ptr<GoogleFacebookLoginModel> GoogleFacebookLoginModel::FromGuest(const std::string& guid) {
  std::string text = guid;
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  // "A1B2-C3" becomes "a1b2-c3", and the format is not checked.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::make_shared<GoogleFacebookLoginModel>("anonymous", text, text);
}

void NormalIphoneLoginModel::LogMsg() const {
  GLog::Debug("[" + std::string(ClassName()) + "] ProviderId:" + ProviderId + " UserId:" + UserId +
              " hasBindJson:" + (m_BindJson.empty() ? "False" : "True"));
}

// Separate from LogMsg, which this class does not override: a call to LogMsg prints the base line
// without NickName and LoginType.
void TQLoginModel::Log() const {
  GLog::Debug("[TQLoginModel] ProviderId:" + ProviderId + " UserId:" + UserId + " NickName:" + NickName +
              " LoginType:" + std::to_string(LoginType));
}

}  // namespace vg::sdk
