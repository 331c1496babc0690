#pragma once
// A stable sort for the short lists of raycast hits: an insertion sort (no buffer from the
// heap, as std::stable_sort takes) up to kSmallStableSort elements, std::stable_sort beyond.
// Both keep equal elements in their order, so the result is the same either way.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace vg::engine {

inline constexpr std::ptrdiff_t kSmallStableSort = 32;

template <class It, class Less>
void SmallStableSort(It first, It last, Less less) {
  if (last - first > kSmallStableSort) {
    std::stable_sort(first, last, less);
    return;
  }
  for (It i = first; i != last; ++i) {
    if (i == first || !less(*i, *std::prev(i))) continue;
    auto moving = std::move(*i);
    It j = i;
    for (; j != first && less(moving, *std::prev(j)); --j) *j = std::move(*std::prev(j));
    *j = std::move(moving);
  }
}

}  // namespace vg::engine
