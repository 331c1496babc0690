#pragma once
// "pkg_group.txt": the package groups (patches) whose content ships inside the application, each
// with the file names of its bundle files in the built-in package "DefaultPackage":
//   {"firstpkg": ["a.bundle"], "patch_ui": ["ui.bundle", "ui_b.bundle"]}
// Member names become folder names below "Qex" and file names below the group's folder, so a
// member whose name is not one path component is dropped (logged), as is a file name that is not;
// a value that is not an array of strings is dropped too. Members keep the order read.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vg::startup {

struct PkgGroupFile {
  static constexpr const char* kFileName = "pkg_group.txt";
  static constexpr std::size_t kMaxBytes = 4u << 20;

  std::vector<std::pair<std::string, std::vector<std::string>>> groups;

  // Nullopt when the text is not a JSON object ("null" included); `error` says why.
  static std::optional<PkgGroupFile> Parse(std::string_view text, std::string& error);
  // Compact JSON, members in order.
  std::string Serialize() const;
  std::vector<std::string> GroupNames() const;
};

}  // namespace vg::startup
