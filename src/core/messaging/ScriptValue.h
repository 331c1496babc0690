#pragma once
// A value of the scripts kept by a library below the scripting layer (an entry of a list's
// data, say). Copies share the value; two values are equal when they hold the same one. Below
// the scripting layer it is opaque: the scripting layer makes values from its own handles and
// reads them back. An empty value stands for nil. Main thread.

#include <memory>
#include <utility>

namespace vg::core {

class ScriptValue {
 public:
  // What the scripting layer keeps inside: its handle to the value.
  class Holder {
   public:
    virtual ~Holder() = default;
  };

  ScriptValue() = default;
  explicit ScriptValue(std::shared_ptr<const Holder> holder) : m_Holder(std::move(holder)) {}

  bool IsEmpty() const { return m_Holder == nullptr; }
  explicit operator bool() const { return m_Holder != nullptr; }
  const Holder* holder() const { return m_Holder.get(); }

  friend bool operator==(const ScriptValue& a, const ScriptValue& b) { return a.m_Holder == b.m_Holder; }

 private:
  std::shared_ptr<const Holder> m_Holder;
};

}  // namespace vg::core
