#pragma once
// The grid list's test scene: under a root canvas, a 440 x 200 vertical view (clamped) over a
// grid content of cells 100 x 100, spacing 10 x 10 and padding top 5, bottom 7 (4 columns; 3
// rows visible at the top), an inactive template item and an inactive 440 x 200 detail panel
// with an arrow. The grid component holds the settings only (disabled).

#include <string>

#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/lists/MixLoopDataContent.h"
#include "ui/lists/MixLoopItem.h"

namespace vg::test {

struct MixLoopScene {
  static constexpr float kViewHeight = 200;

  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* gridContent = nullptr;
  engine::GridLayoutGroup* grid = nullptr;
  engine::RectTransform* arrow = nullptr;
  ui::MixLoopItem* item = nullptr;
  ui::MixLoopDataContent* list = nullptr;

  static engine::RectTransform* Rect(engine::Scenode* parent, const std::string& name, engine::Vector2 size) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name, parent);
    auto* rect = node->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
  }

  static MixLoopScene Build() {
    MixLoopScene s;
    engine::Ref<engine::Scenode> root = engine::Scenode::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    engine::RectTransform* view = Rect(root.Get(), "View", {440, kViewHeight});
    s.scroll = view->node()->AddComponent<engine::ScrollRect>();
    s.scroll->horizontal = false;
    s.scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    s.gridContent = Rect(view->node(), "Content", {440, 0});
    s.gridContent->SetAnchorMin({0.5f, 1});
    s.gridContent->SetAnchorMax({0.5f, 1});
    s.gridContent->SetPivot({0.5f, 1});
    s.gridContent->SetAnchoredPosition({0, 0});
    s.scroll->SetContent(s.gridContent);
    s.scroll->SetViewport(view);

    s.grid = s.gridContent->node()->AddComponent<engine::GridLayoutGroup>();
    s.grid->cellSize = {100, 100};
    s.grid->spacing = {10, 10};
    s.grid->constraintCount = 1;
    s.grid->SetPadding({0, 0, 5, 7});
    s.grid->SetEnabled(false);  // the list places its items itself

    engine::RectTransform* itemRect = Rect(s.gridContent->node(), "Item", {100, 100});
    itemRect->node()->SetActive(false);
    s.item = itemRect->node()->AddComponent<ui::MixLoopItem>();

    engine::RectTransform* panel = Rect(s.gridContent->node(), "Detail", {440, 200});
    s.arrow = Rect(panel->node(), "Arrow", {20, 20});
    s.arrow->SetAnchoredPosition({0, 100});
    panel->node()->SetActive(false);

    s.list = s.gridContent->node()->AddComponent<ui::MixLoopDataContent>();
    s.list->SetScrollRect(s.scroll);
    s.list->SetViewport(view);
    s.list->SetTemplate(s.item);
    s.list->SetSpecialItem(panel->node(), panel, s.arrow);
    return s;
  }
};

}  // namespace vg::test
