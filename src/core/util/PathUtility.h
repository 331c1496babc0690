#pragma once
// File locations under the app's persistent data folder.
//
// Two ways to join, for two kinds of input:
// - Combine / GetPersistentDataPath follow the platform's path rules: parts are joined with '/',
//   and a part that is itself absolute replaces everything before it. Use them for paths the
//   application itself composes.
// - SafeJoin is for names that come from outside (servers, archives, scripts): it refuses
//   anything that could leave `base` instead of joining it. It logs nothing; the caller, who
//   knows where the name came from, logs the refusal.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vg::core {

class PathUtility {
 public:
  // The persistent data folder itself.
  static std::string GetPersistentDataPath();
  // The folder when `path` is empty, otherwise the folder joined with `path`.
  static std::string GetPersistentDataPath(std::string_view path);
  // The parts are joined first, then as above.
  static std::string GetPersistentDataPath(std::string_view path1, std::string_view path2);
  static std::string GetPersistentDataPath(std::string_view path1, std::string_view path2,
                                           std::string_view path3);
  static std::string GetPersistentDataPath(std::string_view path1, std::string_view path2,
                                           std::string_view path3, std::string_view path4);
  static std::string GetPersistentDataPath(const std::vector<std::string>& paths);

  // Joins with '/'; empty parts are skipped, an absolute part (leading '/') restarts the path.
  static std::string Combine(std::initializer_list<std::string_view> parts);
  static std::string Combine(const std::vector<std::string>& parts);

  // True when `parent` occurs anywhere in `path`, ignoring ASCII case, after backslashes in both
  // have become slashes. A substring test, not a folder test: "/a/database" contains "data".
  static bool IsChildOf(std::string_view path, std::string_view parent);

  // Longest relative name SafeJoin accepts.
  static constexpr std::size_t kMaxSafeRelativeBytes = 4096;

  // `base` joined with `relative`, or nullopt when `relative` is empty, absolute, too long, holds
  // a NUL byte, an empty component ("a//b", "a/") or a ".." component. Backslashes count as
  // separators (archives made on Windows use them) and come out as '/'.
  static std::optional<std::string> SafeJoin(std::string_view base, std::string_view relative);
};

}  // namespace vg::core
