#pragma once
// The arguments a loader manager's public method stores with a request and reads back when the
// asset arrives: a short list of loosely typed values (a flag, a property name, a callback).

#include <any>
#include <cstddef>
#include <string>
#include <vector>

namespace vg::assets {

using LoaderArgs = std::vector<std::any>;

// The argument at `index` when it holds a T; null otherwise (also past the end).
template <class T>
const T* LoaderArg(const LoaderArgs& args, std::size_t index) {
  return index < args.size() ? std::any_cast<T>(&args[index]) : nullptr;
}

// True only when the argument is the boolean true.
inline bool LoaderArgIsTrue(const LoaderArgs& args, std::size_t index) {
  const bool* flag = LoaderArg<bool>(args, index);
  return flag != nullptr && *flag;
}

}  // namespace vg::assets
