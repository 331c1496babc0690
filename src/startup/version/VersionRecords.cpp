/*
 * Turns JSON text into the version records and back. The reply is parsed as a whole first; then
 * its keys are pulled one at a time through Reader, which leaves a field's default when the key is
 * absent and throws when the value cannot be converted. Redaction for logs works on the generic
 * JSON tree instead of the records, so keys the records do not know stay visible. The installed
 * record has its own reading path, which tells "no record" apart from malformed text. The
 * functions share no mutable state, and the records they return own their data.
 */
#include "startup/version/VersionRecords.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/storage/JsonText.h"

namespace vg::startup {

namespace {

using Json = nlohmann::ordered_json;

// Reads the keys of one object; every failure names the key path, never the value.
class Reader {
 public:
  // Only a reference to the object is kept, so the parsed document must outlive the reader. The
  // path is a prefix, empty or ending in a dot: "data." and key "review" are reported as
  // 'data.review'.
  Reader(const Json& object, std::string path) : m_Object(object), m_Path(std::move(path)) {}

  // A JSON null counts as an absent key, so for the scalar and list readers below both leave the
  // caller's default untouched.
  const Json* Find(const char* key) const {
    auto it = m_Object.find(key);
    if (it == m_Object.end() || it->is_null()) return nullptr;
    return &*it;
  }

  [[noreturn]] void Fail(const char* key, const char* expected) const {
    throw VersionReplyError("invalid value of key '" + m_Path + key + "': expected " + expected);
  }

  // Tolerates unquoted scalars by keeping their JSON spelling: 12 is stored as "12" and true as
  // "true". Objects and lists are refused.
  void Text(const char* key, std::string& out) const {
    const Json* value = Find(key);
    if (value == nullptr) return;
    if (value->is_string()) {
      out = value->get<std::string>();
    } else if (value->is_number() || value->is_boolean()) {
      out = value->dump();
    } else {
      Fail(key, "a text");
    }
  }

  // Accepts an integer, a float without a fraction or a decimal text, each checked against the
  // range of Int: 3, 3.0 and "3" all give 3, while 3.5 fails. The output is assigned only after
  // the checks pass.
  template <class Int>
  void Integer(const char* key, Int& out) const {
    const Json* value = Find(key);
    if (value == nullptr) return;
    if (value->is_number_integer()) {
      // The parser stores integers without a minus sign as unsigned. Read as int64,
      // 18446744073709551615 would turn into -1 and pass the range check below, so this kind is
      // compared as unsigned first.
      if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) Fail(key, "a smaller number");
        out = static_cast<Int>(number);
        return;
      }
      const auto number = value->get<std::int64_t>();
      if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max()) {
        Fail(key, "a smaller number");
      }
      out = static_cast<Int>(number);
      return;
    }
    if (value->is_number_float()) {
      const double number = value->get<double>();
      if (!(std::trunc(number) == number) || number < static_cast<double>(std::numeric_limits<Int>::min()) ||
          number > static_cast<double>(std::numeric_limits<Int>::max())) {
        Fail(key, "a whole number");
      }
      out = static_cast<Int>(number);
      return;
    }
    if (value->is_string()) {
      const std::string& text = value->get_ref<const std::string&>();
      Int number = 0;
      // from_chars skips no blanks and takes no plus sign, and the end check demands that the
      // whole text was used: "12" passes, while "", " 12", "+12" and "12a" fail, as does a number
      // too large for Int.
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      if (error != std::errc() || end != text.data() + text.size()) Fail(key, "a whole number");
      out = number;
      return;
    }
    Fail(key, "a whole number");
  }

  void Float(const char* key, float& out) const {
    const Json* value = Find(key);
    if (value == nullptr) return;
    if (!value->is_number()) Fail(key, "a number");
    out = static_cast<float>(value->get<double>());
  }

  void Bool(const char* key, bool& out) const {
    const Json* value = Find(key);
    if (value == nullptr) return;
    if (value->is_boolean()) {
      out = value->get<bool>();
    } else if (value->is_number_integer()) {
      out = value->get<std::int64_t>() != 0;
    } else {
      Fail(key, "true or false");
    }
  }

  void Texts(const char* key, std::vector<std::string>& out) const {
    const Json* value = Find(key);
    if (value == nullptr) return;
    if (!value->is_array()) Fail(key, "a list of texts");
    // The reply's list replaces the previous content instead of extending it. Null entries are
    // kept as empty texts, so the other entries keep their positions.
    out.clear();
    for (const Json& entry : *value) {
      if (entry.is_null()) {
        out.emplace_back();
      } else if (entry.is_string()) {
        out.push_back(entry.get<std::string>());
      } else {
        Fail(key, "a list of texts");
      }
    }
  }

  const Json* Object(const char* key) const {
    const Json* value = Find(key);
    if (value != nullptr && !value->is_object()) Fail(key, "an object");
    return value;
  }

 private:
  const Json& m_Object;
  std::string m_Path;
};

