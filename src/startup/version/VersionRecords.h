#pragma once
// The records of the version check: the version reply of the game API (VersionRequestInfo with
// its VersionInfo), the records cut from it (GameServer, ZipInfo, LoginSysDialogInfo), the
// installed resource versions (ResVersionInfo) and the updaters' constants.
//
//   VersionRequestInfo reply = VersionRequestInfo::Parse(body);   // throws VersionReplyError
//   if (reply.code == 1) UseKeys(VersionContextKeys::Parse(reply.data.context));
//   GLog::Debug("remote data: " + VersionRequestInfo::WithoutContext(body));
//
// The reply's "context" holds the bundle keys: nothing here writes it, or any part of the reply
// text, into a message. Parse errors name the key and the position, never the input.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vg::startup {

// How the application is updated.
enum class AppUpdateType : std::int32_t { None = 0, Store = 1, Other = 2 };
// "None", "Store", "Other"; the number for a value outside them.
std::string AppUpdateTypeName(AppUpdateType type);

// One patch archive of the catalogue.
struct ZipInfo {
  std::string name;  // file name of the archive on the CDN
  std::string hash;  // MD5 as hex text
  std::int32_t size = 0;
  bool operator==(const ZipInfo&) const = default;
};

// Patch name -> archive, in the reply's order.
using ZipCatalogue = std::vector<std::pair<std::string, ZipInfo>>;

// The game server of an accepted reply.
struct GameServer {
  std::string ip;
  std::int32_t port = 0;
  std::vector<std::string> server_notices;
  bool isDebug = false;
  std::int32_t server_code = 0;

  static GameServer Default() { return {}; }
  bool operator==(const GameServer&) const = default;
};

struct LoginSysDialogInfo {
  std::int32_t login_notices_show = 0;
  std::vector<std::string> login_notices_url;
  bool operator==(const LoginSysDialogInfo&) const = default;
};

// The version data of a reply; a value record. Missing keys keep these defaults.
struct VersionInfo {
  std::string app_ver;
  std::string res_ver;
  AppUpdateType app_update_type = AppUpdateType::None;
  std::string app_update_url;
  std::int64_t package_size = 0;
  std::string package_hash;
  std::int32_t review = 0;
  std::int32_t quality = 0;
  std::string ip;
  std::string server_url;
  std::int32_t server_port = 0;
  std::int32_t server_code = 0;
  std::vector<std::string> server_notices;
  bool debug = false;
  std::int32_t login_notices_show = 0;
  std::vector<std::string> login_notices_url;
  std::string context;  // bundle key material: never logged, stored or reported
  std::vector<std::string> zip_url;
  ZipCatalogue zips;
  float hotfix_size = 0.0f;  // MiB with two decimals
  std::string hotfix_url;
  std::string upload_log_url;
  std::string upload_log_url_base;
  std::int32_t eaa_user = 0;

  // One line for debug logs; leaves out the context.
  std::string ToString() const;

  // The catalogue's total size in MiB, rounded to two decimals with halves to even (exactly, on
  // the byte count); 0 for an empty catalogue.
  static float HotfixSizeMiB(const ZipCatalogue& zips);
};

// A reply that cannot be read: the message names the key or the position, never the input.
class VersionReplyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The reply of the version request.
struct VersionRequestInfo {
  std::int32_t code = 0;  // 1: success
  std::string msg;
  std::int64_t time = 0;
  VersionInfo data;

  // Throws VersionReplyError for text that is not a JSON object or holds a value of the wrong
  // type. Texts above kMaxReplyBytes are refused.
  static constexpr std::size_t kMaxReplyBytes = 8u << 20;
  static VersionRequestInfo Parse(std::string_view body);

  // The reply text with the value of every "context" key replaced by "***", for logs and
  // analytics; a text that does not parse gives a fixed placeholder instead of itself.
  static std::string WithoutContext(std::string_view body);
};

// The bundle keys carried by a reply's context: "key:value" pairs joined by "||||"; the value is
// everything after the first ':'. Empty pairs and pairs without ':' are skipped, keys other than
// "MasterKey" and "IVMasterKey" ignored, empty values not taken.
struct VersionContextKeys {
  static constexpr std::string_view kSeparator = "||||";
  static constexpr std::string_view kMasterKey = "MasterKey";
  static constexpr std::string_view kIVMasterKey = "IVMasterKey";

  std::string masterKey;
  std::string ivMasterKey;

  static VersionContextKeys Parse(std::string_view context);
};

// The installed resource versions, stored as "res_version.txt".
struct ResVersionInfo {
  std::string Version;
  std::vector<std::string> PackageNames;
  nlohmann::ordered_map<std::string, std::string> PkgVersionMap;  // in insertion order

  // Compact JSON, keys "Version", "PackageNames", "PkgVersionMap" in this order.
  std::string Serialize() const;
  // A record only when the text holds a non-null object with a non-null "PkgVersionMap"; none
  // otherwise. Throws (std::runtime_error) for text that is not JSON or has values of the
  // wrong type.
  static std::optional<ResVersionInfo> DeserializeValid(std::string_view text);
};

// Constants of the updaters.
struct VersionDefine {
  static constexpr std::int64_t kByteToMil = 1048576;
  static constexpr int kAndroidPackageInstallerMinLevel = 23;
  static constexpr int kAndroidNLevel = 24;
};

}  // namespace vg::startup
