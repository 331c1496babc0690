/*
 * Keeps a use count per image key; a count that falls to zero leaves its entry in place until the
 * pool is shrunk.
 */
#include "media/ImageServiceManager.h"

#include "assets/memory/RuntimeMemorySystemMono.h"

namespace vg::media {

void ImageServiceManager::RetainImage(std::string_view key) {
  auto it = m_Users.find(key);
  if (it == m_Users.end()) it = m_Users.emplace(std::string(key), 0).first;
  ++it->second;
}

void ImageServiceManager::ReleaseImage(std::string_view key) {
  auto it = m_Users.find(key);
  // Surplus releases are ignored: a negative count would never equal zero, and its entry would
  // escape ShrinkImagePool.
  if (it != m_Users.end() && it->second > 0) --it->second;
}

void ImageServiceManager::ShrinkImagePool() {
  for (auto it = m_Users.begin(); it != m_Users.end();) {
    // Erasing invalidates the iterator, so the walk continues from the one erase returns.
    it = it->second == 0 ? m_Users.erase(it) : std::next(it);
  }
}

void RegisterMediaServices() {
  assets::RuntimeMemorySystemMono::SetShrinkImagePoolHook(
      [] { ImageServiceManager::Instance().ShrinkImagePool(); });
}

}  // namespace vg::media