Json ParseJson(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& error) {
    // The parser's own text quotes the input around the error, so only its position is kept.
    throw VersionReplyError("the reply is not valid JSON (" +
                            engine::JsonTextPosition(text, error.byte) + ")");
  } catch (const Json::exception&) {
    // A number out of range, for one: its text quotes the number too.
    throw VersionReplyError("the reply is not valid JSON (a value is out of range)");
  }
}

// to_chars gives the shortest text that reads back as the same float, independent of the locale:
// 12.35f prints as "12.35" and 2.0f as "2".
std::string FloatText(float value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

constexpr int kMaxRedactionDepth = 128;

// False when the document is too deep to walk.
bool HideContext(Json& node, int depth) {
  // Bounds the recursion, so a deeply nested reply cannot exhaust the stack. The root is depth 0;
  // a value at depth 129 makes the whole walk fail, and the caller then shows none of the
  // document, because part of it was not visited.
  if (depth > kMaxRedactionDepth) return false;
  if (node.is_object()) {
    for (auto& [key, value] : node.items()) {
      if (key == "context") {
        // The value is replaced whatever its type and is not descended into, so nesting below a
        // "context" key does not count towards the depth limit.
        value = "***";
      } else if (!HideContext(value, depth + 1)) {
        return false;
      }
    }
  } else if (node.is_array()) {
    for (Json& value : node) {
      if (!HideContext(value, depth + 1)) return false;
    }
  }
  return true;
}

}  // namespace

std::string AppUpdateTypeName(AppUpdateType type) {
  switch (type) {
    case AppUpdateType::None: return "None";
    case AppUpdateType::Store: return "Store";
    case AppUpdateType::Other: return "Other";
  }
  // Reached for numbers without an enumerator, which Parse lets through: a reply with 7 prints
  // "7".
  return std::to_string(static_cast<std::int32_t>(type));
}

std::string VersionInfo::ToString() const {
  std::string notices;
  for (const std::string& notice : server_notices) notices += notice + "\n";
  if (server_notices.empty()) notices = "server_notices is empty";
  return "VersionInfo: app_ver: " + app_ver + ", res_ver: " + res_ver +
         ", app_update_type: " + AppUpdateTypeName(app_update_type) + ", app_update_url: " + app_update_url +
         ", package_size: " + std::to_string(package_size) + ", package_hash: " + package_hash +
         ", review: " + std::to_string(review) + ", quality: " + std::to_string(quality) + ", ip: " + ip +
         "  notice_ur:" + notices + "  hotfixSize: " + FloatText(hotfix_size);
}

