#pragma once
// The store of preloaded script and configuration bytes, by label and name, and the script
// loader of the script system. Creating it (Instance()) installs it as LuaManager's loader.
//
// Scripts (label "lua") are not preloaded: a name the store does not hold is loaded on first
// request, synchronously, as the text asset whose address is the module name exactly as
// `require` wrote it ("main"), through the asset manager; without an initialised asset manager,
// or when the packages have no such address, from the content folder (module "a.b" is
// content/scripts/a/b.lua). It is kept under "lua" until the runtime has compiled it
// (RemoveLuaData). Other labels ("protos", ...) are filled by the preload procedure and stay
// until removed; the first insertion of a name wins. Main thread only.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "scripting/lua/ILuaCustomLoader.h"

namespace vg::scripting {

class PreloadConfigs final : public ILuaCustomLoader {
 public:
  static constexpr std::string_view kLuaLabel = "lua";
  static constexpr std::size_t kMaxScriptBytes = 16u << 20;
  static constexpr std::size_t kMaxModuleNameLength = 256;

  static PreloadConfigs& Instance();

  std::optional<std::string> GetLuaData(std::string_view path) override;
  void RemoveLuaData(std::string_view path) override;

  // The bytes under label and name; a "lua" name not yet stored is loaded as a text asset.
  // Nothing for "pbc.protobuf", which the store never serves.
  std::optional<std::string> GetConfig(std::string_view label, std::string_view path);
  void SetConfig(std::string_view label, std::string_view path, std::string bytes);
  // False (nothing changed) when the name is there already: the first insertion wins.
  bool InsertConfig(std::string_view label, std::string_view name, std::string content);
  // The label's entries; null for an unknown label.
  const std::map<std::string, std::string, std::less<>>* GetConfigs(std::string_view label) const;
  void UnloadConfig(std::string_view label, std::string_view name);
  void RemoveConfigs(std::string_view label);
  void Dispose() {}
  bool Contains(std::string_view label, std::string_view path) const;
  // The on-demand script load (asset manager first, then the content folder).
  static std::optional<std::string> LoadLua(std::string_view key);

  // The text asset of a module name: content/scripts/<name with dots as slashes>.lua. Nothing
  // for a missing file or a name that is not a plain module name; throws on a read error.
  static std::optional<std::string> LoadTextAsset(std::string_view key);

  // For tests: forgets every entry.
  void Clear() { m_Store.clear(); }

 private:
  PreloadConfigs();
  bool IsIgnored(std::string_view path) const { return path == "pbc.protobuf"; }

  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> m_Store;
};

}  // namespace vg::scripting
