#pragma once
// Callables with identity, and multicast events built on them.
//
// A Delegate wraps a callable together with an identity key so that it can be removed from an
// Event again: a free function is identified by its address, a member function by (object,
// member), a script function by an explicit key, and any other callable by the delegate it was
// first wrapped in (copies of that delegate compare equal to it).

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vg::engine {

// Identity of a delegate. Two delegates with equal keys are "the same handler".
struct DelegateKey {
  enum class Kind : std::uint8_t { None, Function, Member, Unique, Custom };
  Kind kind = Kind::None;
  std::array<std::uintptr_t, 3> words{};

  friend bool operator==(const DelegateKey&, const DelegateKey&) = default;

  // A fresh key that no other delegate has.
  static DelegateKey MakeUnique() {
    static std::atomic<std::uintptr_t> s_Next{1};
    DelegateKey key;
    key.kind = Kind::Unique;
    key.words[0] = s_Next.fetch_add(1, std::memory_order_relaxed);
    return key;
  }
  // A key chosen by the caller, for example a script function's registry reference.
  static DelegateKey Custom(std::uintptr_t a, std::uintptr_t b = 0, std::uintptr_t c = 0) {
    DelegateKey key;
    key.kind = Kind::Custom;
    key.words = {a, b, c};
    return key;
  }
};

// Logs the exception being handled as the failure of one handler of `eventName` (defined with
// the engine's logger). Call only from inside a catch block.
void ReportHandlerFailure(const char* eventName) noexcept;

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  Delegate() = default;
  Delegate(std::nullptr_t) {}

  // Free function: identity is the function's address.
  Delegate(R (*fn)(Args...)) {
    if (fn == nullptr) return;
    m_Fn = fn;
    m_Key.kind = DelegateKey::Kind::Function;
    m_Key.words[0] = reinterpret_cast<std::uintptr_t>(fn);
  }

  // Any other callable (lambdas, function objects): identity is this delegate and its copies.
  template <class F,
            class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                     !std::is_pointer_v<std::decay_t<F>> &&
                                     std::is_invocable_r_v<R, F&, Args...>>>
  Delegate(F&& fn) : m_Fn(std::forward<F>(fn)), m_Key(DelegateKey::MakeUnique()) {}

  // Member function bound to an object: identity is (object, member).
  template <class T>
  static Delegate Bind(T* object, R (T::*member)(Args...)) {
    Delegate d;
    d.m_Fn = [object, member](Args... args) -> R {
      return (object->*member)(std::forward<Args>(args)...);
    };
    d.m_Key = MemberKey(object, member);
    return d;
  }

  // A callable whose identity the caller supplies.
  template <class F>
  static Delegate WithKey(F&& fn, DelegateKey key) {
    Delegate d;
    d.m_Fn = std::forward<F>(fn);
    d.m_Key = key;
    return d;
  }

  R operator()(Args... args) const { return m_Fn(std::forward<Args>(args)...); }
  explicit operator bool() const { return static_cast<bool>(m_Fn); }
  const DelegateKey& Key() const { return m_Key; }

  friend bool operator==(const Delegate& a, const Delegate& b) { return a.m_Key == b.m_Key; }
  friend bool operator==(const Delegate& a, std::nullptr_t) { return !a.m_Fn; }

 private:
  template <class T, class M>
  static DelegateKey MemberKey(T* object, M member) {
    DelegateKey key;
    key.kind = DelegateKey::Kind::Member;
    key.words[0] = reinterpret_cast<std::uintptr_t>(object);
    static_assert(sizeof(M) <= 2 * sizeof(std::uintptr_t));
    std::memcpy(&key.words[1], &member, sizeof(M));
    return key;
  }

  Function m_Fn;
  DelegateKey m_Key;
};

// A multicast event. Handlers are called in the order they were added; a handler added twice is
// called twice. Add and Remove are safe from any thread (the handler list is immutable and swapped
// in with compare-and-swap). Raising takes a snapshot: handlers added or removed while the event
// is being raised take effect from the next raise.
template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;
  using List = std::vector<Handler>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Add(Handler handler) {
    if (!handler) return;
    Update([&](const List* old) {
      auto next = old ? std::make_shared<List>(*old) : std::make_shared<List>();
      next->push_back(handler);
      return next;
    });
  }

  // Removes the last occurrence of the handler; unknown handlers are ignored.
  void Remove(const Handler& handler) {
    Update([&](const List* old) -> std::shared_ptr<List> {
      if (!old) return nullptr;
      auto next = std::make_shared<List>(*old);
      for (auto it = next->rbegin(); it != next->rend(); ++it) {
        if (*it == handler) {
          next->erase(std::next(it).base());
          break;
        }
      }
      if (next->empty()) return nullptr;
      return next;
    });
  }

  // Replaces every handler with this one (none clears the event).
  void Set(Handler handler) {
    std::shared_ptr<const List> next;
    if (handler) next = std::make_shared<const List>(List{std::move(handler)});
    m_List.store(std::move(next));
  }

  void Clear() { m_List.store(nullptr); }

  std::shared_ptr<const List> Snapshot() const { return m_List.load(); }
  bool Empty() const { return m_List.load() == nullptr; }
  std::size_t Count() const {
    auto list = m_List.load();
    return list ? list->size() : 0;
  }

  // Calls every handler of the snapshot; an exception passes to the caller and ends the raise.
  void Invoke(Args... args) const {
    auto list = m_List.load();
    if (!list) return;
    for (const Handler& h : *list) h(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  // Calls every handler of the snapshot, each guarded: an exception is logged (with the event's
  // name) and the next handler still runs. System events (quit, pause, focus, low memory,
  // resolution changes) are raised this way, so one bad subscriber cannot skip the others.
  void InvokeGuarded(const char* eventName, Args... args) const {
    auto list = m_List.load();
    if (!list) return;
    for (const Handler& h : *list) {
      try {
        h(args...);
      } catch (...) {
        ReportHandlerFailure(eventName);
      }
    }
  }

 private:
  template <class Make>
  void Update(Make&& make) {
    std::shared_ptr<const List> expected = m_List.load();
    for (;;) {
      std::shared_ptr<const List> next = make(expected.get());
      if (m_List.compare_exchange_weak(expected, next)) return;
    }
  }

  std::atomic<std::shared_ptr<const List>> m_List;
};

}  // namespace vg::engine
