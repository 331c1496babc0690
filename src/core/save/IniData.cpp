#include "core/save/IniData.h"

namespace vg::core {

namespace {
std::string FoldedKey(std::string_view key) {
  std::string folded(key);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}
}  // namespace

const std::string* IniSection::Find(std::string_view key) const {
  const auto it = m_IndexByFoldedKey.find(FoldedKey(key));
  return it == m_IndexByFoldedKey.end() ? nullptr : &m_Entries[it->second].second;
}

bool IniSection::Set(std::string_view key, std::string_view value) {
  const auto [it, added] = m_IndexByFoldedKey.try_emplace(FoldedKey(key), m_Entries.size());
  if (added) {
    m_Entries.emplace_back(std::string(key), std::string(value));
    return true;
  }
  std::string& stored = m_Entries[it->second].second;
  if (stored == value) return false;
  stored.assign(value);
  return true;
}

const IniSection* IniData::Find(std::string_view section) const {
  const auto it = m_IndexByName.find(std::string(section));
  return it == m_IndexByName.end() ? nullptr : &m_Sections[it->second].second;
}

IniSection& IniData::Section(std::string_view section) {
  const auto [it, added] = m_IndexByName.try_emplace(std::string(section), m_Sections.size());
  if (added) m_Sections.emplace_back(std::string(section), IniSection());
  return m_Sections[it->second].second;
}

void IniData::Clear() {
  m_Sections.clear();
  m_IndexByName.clear();
}

}  // namespace vg::core
