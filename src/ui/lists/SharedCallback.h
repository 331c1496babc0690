#pragma once
// The lists keep script callbacks shared, so that a call holds its callback alive (a callback may
// replace itself while it runs) without copying the std::function on every call.

#include <memory>
#include <utility>

namespace vg::ui {

// The callback in a shared slot; null for an empty one.
template <class F>
std::shared_ptr<const F> SharedCallback(F callback) {
  return callback ? std::make_shared<const F>(std::move(callback)) : nullptr;
}

}  // namespace vg::ui
