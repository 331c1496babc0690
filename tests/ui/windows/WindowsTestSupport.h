#pragma once
// The window tests' fixture: the UI root with its four layers (Follow, Auto, Fixed, GM) on a
// scaled root canvas, windows made in code, and every message the window system sends to the
// scripts recorded as "<message> <object name>".

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/messaging/ScriptMessenger.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/layout/LayoutTestSupport.h"
#include "ui/windows/UICanvasLayer.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIPanel.h"
#include "ui/windows/UIRoot.h"

namespace vg::test {

class WindowsTest : public LayoutTest {
 protected:
  using Type = ui::UICanvasType;
  struct LayerSpec {
    Type type;
    int base;
  };

  void SetUp() override {
    LayoutTest::SetUp();
    core::ScriptMessenger::SetDispatcher([this](std::string_view message, engine::Object* argument) {
      messages.push_back(std::string(message) + (argument != nullptr ? " " + argument->GetName() : ""));
    });
  }

  // The root as the boot scene carries it; it collects its layers on its first frame, which
  // runs here unless `firstFrame` is false.
  ui::UIRoot* MakeRoot(bool optimize,
                       std::vector<LayerSpec> layers = {{Type::Follow, 0}, {Type::Auto, 100}, {Type::Fixed, 50}, {Type::GM, 1000}},
                       bool firstFrame = true) {
    engine::Canvas* canvas = MakeScaledCanvas();
    canvas->node()->AddComponent<engine::CanvasGroup>();
    for (const LayerSpec& spec : layers) {
      engine::Ref<engine::Scenode> node = engine::Scenode::Create(std::string(ui::CanvasTypeName(spec.type)), canvas->node());
      node->AddComponent<engine::RectTransform>();
      node->AddComponent<engine::CanvasGroup>();
      auto* layer = node->AddComponent<ui::UICanvasLayer>();
      layer->SetCanvasType(spec.type);
      layer->SetBaseOrder(spec.base);
    }
    auto* root = canvas->node()->AddComponent<ui::UIRoot>();
    root->SetOptimize(optimize);
    if (firstFrame) Step();
    messages.clear();
    return root;
  }

  ui::UIPanel* MakePanel(const std::string& name, Type type, bool transparent = true, int order = 0) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    node->AddComponent<engine::RectTransform>();
    node->AddComponent<engine::CanvasGroup>();
    auto* panel = node->AddComponent<ui::UIPanel>();
    panel->SetCanvasType(type);
    panel->SetTransparent(transparent);
    panel->SetOrder(order);
    return panel;
  }

  ui::UIView* MakeView(const std::string& name) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    node->AddComponent<engine::RectTransform>();
    node->AddComponent<engine::CanvasGroup>();
    return node->AddComponent<ui::UIView>();
  }

  static ui::UICanvasLayer* Layer(Type type) { return ui::UIManager::root()->GetCanvasLayer(type); }
  static std::vector<ui::UIView*> Listed(Type type) { return ui::UIManager::GetAllViews(type); }

  int Count(std::string_view message) const {
    return static_cast<int>(std::count(messages.begin(), messages.end(), std::string(message)));
  }
  void TakeMessages(std::vector<std::string>& out) {
    out = std::move(messages);
    messages.clear();
  }

  std::vector<std::string> messages;
};

}  // namespace vg::test
