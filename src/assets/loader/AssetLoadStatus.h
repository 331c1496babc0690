#pragma once

namespace vg::assets {

// None while there is no operation or it is still running.
enum class AssetLoadStatus { None = 0, Succeeded = 1, Failed = 2 };

}  // namespace vg::assets
