#pragma once
// A stack of released objects, so per-frame code can reuse objects instead of allocating them.
// The pool owns every object it creates; Get hands out a pointer that stays valid for the life of
// the pool, and Release gives it back. Not synchronised: use from one thread.
//
//   ObjectPool<Segment> pool(nullptr, [](Segment& s) { s.Reset(); });
//   Segment* s = pool.Get();
//   ...
//   pool.Release(s);

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/log/Logger.h"

namespace vg::core {

template <std::default_initializable T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;

  explicit ObjectPool(Action actionOnGet = nullptr, Action actionOnRelease = nullptr)
      : ObjectPool(2, std::move(actionOnGet), std::move(actionOnRelease)) {}

  // `capacity` is the initial stack capacity; the stack still grows as needed.
  ObjectPool(int capacity, Action actionOnGet, Action actionOnRelease)
      : _actionOnGet(std::move(actionOnGet)), _actionOnRelease(std::move(actionOnRelease)) {
    if (capacity > 0) {
      _stack.reserve(static_cast<std::size_t>(capacity));
      m_Owned.reserve(static_cast<std::size_t>(capacity));
    }
  }

  virtual ~ObjectPool() = default;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  virtual int TotalCnt() const { return m_TotalCnt; }
  virtual int CacheCnt() const { return static_cast<int>(_stack.size()); }

  T* Get() {
    T* element;
    if (_stack.empty()) {
      auto created = std::make_unique<T>();
      element = created.get();
      m_Owned.emplace(element, Record{std::move(created), false});
      ++m_TotalCnt;
    } else {
      element = _stack.back();
      _stack.pop_back();
      m_Owned.find(element)->second.inPool = false;
    }
    if (_actionOnGet) _actionOnGet(*element);
    return element;
  }

  // A second release of an element that is already waiting in the pool, wherever it is in the
  // stack, is reported and ignored, so no element is ever handed out twice. Pointers the pool did
  // not create are reported and ignored too.
  void Release(T* element) {
    auto it = element ? m_Owned.find(element) : m_Owned.end();
    if (it == m_Owned.end()) {
      engine::Debug::LogError("Internal error. Trying to release an object that this pool did not create.");
      return;
    }
    if (it->second.inPool) {
      engine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
      return;
    }
    if (_actionOnRelease) _actionOnRelease(*element);
    it->second.inPool = true;
    _stack.push_back(element);
  }

 private:
  struct Record {
    std::unique_ptr<T> object;
    bool inPool;
  };

  std::vector<T*> _stack;  // top is the most recently released
  Action _actionOnGet;
  Action _actionOnRelease;
  int m_TotalCnt = 0;
  // Every created element with its "waiting in the pool" flag. Entries are added only when an
  // element is created, so Get and Release of existing elements allocate nothing.
  std::unordered_map<const T*, Record> m_Owned;
};

}  // namespace vg::core
