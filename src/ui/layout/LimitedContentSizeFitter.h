#pragma once
// A content-size fitter whose result is clamped: after each axis's step both axes of the size
// delta are kept between the minimum and the maximum (the minimum wins when the two cross, also
// after both steps of a pass).

#include "engine/ui/ContentSizeFitter.h"

namespace vg::ui {

class LimitedContentSizeFitter final : public engine::ContentSizeFitter {
 public:
  float m_maxWidth = 0.0f;
  float m_maxHeight = 0.0f;
  float m_minWidth = 0.0f;
  float m_minHeight = 0.0f;

 protected:
  void OnAxisFitted(int axis) override;
};

}  // namespace vg::ui
