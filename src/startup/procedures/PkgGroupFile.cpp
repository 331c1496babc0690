#include "startup/procedures/PkgGroupFile.h"

#include <nlohmann/json.hpp>

#include "core/log/GLog.h"
#include "startup/patch/PatchNames.h"

namespace vg::startup {

std::optional<PkgGroupFile> PkgGroupFile::Parse(std::string_view text, std::string& error) {
  if (text.size() > kMaxBytes) {
    error = "larger than " + std::to_string(kMaxBytes) + " bytes";
    return std::nullopt;
  }
  nlohmann::ordered_json document = nlohmann::ordered_json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  if (!document.is_object()) {
    error = document.is_null() ? "null" : "not a JSON object";
    return std::nullopt;
  }
  PkgGroupFile file;
  for (auto& [name, value] : document.items()) {
    if (!IsSafePathComponent(name)) {
      core::GLog::Error("[PRODUCE][QexAssetProcedure] Ignore group with bad name: " + LoggableName(name));
      continue;
    }
    if (!value.is_array()) {
      core::GLog::Error("[PRODUCE][QexAssetProcedure] Ignore group " + name + ": not a list of files");
      continue;
    }
    std::vector<std::string> files;
    for (const auto& entry : value) {
      if (entry.is_string() && IsSafePathComponent(entry.get_ref<const std::string&>())) {
        files.push_back(entry.get<std::string>());
      } else {
        core::GLog::Error("[PRODUCE][QexAssetProcedure] Ignore a bad file name of group " + name);
      }
    }
    file.groups.emplace_back(name, std::move(files));
  }
  return file;
}

std::string PkgGroupFile::Serialize() const {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  for (const auto& [name, files] : groups) document[name] = files;
  return document.dump();
}

std::vector<std::string> PkgGroupFile::GroupNames() const {
  std::vector<std::string> names;
  names.reserve(groups.size());
  for (const auto& group : groups) names.push_back(group.first);
  return names;
}

}  // namespace vg::startup
