#pragma once
// The user-image service, as far as the lower layers use it (a stand-in until the media area's
// user images arrive): a pool of user images by key, each with the number of render targets that
// show it. The memory cleans call ShrinkImagePool through the hook RegisterMediaServices installs.
// Main thread only.

#include <map>
#include <string>
#include <string_view>

#include "core/singleton/Singleton.h"

namespace vg::media {

class ImageServiceManager : public core::Singleton<ImageServiceManager> {
 public:
  // A render target starts or stops showing the image of `key` (the image is pooled on first use
  // and stays pooled, unused, after its last target let go).
  void RetainImage(std::string_view key);
  void ReleaseImage(std::string_view key);

  // Frees every pooled image that no render target uses; images still shown stay.
  void ShrinkImagePool();

  int PooledImageCount() const { return static_cast<int>(m_Users.size()); }
  bool IsPooled(std::string_view key) const { return m_Users.find(key) != m_Users.end(); }

  void Clear() override { m_Users.clear(); }

 private:
  std::map<std::string, int, std::less<>> m_Users;
};

// Installs the media services the lower layers reach through hooks: the memory cleans' image
// pool shrink. Called once by the client program at start-up; calling it again changes nothing.
void RegisterMediaServices();

}  // namespace vg::media
