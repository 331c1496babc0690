#pragma once
// The login results handed to the scripts: one record per login attempt, never shared between
// two results. The diagnostic logs never write the token or the bind JSON (both carry the login
// token).

#include <memory>
#include <string>
#include <string_view>

namespace vg::platform {
class IJavaObject;
}

namespace vg::sdk {

enum class TQLoginTypes : int {
  TQ_THREE_PLATFORM_UNKNOWN = -1,
  TQ_THREE_PLATFORM_GUEST = 0,
  TQ_THREE_PLATFORM_FACEBOOK = 1,
  TQ_THREE_PLATFORM_GOOGLE = 2,
  TQ_THREE_PLATFORM_APPLE = 3,
  TQ_THREE_PLATFORM_GAMECENTER = 4,
  TQ_THREE_PLATFORM_PHONE = 5,
  TQ_THREE_PLATFORM_HUAWEI = 6,
};

class BaseLoginModel {
 public:
  BaseLoginModel() = default;
  BaseLoginModel(std::string providerId, std::string token, std::string userId)
      : ProviderId(std::move(providerId)), Token(std::move(token)), UserId(std::move(userId)) {}
  virtual ~BaseLoginModel() = default;

  // From a Java user object: getProviderId, getToken, getUserId, in that order (none: empty).
  static void ReadJavaUser(platform::IJavaObject* user, BaseLoginModel& model);

  virtual std::string_view ClassName() const { return "BaseLoginModel"; }
  virtual void LogMsg() const;

  std::string ProviderId;
  std::string Token;
  std::string UserId;
  std::string VisitorId;  // the publisher login's guest id
};

class GoogleFacebookLoginModel : public BaseLoginModel {
 public:
  using BaseLoginModel::BaseLoginModel;
  // A guest: provider "anonymous", token and user id both the GUID's lower-case hyphenated text.
  static std::shared_ptr<GoogleFacebookLoginModel> FromGuest(const std::string& guid);

  std::string_view ClassName() const override { return "GoogleFacebookLoginModel"; }
  void Log() const { LogMsg(); }

  std::string BindJson;
};

class NormalIphoneLoginModel : public BaseLoginModel {
 public:
  using BaseLoginModel::BaseLoginModel;
  NormalIphoneLoginModel(std::string providerId, std::string token, std::string userId, std::string bindJson)
      : BaseLoginModel(std::move(providerId), std::move(token), std::move(userId)), m_BindJson(std::move(bindJson)) {}

  std::string_view ClassName() const override { return "NormalIphoneLoginModel"; }
  // Adds that a bind JSON is present (never its text).
  void LogMsg() const override;
  const std::string& BindJson() const { return m_BindJson; }

 private:
  std::string m_BindJson;
};

class TQLoginModel : public BaseLoginModel {
 public:
  TQLoginModel(std::string providerId, std::string token, std::string userId, std::string nickName,
               int loginType, std::string rawJson)
      : BaseLoginModel(std::move(providerId), std::move(token), std::move(userId)),
        NickName(std::move(nickName)),
        RawJson(std::move(rawJson)),
        LoginType(loginType) {}

  std::string_view ClassName() const override { return "TQLoginModel"; }
  void SetVisitorInfo(std::string visitorId) { VisitorId = std::move(visitorId); }
  void Log() const;

  std::string BindJson;
  std::string NickName;
  std::string RawJson;
  int LoginType = 0;
};

using LoginModelPtr = std::shared_ptr<BaseLoginModel>;

}  // namespace vg::sdk
