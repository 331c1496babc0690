#pragma once
// How a grid list sizes the batches of a refresh spread over frames.

namespace vg::ui {

enum class AsyncCountMode : int {
  RowColumn = 0,  // a batch is one line of the grid
  Fixed = 1,      // a batch is a fixed number of items
};

}  // namespace vg::ui
