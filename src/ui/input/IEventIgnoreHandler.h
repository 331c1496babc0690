#pragma once
// Lets a handler tell the input module that it does not want an event kind after all, so the
// event goes on to the next handler up the hierarchy (or the next hit, or the fallback target).

#include <typeinfo>

namespace vg::ui {

class IEventIgnoreHandler {
 public:
  virtual ~IEventIgnoreHandler() = default;
  // `handlerKind` is the handler interface about to be called (e.g. IPointerClickHandler).
  virtual bool CanIgnore(const std::type_info& handlerKind) const = 0;

  template <class T>
  bool CanIgnore() const {
    return CanIgnore(typeid(T));
  }
};

}  // namespace vg::ui
