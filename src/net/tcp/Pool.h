#pragma once
// A stack of spare objects with a generator. No lock of its own: the pipes use it under theirs.

#include <functional>
#include <utility>
#include <vector>

namespace vg::net {

template <class T>
class Pool {
 public:
  explicit Pool(std::function<T()> generator) : m_Generator(std::move(generator)) {}

  T Take() {
    if (m_Spares.empty()) return m_Generator();
    T item = std::move(m_Spares.back());
    m_Spares.pop_back();
    return item;
  }
  void Return(T item) { m_Spares.push_back(std::move(item)); }
  std::size_t Count() const { return m_Spares.size(); }

 private:
  std::vector<T> m_Spares;
  std::function<T()> m_Generator;
};

}  // namespace vg::net
