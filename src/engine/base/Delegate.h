#pragma once
// Callables with identity, and multicast events built on them.
//
// A Delegate wraps a callable together with an identity key so that it can be removed from an
// Event again: a free function is identified by its address, a member function by (object,
// member), a script function by an explicit key, and any other callable by the delegate it was
// first wrapped in (copies of that delegate compare equal to it).
//
// A member function is never bound to a bare pointer, so a delegate cannot call into an object
// that has gone: an engine object is held through its Ref (checked at every call), any other
// object through a weak reference (a shared_ptr's, or its WeakOwner's, see WeakOwner.h) locked at
// every call. A call on an object that has gone does nothing and returns R{}.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace vg::engine {

// Identity of a delegate. Two delegates with equal keys are "the same handler".
struct DelegateKey {
  enum class Kind : std::uint8_t { None, Function, Member, ObjectMember, Unique, Custom };
  Kind kind = Kind::None;
  std::array<std::uintptr_t, 4> words{};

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

class Object;
template <class T>
class Ref;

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

  // Member function of an engine object, held through its Ref: identity is (object, instance id,
  // member), so an equal delegate made while the object lived still removes this one after it
  // died. Once the object is destroyed a call does nothing (and returns R{}).
  template <class T, class C>
    requires std::is_base_of_v<C, T>
  static Delegate Bind(T& object, R (C::*member)(Args...)) {
    static_assert(std::is_base_of_v<Object, T>,
                  "Bind(T&) is for engine objects; bind other objects through a weak reference "
                  "(a shared_ptr's or a WeakOwner's)");
    static_assert(std::is_void_v<R> || std::is_default_constructible_v<R>);
    Delegate d;
    d.m_Fn = [ref = Ref<T>(&object), member](Args... args) -> R {
      if (T* live = ref.Get()) return (live->*member)(std::forward<Args>(args)...);
      return R();
    };
    d.m_Key = MemberKey(DelegateKey::Kind::ObjectMember, &object, member);
    d.m_Key.words[3] = static_cast<std::uintptr_t>(object.GetInstanceID());
    return d;
  }

  // Member function of an object reached through a weak reference, locked at every call (the
  // object stays alive for the call): identity is (object, member). Once the reference has
  // expired a call does nothing (and returns R{}).
  template <class T, class C>
    requires std::is_base_of_v<C, T>
  static Delegate Bind(std::weak_ptr<T> object, R (C::*member)(Args...)) {
    static_assert(!std::is_base_of_v<Object, T>, "engine objects are bound through Bind(T&)");
    static_assert(std::is_void_v<R> || std::is_default_constructible_v<R>);
    Delegate d;
    T* identity = object.lock().get();
    if (identity == nullptr) return d;
    d.m_Fn = [weak = std::move(object), member](Args... args) -> R {
      if (std::shared_ptr<T> live = weak.lock()) return (live.get()->*member)(std::forward<Args>(args)...);
      return R();
    };
    d.m_Key = MemberKey(DelegateKey::Kind::Member, identity, member);
    return d;
  }
  template <class T, class C>
    requires std::is_base_of_v<C, T>
  static Delegate Bind(const std::shared_ptr<T>& object, R (C::*member)(Args...)) {
    return Bind(std::weak_ptr<T>(object), member);
  }

