#include "sdk/login/TQAccountBindState.h"

#include <nlohmann/json.hpp>

#include "core/log/GLog.h"
#include "sdk/hub/SdkJson.h"

namespace vg::sdk {

std::string TQAccountBindState::ToJson() const {
  nlohmann::ordered_json json;
  json["IsBindFacebook"] = IsBindFacebook;
  json["IsBindGoogle"] = IsBindGoogle;
  json["IsBindPhone"] = IsBindPhone;
  json["IsBindHuaWei"] = IsBindHuaWei;
  return json.dump();
}

std::optional<TQAccountBindState> TQAccountBindState::TryParse(std::string_view json) {
  if (json.empty()) return std::nullopt;
  std::string error;
  std::optional<nlohmann::json> document = SdkJson::Parse(json, &error);
  if (!document) {
    core::GLog::Error("[TQAccountBindState] TryParse: " + error);
    return std::nullopt;
  }
  if (!document->is_object()) {
    core::GLog::Error("[TQAccountBindState] TryParse: not a JSON object");
    return std::nullopt;
  }
  TQAccountBindState state;
  auto read = [&](const char* name, int& member) {
    auto it = document->find(name);
    if (it == document->end() || it->is_null()) return true;
    if (it->is_number_integer()) {
      member = static_cast<int>(it->get<std::int64_t>());
      return true;
    }
    if (it->is_boolean()) {
      member = it->get<bool>() ? 1 : 0;
      return true;
    }
    core::GLog::Error(std::string("[TQAccountBindState] TryParse: ") + name + " is not an integer");
    return false;
  };
  if (!read("IsBindFacebook", state.IsBindFacebook) || !read("IsBindGoogle", state.IsBindGoogle) ||
      !read("IsBindPhone", state.IsBindPhone) || !read("IsBindHuaWei", state.IsBindHuaWei)) {
    return std::nullopt;
  }
  return state;
}

}  // namespace vg::sdk
