// The aspect ratio fitter: every mode's size, scale and drive, the pin alignments' pivots, the
// modes that need a parent, and the size-delta helper's axis check.
#include "ui/layout/AspectRatioFitter.h"

#include <gtest/gtest.h>

#include "engine/base/Failure.h"
#include "engine/scene/Scenode.h"
#include "ui/layout/LayoutTestSupport.h"

namespace vg::test {
namespace {

using engine::Vector2;
using engine::Vector3;
using Fitter = ui::KR::UISystem::AspectRatioFitter;
using Mode = Fitter::AspectMode;
using Pin = Fitter::PinAlignment;

// Checks how the fitter turns a parent's size and a reference size into the child's size, scale
// and pivot. Each test builds a small hierarchy, changes the fitter through a setter or a field
// followed by SetDirty, and reads the result straight from the child's rectangle and node. Most
// results are expected at once, without a frame; the fitter disabling itself is the exception and
// needs a Step. The fixture keeps plain pointers to the parent and child of the latest MakeFitter
// call, so they are valid only as long as that canvas lives.
class AspectRatioFitterTest : public LayoutTest {
 protected:
  // A 200 x 100 child of a parent of `parentSize`, with a fitter of reference 800 x 600.
  Fitter* MakeFitter(Vector2 parentSize) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    parent = MakeRect(canvas->node(), "Parent", {0, 0}, parentSize);
    child = MakeRect(parent->node(), "Child", {0, 0}, {200, 100});
    return child->node()->AddComponent<Fitter>();
  }
  engine::RectTransform* parent = nullptr;
  engine::RectTransform* child = nullptr;
};

TEST_F(AspectRatioFitterTest, EachModeSizesOrScalesTheRectangle) {
  struct Case {
    Mode mode;
    Vector2 parentSize;
    Vector2 size;
    Vector3 scale;
  };
  // The aspect is 1.3333, so a width of 200 asks for a height of 150, and a height of 100 for a
  // width of 133.33. The scale modes instead give the child the reference size of 800 x 600 and
  // put the ratio in the scale: for a 1000 x 1000 parent the ratios are 1.25 and 1.6667, and
  // fitting takes the smaller, enveloping the larger.
  const float aspect = 800.0f / 600.0f;
  const Case cases[] = {
      {Mode::None, {1000, 1000}, {200, 100}, {1, 1, 1}},
      {Mode::WidthControlsHeight, {1000, 1000}, {200, 200 / aspect}, {1, 1, 1}},
      {Mode::HeightControlsWidth, {1000, 1000}, {100 * aspect, 100}, {1, 1, 1}},
      // A square parent is narrower than the aspect: fit takes the width, envelope the height.
      {Mode::FitInParent, {1000, 1000}, {1000, 1000 / aspect}, {1, 1, 1}},
      {Mode::EnvelopeParent, {1000, 1000}, {1000 * aspect, 1000}, {1, 1, 1}},
      {Mode::FitInParent, {2000, 600}, {600 * aspect, 600}, {1, 1, 1}},
      {Mode::FitInParentByScaleX, {1000, 1000}, {800, 600}, {1.25f, 1, 1}},
      {Mode::FitInParentByScaleY, {1000, 1000}, {800, 600}, {1, 1.25f, 1}},
      {Mode::EnvelopeParentByScaleX, {1000, 1000}, {800, 600}, {1000 / 600.0f, 1, 1}},
      {Mode::EnvelopeParentByScaleY, {1000, 1000}, {800, 600}, {1, 1000 / 600.0f, 1}},
      // A wide parent: fitting scales by the height.
      {Mode::FitInParentByScale, {2000, 600}, {800, 600}, {1, 1, 1}},
      {Mode::EnvelopeParentByScale, {2000, 600}, {800, 600}, {2.5f, 2.5f, 2.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " parent " << c.parentSize.x << "x"
                                    << c.parentSize.y);
    // Each case gets a new hierarchy, since size and scale written by one mode would otherwise
    // carry over into the next.
    Fitter* fitter = MakeFitter(c.parentSize);
    fitter->SetAspectMode(c.mode);
    EXPECT_NEAR(child->rect().width, c.size.x, 1e-3f);
    EXPECT_NEAR(child->rect().height, c.size.y, 1e-3f);
    const Vector3 scale = child->node()->localScale();
    EXPECT_NEAR(scale.x, c.scale.x, 1e-4f);
    EXPECT_NEAR(scale.y, c.scale.y, 1e-4f);
    EXPECT_NEAR(scale.z, c.scale.z, 1e-4f);
    EXPECT_FLOAT_EQ(fitter->aspectRatio(), aspect);
    EXPECT_EQ(child->pivot(), (Vector2{0.5f, 0.5f}));
    // The parent's parent is the canvas node, so this removes the whole hierarchy of the case,
    // child and fitter included.
    engine::Object::DestroyImmediate(parent->node()->parent());
  }
}

TEST_F(AspectRatioFitterTest, EveryPinAlignmentSetsItsPivotEvenInModeNone) {
  // The value 42 names no alignment and has to give the centre. It follows BottomRight, so a pivot
  // merely left over would be (1, 0) and fail.
  const std::pair<Pin, Vector2> pins[] = {
      {Pin::TopLeft, {0, 1}},          {Pin::TopCenter, {0.5f, 1}},    {Pin::TopRight, {1, 1}},
      {Pin::CenterLeft, {0, 0.5f}},    {Pin::CenterCenter, {0.5f, 0.5f}}, {Pin::CenterRight, {1, 0.5f}},
      {Pin::BottomLeft, {0, 0}},       {Pin::BottomCenter, {0.5f, 0}}, {Pin::BottomRight, {1, 0}},
      {static_cast<Pin>(42), {0.5f, 0.5f}},
  };
  Fitter* fitter = MakeFitter({1000, 1000});
  // This start value matches no expected pivot, so the first check cannot pass without a write.
  child->SetPivot({0.2f, 0.3f});
  for (const auto& [pin, pivot] : pins) {
    fitter->m_PinAlignment = pin;
    // The field is written directly, so the fitter has to be told to apply it.
    fitter->SetDirty();
    EXPECT_EQ(child->pivot(), pivot) << static_cast<int>(pin);
  }
}

TEST_F(AspectRatioFitterTest, ParentModesWithoutAParentDriveOnlyThePivotAndTheFitterDisablesItselfOnItsFirstFrame) {
  engine::Ref<engine::Scenode> lone = engine::Scenode::Create("Lone");
  auto* rect = lone->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({200, 100});
  auto* fitter = lone->AddComponent<Fitter>();
  fitter->m_PinAlignment = Pin::TopLeft;
  // The pin alignment is set beforehand, so this one call shows both halves: the pivot moves to
  // the top left while size and scale keep their values.
  fitter->SetAspectMode(Mode::EnvelopeParentByScale);
  EXPECT_EQ(rect->sizeDelta(), (Vector2{200, 100}));
  EXPECT_EQ(lone->localScale(), (Vector3{1, 1, 1}));
  EXPECT_EQ(rect->pivot(), (Vector2{0, 1}));
  EXPECT_FALSE(fitter->IsAspectModeValid());
  // The mode is already invalid before this, but the component switches itself off only when a
  // frame runs.
  Step();
  EXPECT_FALSE(fitter->enabled());

  // A mode that needs no parent stays enabled.
  engine::Ref<engine::Scenode> other = engine::Scenode::Create("Other");
  other->AddComponent<engine::RectTransform>();
  auto* keeps = other->AddComponent<Fitter>();
  keeps->SetAspectMode(Mode::WidthControlsHeight);
  Step();
  EXPECT_TRUE(keeps->enabled());
}

TEST_F(AspectRatioFitterTest, TheSizeDeltaHelperTakesTheAnchorsAndRefusesAThirdAxis) {
  Fitter* fitter = MakeFitter({1000, 400});
  child->SetAnchorMin({0.25f, 0});
  child->SetAnchorMax({0.75f, 1});
  // The anchors span half of the parent's width, 500 of 1000, so a width of 600 needs a delta of
  // 100. Vertically they span all 400, which leaves 200.
  EXPECT_FLOAT_EQ(fitter->GetSizeDeltaToProduceSize(600, 0), 100.0f);
  EXPECT_FLOAT_EQ(fitter->GetSizeDeltaToProduceSize(600, 1), 200.0f);
  EXPECT_THROW(fitter->GetSizeDeltaToProduceSize(600, 2), engine::InvalidArgumentFailure);
  EXPECT_THROW(fitter->GetSizeDeltaToProduceSize(600, -1), engine::InvalidArgumentFailure);

  // A parent that is no rectangle counts as size 0.
  engine::Ref<engine::Scenode> plain = engine::Scenode::Create("Plain");
  engine::Ref<engine::Scenode> inner = engine::Scenode::Create("Inner", plain.Get());
  inner->AddComponent<engine::RectTransform>();
  EXPECT_EQ(inner->AddComponent<Fitter>()->GetParentSize(), (Vector2{0, 0}));
}

TEST_F(AspectRatioFitterTest, PropertiesUpdateOnlyOnADifferentValueAndAResizeOfTheParentRefits) {
  Fitter* fitter = MakeFitter({1000, 1000});
  fitter->SetAspectMode(Mode::FitInParentByScale);
  // The ratios are 1000 / 500 = 2 and 1000 / 1000 = 1, and the smaller one becomes the scale.
  fitter->SetReferenceSolution({500, 1000});  // tall: fits by the height, 1000 / 1000
  EXPECT_NEAR(child->node()->localScale().x, 1.0f, 1e-4f);
  // Now the ratios are 2000 / 500 = 4 and 500 / 1000 = 0.5. The rectangle itself stays at the
  // reference size, as only the scale takes up the change.
  parent->SetSizeDelta({2000, 500});  // the stretched child changes size: refit at once
  EXPECT_NEAR(child->node()->localScale().x, 0.5f, 1e-4f);
  EXPECT_EQ(child->rect().size(), (Vector2{500, 1000}));
  // Disabling releases the drive and leaves the last values.
  fitter->SetEnabled(false);
  // A fitter still driving the child would return the scale to 1 here.
  parent->SetSizeDelta({1000, 1000});
  EXPECT_NEAR(child->node()->localScale().x, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace vg::test
