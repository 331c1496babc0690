#pragma once

namespace vg::startup {

// Registers DownloaderConfig and Downloader with the binding layer. Idempotent.
void BindUpdateTypes();

}  // namespace vg::startup
