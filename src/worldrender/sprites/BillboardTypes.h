#pragma once
// Scene types of the constant-size markers and the billboards, and the billboards' start-up hook.

namespace vg::worldrender {

void RegisterBillboardTypes();

}  // namespace vg::worldrender
