/*
 * Switches windows between a stretched and a column layout from one shared screen state.
 * OnScreenChanged stores the ratio and the full-screen flag in FitterState, then calls Fit on each
 * listed fitter. A fitter that is enabled or gets another parent calls Fit with the stored flag
 * instead of measuring. OnEnable puts a fitter on the list and OnDisable takes it off, so a
 * disabled one hears nothing until it is enabled again.
 */
#include "ui/windows/AspectFullFitter.h"

#include <algorithm>

#include "core/runtime/PerRuntime.h"
#include "engine/app/Screen.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "ui/windows/AspectFullFitterSettings.h"
#include "ui/layout/LayoutSupport.h"
#include "ui/windows/ScreenAdapter.h"

namespace vg::ui {

namespace {

class FitterState final : public core::PerRuntime<FitterState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() {
    allFitters.clear();
    isFull = false;
    ratio = 0.0f;
  }

  std::vector<engine::Ref<AspectFullFitter>> allFitters;
  bool isFull = false;
  float ratio = 0.0f;
};

FitterState& S() { return FitterState::Get(); }

using engine::DrivenTransformProperties;
using engine::RectTransform;
using engine::Vector2;

}  // namespace

bool AspectFullFitter::IsFull() { return S().isFull; }
float AspectFullFitter::Ratio() { return S().ratio; }

void AspectFullFitter::OnScreenChanged(float ratio) {
  FitterState& state = S();
  // Both values are stored before the walk because Fit reads Ratio() for the background, and event
  // listeners may ask IsFull().
  state.ratio = ratio;
  // With a setting of 0.5, a 1080 x 2400 screen (0.45) is full and a 1080 x 1920 one (0.5625) is
  // not; a ratio equal to the setting is not full.
  state.isFull = ratio < AspectFullFitterSettings::Instance()->AspectRatio();
  // A fitter's state event may enable or disable others: walk a copy.
  for (AspectFullFitter* fitter : AllFitters()) fitter->Fit(state.isFull);
}

void AspectFullFitter::SubscribeToScreenChanges() {
  ScreenAdapter::OnScreenChanged().Add(&AspectFullFitter::OnScreenChanged);
}

std::vector<AspectFullFitter*> AspectFullFitter::AllFitters() {
  std::vector<AspectFullFitter*> fitters;
  for (const engine::Ref<AspectFullFitter>& fitter : S().allFitters) {
    if (fitter != nullptr) fitters.push_back(fitter.Get());
  }
  return fitters;
}

void AspectFullFitter::SetStateChangeEvent(const engine::PersistentEvent<bool>& event) {
  m_StateChangeEvent = event;
  m_StateChangeEvent.RemoveAllListeners();
}

bool AspectFullFitter::IsComponentValidOnObject() const {
  return IsValidFitterObject(*this);
}

void AspectFullFitter::OnEnable() {
  m_DoesParentExist = node()->parent() != nullptr;
  auto& fitters = S().allFitters;
  // Enabling a fitter that is already listed must not add it twice, or each screen change would
  // fit it twice.
  if (std::find(fitters.begin(), fitters.end(), engine::Ref<AspectFullFitter>(this)) == fitters.end()) {
    fitters.emplace_back(this);
  }
  Fit(IsFull());
}

void AspectFullFitter::Start() {
  if (!IsComponentValidOnObject() || !m_DoesParentExist) SetEnabled(false);
}

void AspectFullFitter::OnDisable() {
  m_Tracker.Clear();
  engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
  if (FitterState* state = FitterState::TryGet()) {
    // Entries whose fitter no longer exists are swept out along with this one.
    std::erase_if(state->allFitters, [this](const engine::Ref<AspectFullFitter>& fitter) {
      return fitter == nullptr || fitter.Get() == this;
    });
  }
}

void AspectFullFitter::OnTransformParentChanged() {
  if (!IsActive()) return;
  m_DoesParentExist = node()->parent() != nullptr;
  Fit(IsFull());
}

// The design height: the reference height of the canvas scaler found above the fitter, or the
// screen height in pixels when there is none.
float AspectFullFitter::OriginHeight() const {
  if (const engine::CanvasScaler* scaler = GetComponentInParent<engine::CanvasScaler>(true)) {
    return scaler->referenceResolution.y;
  }
  return static_cast<float>(engine::Screen::height());
}

void AspectFullFitter::Fit(bool isFull) {
  if (!IsActive() || !IsComponentValidOnObject()) return;
  // Properties driven by the last fit are released first, so an early return below leaves none of
  // them marked as driven.
  m_Tracker.Clear();
  RectTransform* rect = rectTransform();
  if (rect == nullptr || node()->parent() == nullptr) return;
  m_Tracker.Add(this, rect,
                DrivenTransformProperties::Anchors | DrivenTransformProperties::AnchoredPosition |
                    DrivenTransformProperties::SizeDelta | DrivenTransformProperties::Pivot);
  rect->SetPivot(Vector2{0.5f, 0.5f});
  rect->SetAnchoredPosition(Vector2{0.0f, 0.0f});
  if (isFull) {
    // Anchors on the parent's corners with zero offsets make the window exactly the parent's size.
    rect->SetAnchorMin(Vector2{0.0f, 0.0f});
    rect->SetAnchorMax(Vector2{1.0f, 1.0f});
    rect->SetOffsetMin(Vector2{0.0f, 0.0f});
    rect->SetOffsetMax(Vector2{0.0f, 0.0f});
  } else {
    // Both anchors share x = 0.5, so the width is free to be set, while y from 0 to 1 ties the
    // height to the parent.
    rect->SetAnchorMin(Vector2{0.5f, 0.0f});
    rect->SetAnchorMax(Vector2{0.5f, 1.0f});
    const float originHeight = OriginHeight();
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, originHeight);
    if (RectTransform* background = m_BGImageRectTransform.Get()) {
      // Height times width / height gives the screen's width in design units: with a height of
      // 1000 and a ratio of 1.5 the window is 1000 wide and its background 1500.
      background->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, originHeight * Ratio());
    }
  }
  // Raised last, when the rectangle is already set, and on each completed fit, even if isFull has
  // not changed.
  m_StateChangeEvent.Invoke(isFull);
}

void AspectFullFitter::ClearStateWithoutRuntime() { FitterState::ClearDetached(); }

}  // namespace vg::ui
