#pragma once
// A list of shader variants to compile ahead of their first use. The headless device compiles
// nothing; a warm-up is recorded (collection name and frame) so callers can see when it ran.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/DataObject.h"

namespace vg::engine {

class ShaderVariantCollection final : public DataObject {
 public:
  struct WarmUpRecord {
    std::string name;
    std::int64_t frame = 0;
  };

  int shaderCount() const { return m_ShaderCount; }
  int variantCount() const { return m_VariantCount; }
  // True once every variant has been compiled.
  bool isWarmedUp() const { return m_WarmUpCount > 0; }
  int warmUpCount() const { return m_WarmUpCount; }

  // Compiles every variant of the collection now.
  void WarmUp();

  // The warm-ups of the current runtime, oldest first (bounded: the oldest drop out).
  static const std::vector<WarmUpRecord>& WarmUpHistory();
  static constexpr std::size_t kMaxHistory = 1024;

 private:
  friend void RegisterRenderTypes();
  int m_ShaderCount = 0;
  int m_VariantCount = 0;
  int m_WarmUpCount = 0;
};

}  // namespace vg::engine