// Rounds in integers, because a double quotient could land beside an exact half. 131072 bytes are
// 12.5 hundredths: quotient 12, remainder 524288, exactly half the divisor; 12 is even, so the
// result is 0.12. 393216 bytes are 37.5 hundredths; 37 is odd, so it becomes 0.38.
float VersionInfo::HotfixSizeMiB(const ZipCatalogue& zips) {
  std::int64_t bytes = 0;
  for (const auto& [name, zip] : zips) bytes += zip.size;
  // hundredths of a MiB = bytes * 100 / 2^20, rounded with halves to even.
  const bool negative = bytes < 0;
  // The division works on the magnitude and the sign is put back at the end, so a negative total
  // rounds symmetrically to a positive one.
  const std::uint64_t scaled = static_cast<std::uint64_t>(negative ? -bytes : bytes) * 100u;
  const std::uint64_t divisor = static_cast<std::uint64_t>(VersionDefine::kByteToMil);
  std::uint64_t hundredths = scaled / divisor;
  const std::uint64_t remainder = scaled % divisor;
  if (remainder * 2 > divisor || (remainder * 2 == divisor && hundredths % 2 == 1)) ++hundredths;
  const double value = static_cast<double>(hundredths) / 100.0;
  return static_cast<float>(negative ? -value : value);
}

VersionRequestInfo VersionRequestInfo::Parse(std::string_view body) {
  if (body.size() > kMaxReplyBytes) {
    throw VersionReplyError("the reply is larger than " + std::to_string(kMaxReplyBytes) + " bytes");
  }
  const Json document = ParseJson(body);
  if (!document.is_object()) throw VersionReplyError("the reply is not a JSON object");
  VersionRequestInfo reply;
  const Reader top(document, "");
  top.Integer("code", reply.code);
  top.Text("msg", reply.msg);
  top.Integer("time", reply.time);
  const Json* data = top.Object("data");
  // A reply may carry only code, msg and time; its data then keeps the defaults, so callers have
  // to look at the code before using it.
  if (data == nullptr) return reply;

  VersionInfo& info = reply.data;
  const Reader in(*data, "data.");
  in.Text("app_ver", info.app_ver);
  in.Text("res_ver", info.res_ver);
  // Read as a plain number first, since Integer works on arithmetic types. The cast checks
  // nothing, so users of app_update_type must expect values outside the named ones.
  std::int32_t updateType = 0;
  in.Integer("app_update_type", updateType);
  info.app_update_type = static_cast<AppUpdateType>(updateType);
  in.Text("app_update_url", info.app_update_url);
  in.Integer("package_size", info.package_size);
  in.Text("package_hash", info.package_hash);
  in.Integer("review", info.review);
  in.Integer("quality", info.quality);
  in.Text("ip", info.ip);
  in.Text("server_url", info.server_url);
  in.Integer("server_port", info.server_port);
  in.Integer("server_code", info.server_code);
  in.Texts("server_notices", info.server_notices);
  in.Bool("debug", info.debug);
  in.Integer("login_notices_show", info.login_notices_show);
  in.Texts("login_notices_url", info.login_notices_url);
  in.Text("context", info.context);
  in.Texts("zip_url", info.zip_url);
  if (const Json* zips = in.Object("zips")) {
    for (const auto& [name, value] : zips->items()) {
      // A null entry drops the patch from the catalogue, whereas any other value that is not an
      // object rejects the whole reply.
      if (value.is_null()) continue;
      if (!value.is_object()) throw VersionReplyError("invalid value of key 'data.zips." + name + "': expected an object");
      ZipInfo zip;
      const Reader entry(value, "data.zips." + name + ".");
      entry.Text("name", zip.name);
      entry.Text("hash", zip.hash);
      entry.Integer("size", zip.size);
      info.zips.emplace_back(name, std::move(zip));
    }
  }
  in.Float("hotfix_size", info.hotfix_size);
  in.Text("hotfix_url", info.hotfix_url);
  in.Text("upload_log_url", info.upload_log_url);
  in.Text("upload_log_url_base", info.upload_log_url_base);
  in.Integer("eaa_user", info.eaa_user);
  return reply;
}

