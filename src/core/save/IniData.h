#pragma once
// The contents of one save file: sections in the order they were first added, each holding keys
// in the order they were first added. Section names are compared exactly; keys within a section
// ignoring ASCII case ("Name" and "name" are one key, which keeps the spelling it was added with).
// Plain values, copied freely: a background write works on its own copy.

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vg::core {

// Key/value pairs in order, as the scripts hand them over.
using IniTable = std::vector<std::pair<std::string, std::string>>;

class IniSection {
 public:
  // Null when the key is missing.
  const std::string* Find(std::string_view key) const;
  // True when the value was added or changed.
  bool Set(std::string_view key, std::string_view value);
  const IniTable& Entries() const { return m_Entries; }
  std::size_t Size() const { return m_Entries.size(); }
  bool Empty() const { return m_Entries.empty(); }

 private:
  IniTable m_Entries;
  std::unordered_map<std::string, std::size_t> m_IndexByFoldedKey;
};

class IniData {
 public:
  const IniSection* Find(std::string_view section) const;
  // The section, created at the end when missing.
  IniSection& Section(std::string_view section);
  const std::vector<std::pair<std::string, IniSection>>& Sections() const { return m_Sections; }
  bool Empty() const { return m_Sections.empty(); }
  void Clear();

 private:
  std::vector<std::pair<std::string, IniSection>> m_Sections;
  std::unordered_map<std::string, std::size_t> m_IndexByName;
};

}  // namespace vg::core
