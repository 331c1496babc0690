#pragma once
// A small registry of objects by type. The first registration of a type stays.

#include <any>
#include <map>
#include <stdexcept>
#include <typeindex>

#include "core/singleton/SingletonTypeName.h"

namespace vg::core {

template <class T>
class SingletonDIContainer {
 public:
  template <class M>
  void Regist(M instance) {
    m_Instances.try_emplace(std::type_index(typeid(M)), std::move(instance));
  }

  // Throws when nothing is registered under M.
  template <class M>
  M Get() const {
    auto it = m_Instances.find(std::type_index(typeid(M)));
    if (it == m_Instances.end()) {
      throw std::runtime_error("未注册该类型实例！" + SingletonTypeName<M>());
    }
    return std::any_cast<M>(it->second);
  }

  template <class M>
  void Unregist() {
    m_Instances.erase(std::type_index(typeid(M)));
  }

 private:
  std::map<std::type_index, std::any> m_Instances;
};

}  // namespace vg::core