std::string VersionRequestInfo::WithoutContext(std::string_view body) {
  static constexpr const char* kUnreadable = "(reply not shown: not valid JSON)";
  if (body.size() > kMaxReplyBytes) return kUnreadable;
  Json document;
  try {
    document = Json::parse(body.begin(), body.end());
  } catch (const Json::exception&) {
    return kUnreadable;
  }
  if (!HideContext(document, 0)) return "(reply not shown: nested too deeply)";
  // Compact output without ASCII escaping. The replace handler substitutes invalid UTF-8, where
  // the default handler would throw out of a logging call.
  return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Cuts one pair off the front per round. "MasterKey:ab||||x||||IVMasterKey:c:d" gives masterKey
// "ab" and ivMasterKey "c:d"; "x" is skipped for lack of a colon. When a key is repeated, its last
// non-empty value wins, and a key that never appears stays empty.
VersionContextKeys VersionContextKeys::Parse(std::string_view context) {
  VersionContextKeys keys;
  while (!context.empty()) {
    const std::size_t end = context.find(kSeparator);
    const std::string_view pair = context.substr(0, end);
    // Without a further separator the rest becomes empty, which ends the loop after the last pair.
    context = end == std::string_view::npos ? std::string_view() : context.substr(end + kSeparator.size());
    const std::size_t colon = pair.find(':');
    if (pair.empty() || colon == std::string_view::npos) continue;
    const std::string_view key = pair.substr(0, colon);
    const std::string_view value = pair.substr(colon + 1);
    if (value.empty()) continue;
    if (key == kMasterKey) {
      keys.masterKey = value;
    } else if (key == kIVMasterKey) {
      keys.ivMasterKey = value;
    }
  }
  return keys;
}

std::string ResVersionInfo::Serialize() const {
  Json document = Json::object();
  document["Version"] = Version;
  document["PackageNames"] = PackageNames;
  Json map = Json::object();
  for (const auto& [name, version] : PkgVersionMap) map[name] = version;
  document["PkgVersionMap"] = std::move(map);
  return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// None and an exception mean different things to VersionUtil::GetPkgVersionMap: it gives up at
// once on none but reads the file again after an exception, as the text may have been incomplete.
std::optional<ResVersionInfo> ResVersionInfo::DeserializeValid(std::string_view text) {
  // Blank text reads as no record, like a JSON null.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
  Json document;
  try {
    document = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& error) {
    // Described by position only, as every JSON error of the client.
    throw std::runtime_error("not valid JSON at " + engine::JsonTextPosition(text, error.byte));
  } catch (const Json::exception&) {
    throw std::runtime_error("not valid JSON: a value is out of range");
  }
  if (document.is_null()) return std::nullopt;
  if (!document.is_object()) throw std::runtime_error("the version record is not a JSON object");
  auto map = document.find("PkgVersionMap");
  // The package map is what marks a text as a version record. Version and PackageNames may be
  // missing and then stay empty, so {"PkgVersionMap":{}} is already a valid record.
  if (map == document.end() || map->is_null()) return std::nullopt;
  if (!map->is_object()) throw std::runtime_error("PkgVersionMap is not an object");
  ResVersionInfo record;
  if (auto version = document.find("Version"); version != document.end() && !version->is_null()) {
    record.Version = version->get<std::string>();
  }
  if (auto names = document.find("PackageNames"); names != document.end() && !names->is_null()) {
    for (const Json& name : *names) record.PackageNames.push_back(name.is_null() ? "" : name.get<std::string>());
  }
  for (const auto& [name, version] : map->items()) {
    // A null version keeps the package in the map with an empty version instead of dropping it.
    record.PkgVersionMap[name] = version.is_null() ? "" : version.get<std::string>();
  }
  return record;
}

}  // namespace vg::startup
