#pragma once
// The strings scripts hand over once and then name by id (PassStringUtils): one table per
// runtime, made at first use with 256 slots and growing by doubling. Ids are slot indexes from
// 0; a freed id is the next one handed out (last freed, first reused).

#include <string>

#include "core/pool/ArrayBasedKVContainer.h"
#include "engine/loop/Runtime.h"

namespace vg::scripting {

class StringContainer final : public engine::RuntimeExtension {
 public:
  static constexpr int kStartCapacity = 256;

  explicit StringContainer(engine::Runtime&) {}

  // The current runtime's table.
  static StringContainer& instance();

  int AddString(std::string text) { return m_Strings.Add(std::move(text)); }
  // Nothing for an id out of range or free.
  void RemoveString(int id) { m_Strings.Remove(id); }
  // Null for an id out of range or free.
  const std::string* GetString(int id) const { return m_Strings.Get(id); }
  void ClearAllStrings() { m_Strings.ClearAll(); }
  int Capacity() const { return m_Strings.Capacity(); }

 private:
  core::ArrayBasedKVContainer<std::string> m_Strings{kStartCapacity};
};

}  // namespace vg::scripting
