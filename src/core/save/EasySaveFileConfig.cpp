#include "core/save/EasySaveFileConfig.h"

namespace vg::core {

const EasySaveFileConfig::Entry* EasySaveFileConfig::FindEntry(std::string_view fileName) const {
  for (const Entry& entry : entries) {
    if (entry.fileName == fileName) return &entry;
  }
  return nullptr;
}

bool EasySaveFileConfig::HasFileName(std::string_view fileName) const { return FindEntry(fileName) != nullptr; }

std::string EasySaveFileConfig::GetVersion(std::string_view fileName) const {
  const Entry* entry = FindEntry(fileName);
  return entry ? entry->version : std::string();
}

bool EasySaveFileConfig::GetIsEncrypt(std::string_view fileName) const {
  const Entry* entry = FindEntry(fileName);
  return entry != nullptr && entry->isEncrypt;
}

void from_json(const nlohmann::json& json, EasySaveFileConfig::Entry& entry) {
  if (!json.is_object()) throw std::invalid_argument("an entry is not an object");
  if (json.contains("fileName")) json.at("fileName").get_to(entry.fileName);
  if (json.contains("version")) json.at("version").get_to(entry.version);
  if (json.contains("description")) json.at("description").get_to(entry.description);
  if (json.contains("isEncrypt")) json.at("isEncrypt").get_to(entry.isEncrypt);
}

}  // namespace vg::core
