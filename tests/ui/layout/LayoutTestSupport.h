#pragma once
// The layout tests' fixture: the UI types registered, a portrait screen and builders for a
// scaled root canvas with windows under it.

#include <string>

#include "engine/app/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiTestSupport.h"
#include "ui/UiServices.h"

namespace vg::test {

class LayoutTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::RegisterUiServices();
  }

  // A root overlay canvas with a canvas scaler of the design size `reference`.
  engine::Canvas* MakeScaledCanvas(engine::Vector2 reference = {750, 1334}) {
    engine::Canvas* canvas = MakeCanvas("UIRoot");
    auto* scaler = canvas->node()->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = reference;
    return canvas;
  }
};

}  // namespace vg::test