  // A bare pointer would dangle once its object is gone.
  template <class T, class M>
  static Delegate Bind(T*, M) {
    static_assert(sizeof(T) == 0,
                  "Bind(T*) is gone: bind an engine object as Bind(*this, ...), any other object "
                  "through a weak reference, Bind(m_WeakOwner.Weak(this), ...)");
    return Delegate();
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
  static DelegateKey MemberKey(DelegateKey::Kind kind, const T* object, M member) {
    DelegateKey key;
    key.kind = kind;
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
// in whole under a short lock that no handler call holds). Raising walks a snapshot of the list: handlers added while the event
// is being raised take effect from the next raise, but a handler removed while the event is being
// raised (by an earlier handler, by itself, or from another thread) is not called by that raise
// once Remove has returned (a call another thread already began finishes).
// Each entry of the list carries its own "removed" mark, set by the Remove that takes it out, so
// removing one of two equal handlers skips exactly the occurrence that was removed.
template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Add(Handler handler) {
    if (!handler) return;
    auto entry = std::make_shared<const Entry>(std::move(handler));
    Update([&](const List* old) {
      auto next = old ? std::make_shared<List>(*old) : std::make_shared<List>();
      next->push_back(entry);
      return next;
    });
  }

  // Removes the last occurrence of the handler; unknown handlers are ignored.
  void Remove(const Handler& handler) {
    std::shared_ptr<const Entry> removed;
    Update([&](const List* old) -> std::shared_ptr<List> {
      removed = nullptr;
      if (!old) return nullptr;
      auto next = std::make_shared<List>(*old);
      for (auto it = next->rbegin(); it != next->rend(); ++it) {
        if ((*it)->handler == handler) {
          removed = *it;
          next->erase(std::next(it).base());
          break;
        }
      }
      if (next->empty()) return nullptr;
      return next;
    });
    if (removed) removed->MarkRemoved();
  }

  // Replaces every handler with this one (none clears the event); the replaced ones count as
  // removed.
  void Set(Handler handler) {
    std::shared_ptr<const List> next;
    if (handler) {
      next = std::make_shared<const List>(List{std::make_shared<const Entry>(std::move(handler))});
    }
    MarkAllRemoved(Exchange(std::move(next)));
  }

  void Clear() { MarkAllRemoved(Exchange(nullptr)); }

  bool Empty() const { return Load() == nullptr; }
  std::size_t Count() const {
    auto list = Load();
    return list ? list->size() : 0;
  }

  // Hands every handler of the snapshot that has not been removed by its turn to `call`, which
  // calls it (for raises that guard or time each handler their own way).
  template <class Call>
  void ForEachHandler(Call&& call) const {
    auto list = Load();
    if (!list) return;
    for (const auto& entry : *list) {
      if (!entry->IsRemoved()) call(entry->handler);
    }
  }

  // Calls every handler of the snapshot; an exception passes to the caller and ends the raise.
  void Invoke(Args... args) const {
    ForEachHandler([&](const Handler& h) { h(args...); });
  }
  void operator()(Args... args) const { Invoke(args...); }

  // Calls every handler of the snapshot, each guarded: an exception is logged (with the event's
  // name) and the next handler still runs. System events (quit, pause, focus, low memory,
  // resolution changes) are raised this way, so one bad subscriber cannot skip the others.
  void InvokeGuarded(const char* eventName, Args... args) const {
    ForEachHandler([&](const Handler& h) {
      try {
        h(args...);
      } catch (...) {
        ReportHandlerFailure(eventName);
      }
    });
  }

 private:
  // One occurrence of a handler. Lists share their entries, so a raise walking an older list
  // still sees the mark a later Remove set.
  struct Entry {
    explicit Entry(Handler h) : handler(std::move(h)) {}
    bool IsRemoved() const { return removed.load(std::memory_order_acquire); }
    void MarkRemoved() const { removed.store(true, std::memory_order_release); }

    Handler handler;
    mutable std::atomic<bool> removed{false};
  };
  using List = std::vector<std::shared_ptr<const Entry>>;

  static void MarkAllRemoved(const std::shared_ptr<const List>& list) {
    if (!list) return;
    for (const auto& entry : *list) entry->MarkRemoved();
  }

  // The list is swapped whole under a short lock; raises copy the pointer and call outside it,
  // and replaced lists are released outside it too (a handler's destructor may use the event).
  std::shared_ptr<const List> Load() const {
    std::lock_guard lock(m_Mutex);
    return m_List;
  }
  std::shared_ptr<const List> Exchange(std::shared_ptr<const List> next) {
    std::lock_guard lock(m_Mutex);
    m_List.swap(next);
    return next;
  }
  template <class Make>
  void Update(Make&& make) {
    std::shared_ptr<const List> previous;
    std::lock_guard lock(m_Mutex);
    previous = m_List;
    m_List = make(previous.get());
  }

  mutable std::mutex m_Mutex;
  std::shared_ptr<const List> m_List;
};

}  // namespace vg::engine
