#pragma once
// The script source that `require` consults through the script system's loader.

#include <optional>
#include <string>
#include <string_view>

namespace vg::scripting {

class ILuaCustomLoader {
 public:
  virtual ~ILuaCustomLoader() = default;
  // The bytes of the script module with that name, or nothing.
  virtual std::optional<std::string> GetLuaData(std::string_view path) = 0;
  // Forgets the bytes of that module.
  virtual void RemoveLuaData(std::string_view path) = 0;
};

}  // namespace vg::scripting
