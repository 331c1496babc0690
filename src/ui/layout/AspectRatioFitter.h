#pragma once
// Holds a window template's rectangle to the shape of its reference resolution. Four modes
// resize the rectangle against its own width or height or against the parent; six more leave it
// at the reference size and scale it to fit in or cover the parent (on both axes or on one).
// Whatever the mode, the pivot follows the pin alignment. Updates happen in the component's
// callbacks and property setters; the layout pass itself changes nothing here.

#include "engine/math/Vector2.h"
#include "engine/ui/DrivenRectTransformTracker.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::ui::KR::UISystem {

class AspectRatioFitter final : public engine::UIBehaviour, public engine::ILayoutSelfController {
 public:
  enum class AspectMode : int {
    None = 0,
    WidthControlsHeight = 1,
    HeightControlsWidth = 2,
    FitInParent = 3,
    EnvelopeParent = 4,
    FitInParentByScale = 5,
    EnvelopeParentByScale = 6,
    FitInParentByScaleX = 7,
    FitInParentByScaleY = 8,
    EnvelopeParentByScaleX = 9,
    EnvelopeParentByScaleY = 10,
  };
  enum class PinAlignment : int {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    CenterLeft = 3,
    CenterCenter = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
  };

  // The pivot of a pin alignment: its corner or edge centre, the middle for an unknown value.
  static engine::Vector2 PivotOf(PinAlignment pin);

  AspectMode aspectMode() const { return m_AspectMode; }
  void SetAspectMode(AspectMode mode);
  engine::Vector2 referenceSolution() const { return m_ReferenceSolution; }
  void SetReferenceSolution(engine::Vector2 size);
  PinAlignment pinAlignment() const { return m_PinAlignment; }
  void SetPinAlignment(PinAlignment pin);
  // Reference width / height, recomputed at each update.
  float aspectRatio() const { return m_AspectRatio; }

  // Updates at once.
  void SetDirty();
  // False on a root canvas that is not in world space.
  bool IsComponentValidOnObject() const;
  // True with a parent, or for a mode that needs none (None to HeightControlsWidth).
  bool IsAspectModeValid() const;
  // The parent rect's size; (0, 0) when the parent is not a rect.
  engine::Vector2 GetParentSize() const;
  // size - parent size[axis] * (anchorMax[axis] - anchorMin[axis]). An axis other than 0 or 1
  // throws InvalidArgumentFailure.
  float GetSizeDeltaToProduceSize(float size, int axis) const;

  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;
  void OnRectTransformDimensionsChange() override;

  AspectMode m_AspectMode = AspectMode::None;
  PinAlignment m_PinAlignment = PinAlignment::CenterCenter;
  float m_AspectRatio = 1.0f;
  engine::Vector2 m_ReferenceSolution{800.0f, 600.0f};

 protected:
  bool ReceivesFrameCalls() const override { return true; }

 private:
  static bool NeedsParent(AspectMode mode);
  void UpdateRect();

  bool m_DelayedSetDirty = false;
  bool m_DoesParentExist = false;
  // Our own size changes come back as dimension changes: those are not a reason to update.
  bool m_Updating = false;
  engine::DrivenRectTransformTracker m_Tracker;
};

}  // namespace vg::ui::KR::UISystem
