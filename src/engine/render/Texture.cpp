/*
 * Answers questions about the graphics device, its size limit and its features, from one
 * GraphicsDevice kept as an extension of the running Runtime. The size limit and the instancing
 * and compute queries go through TryCurrent and fall back to a default without a runtime;
 * SetMaxTextureSize and SupportsTextureFormat go through Current.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include "engine/device/SystemInfo.h"
#include "engine/loop/Runtime.h"
#include "engine/render/GraphicsDevice.h"

namespace vg::engine {

GraphicsDevice::GraphicsDevice(Runtime&) {}

GraphicsDevice* GraphicsDevice::TryCurrent() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? &runtime->Extension<GraphicsDevice>() : nullptr;
}

GraphicsDevice& GraphicsDevice::Current() { return Runtime::Current().Extension<GraphicsDevice>(); }

int Texture::maxTextureSize() {
  GraphicsDevice* device = GraphicsDevice::TryCurrent();
  return device ? device->maxTextureSize : GraphicsDevice::kDefaultMaxTextureSize;
}

void Texture::SetMaxTextureSize(int size) {
  // Values below 1 are raised to 1, so a request for 0 or -5 still leaves 1x1 textures possible.
  GraphicsDevice::Current().maxTextureSize = std::max(1, size);
}

int SystemInfo::maxTextureSize() { return Texture::maxTextureSize(); }

bool SystemInfo::SupportsTextureFormat(TextureFormat format) {
  GraphicsDevice& device = GraphicsDevice::Current();
  // The query log is bounded: at the limit the oldest entry goes before the new one is added.
  if (device.formatQueries.size() >= GraphicsDevice::kMaxFormatQueries) {
    device.formatQueries.erase(device.formatQueries.begin());
  }
  device.formatQueries.push_back(format);
  return device.supportedTextureFormats.count(format) != 0;
}

bool SystemInfo::supportsInstancing() {
  GraphicsDevice* device = GraphicsDevice::TryCurrent();
  return device == nullptr || device->supportsInstancing;
}

bool SystemInfo::supportsComputeShaders() {
  GraphicsDevice* device = GraphicsDevice::TryCurrent();
  return device == nullptr || device->supportsComputeShaders;
}

}  // namespace vg::engine
