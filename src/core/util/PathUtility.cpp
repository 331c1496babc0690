#include "core/util/PathUtility.h"

#include <algorithm>

#include "engine/storage/DataFolders.h"

namespace vg::core {

namespace {
bool IsAbsolute(std::string_view part) { return !part.empty() && part.front() == '/'; }

template <class Parts>
std::string CombineParts(const Parts& parts) {
  std::string joined;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (IsAbsolute(part) || joined.empty()) {
      joined.assign(part);
    } else {
      if (joined.back() != '/') joined.push_back('/');
      joined.append(part);
    }
  }
  return joined;
}

std::string UnderPersistentData(std::string_view path) {
  return CombineParts(std::initializer_list<std::string_view>{
      engine::DataFolders::PersistentDataPath(), path});
}

std::string Slashed(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string PathUtility::GetPersistentDataPath() {
  return engine::DataFolders::PersistentDataPath();
}

std::string PathUtility::GetPersistentDataPath(std::string_view path) {
  return UnderPersistentData(path);
}

std::string PathUtility::GetPersistentDataPath(std::string_view path1, std::string_view path2) {
  return UnderPersistentData(Combine({path1, path2}));
}

std::string PathUtility::GetPersistentDataPath(std::string_view path1, std::string_view path2,
                                               std::string_view path3) {
  return UnderPersistentData(Combine({path1, path2, path3}));
}

std::string PathUtility::GetPersistentDataPath(std::string_view path1, std::string_view path2,
                                               std::string_view path3, std::string_view path4) {
  return UnderPersistentData(Combine({path1, path2, path3, path4}));
}

std::string PathUtility::GetPersistentDataPath(const std::vector<std::string>& paths) {
  return UnderPersistentData(Combine(paths));
}

std::string PathUtility::Combine(std::initializer_list<std::string_view> parts) {
  return CombineParts(parts);
}

std::string PathUtility::Combine(const std::vector<std::string>& parts) {
  return CombineParts(parts);
}

bool PathUtility::IsChildOf(std::string_view path, std::string_view parent) {
  const std::string haystack = Slashed(path);
  const std::string needle = Slashed(parent);
  auto equal = [](char a, char b) { return LowerAscii(a) == LowerAscii(b); };
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), equal) !=
         haystack.end() || needle.empty();
}

std::optional<std::string> PathUtility::SafeJoin(std::string_view base, std::string_view relative) {
  if (relative.empty() || relative.size() > kMaxSafeRelativeBytes) return std::nullopt;
  if (relative.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string name = Slashed(relative);
  if (name.front() == '/') return std::nullopt;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view component(name.data() + start, end - start);
    if (component.empty() || component == "..") return std::nullopt;
    start = end + 1;
  }
  if (base.empty()) return name;
  std::string joined(base);
  if (joined.back() != '/') joined.push_back('/');
  return joined + name;
}

}  // namespace vg::core
