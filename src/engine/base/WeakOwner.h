#pragma once
// A liveness token for objects that no shared_ptr owns.
//
// A class whose member functions are bound into delegates (or whose callbacks may outlive it)
// keeps one WeakOwner as a member and hands out weak references to itself through it:
//
//   Delegate<void()>::Bind(m_WeakOwner.Weak(this), &NetHandler::OnConnected)
//
// The references expire when the WeakOwner is destroyed, that is when its object is; a delegate
// holding one then does nothing. Declare the WeakOwner as the last data member, so the references
// expire before any other member is torn down. The token tells whether the object still exists;
// it does not keep the object alive, so the object must be destroyed on the thread that raises
// its handlers (objects called from other threads are owned by a shared_ptr and bound through it).

#include <memory>

namespace vg::engine {

class WeakOwner {
 public:
  WeakOwner() = default;
  // A copy is another object: it gets a token of its own, and assignment keeps each one's.
  WeakOwner(const WeakOwner&) {}
  WeakOwner& operator=(const WeakOwner&) { return *this; }

  // A weak reference to `self` (the object holding this WeakOwner) that expires with it.
  template <class T>
  std::weak_ptr<T> Weak(T* self) const {
    return std::shared_ptr<T>(m_Token, self);
  }

 private:
  std::shared_ptr<char> m_Token = std::make_shared<char>();
};

}  // namespace vg::engine
