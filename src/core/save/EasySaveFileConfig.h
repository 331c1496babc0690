#pragma once
// The settings asset that lists the save-file names the store accepts, each with its data
// version and encryption switch.
//   { "type": "EasySaveFileConfig",
//     "entries": [ { "fileName": "login", "version": "1", "description": "", "isEncrypt": false } ] }

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/DataObject.h"

namespace vg::core {

class EasySaveFileConfig : public engine::DataObject {
 public:
  struct Entry {
    std::string fileName;
    std::string version;
    // For the people who edit the asset; the program does not read it.
    std::string description;
    bool isEncrypt = false;
  };

  std::vector<Entry> entries;

  // Each takes the first entry whose fileName equals the argument exactly.
  bool HasFileName(std::string_view fileName) const;
  // Empty when there is no such entry.
  std::string GetVersion(std::string_view fileName) const;
  bool GetIsEncrypt(std::string_view fileName) const;

 private:
  const Entry* FindEntry(std::string_view fileName) const;
};

// Absent fields keep their defaults; a field of the wrong kind throws (the asset is refused).
void from_json(const nlohmann::json& json, EasySaveFileConfig::Entry& entry);

}  // namespace vg::core
