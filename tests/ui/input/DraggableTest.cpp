// Drag and drop items taken out of a scroll view past their threshold, dropped on a slot or on
// empty space, and the edge-clamped drag inside a viewport; all through real touches.
#include "ui/input/Draggable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/ScrollRect.h"
#include "ui/input/DragEdgeDetection.h"
#include "ui/input/StandaloneFallbackInputModule.h"
#include "ui/layout/LayoutTestSupport.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::Vector2;
using ui::KR::UISystem::DragEdgeDetection;
using ui::KR::UISystem::Draggable;

// The scroll view, recording the drag events it is handed.
class TracedScrollRect final : public engine::ScrollRect {
 public:
  void OnBeginDrag(engine::PointerEventData& d) override {
    trace.push_back("BeginDrag");
    engine::ScrollRect::OnBeginDrag(d);
  }
  void OnDrag(engine::PointerEventData& d) override {
    trace.push_back("Drag");
    engine::ScrollRect::OnDrag(d);
  }
  void OnEndDrag(engine::PointerEventData& d) override {
    trace.push_back("EndDrag");
    engine::ScrollRect::OnEndDrag(d);
  }
  std::vector<std::string> trace;
};

class DropSlot final : public engine::Behaviour, public engine::IDropHandler {
 public:
  void OnDrop(engine::PointerEventData&) override { ++drops; }
  int drops = 0;
};

// A horizontal scroll view (600 x 200 at canvas (0, 200)) whose content holds the item, a drop
// slot below it whose icon child is what the finger ends over, and a layer the item is dragged in.
class DraggableTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    engine::Ref<engine::Scenode> es = engine::Scenode::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    AddInputModule(*es);
    canvas = MakeCanvas("Canvas");
    engine::Image* view = MakeImage(canvas->node(), "View", {0, 200}, {600, 200});
    scroll = view->node()->AddComponent<TracedScrollRect>();
    scroll->vertical = false;
    scroll->inertia = false;
    content = MakeRect(view->node(), "Content", {0, 0}, {2000, 200});
    scroll->SetContent(content);
    engine::Image* slot = MakeImage(canvas->node(), "Slot2", {0, -300}, {200, 200});
    dropSlot = slot->node()->AddComponent<DropSlot>();
    MakeImage(slot->node(), "Icon", {0, 0}, {100, 100});
    dragLayer = MakeStretched(canvas->node(), "DragLayer");
    engine::Image* icon = MakeImage(content->node(), "Item", {0, 0}, {100, 100});
    item = icon->node()->AddComponent<Draggable>();
    item->SetDragThreshold({0, 30});
    item->SetDraggingParent(dragLayer);
    item->SetContainer(content);
    item->m_EndDragLuaEvent.Add([this](bool attached, Draggable* which) {
      ends.push_back((attached ? "true " : "false ") + (which != nullptr ? which->node()->GetName() : std::string("nil")));
    });
    Step();
  }
  virtual void AddInputModule(engine::Scenode& es) { es.AddComponent<engine::StandaloneInputModule>(); }
  static Vector2 Screen(Vector2 canvasPosition) { return canvasPosition + Vector2(960, 540); }
  void Press(Vector2 at) {
    finger = at;
    Input::BeginTouch(0, finger);
    Step();
  }
  void MoveBy(Vector2 delta, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      finger = finger + delta;
      Input::MoveTouch(0, finger);
      Step();
    }
  }
  void Release() {
    Input::EndTouch(0);
    Step();
  }

  engine::Canvas* canvas = nullptr;
  TracedScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  engine::RectTransform* dragLayer = nullptr;
  DropSlot* dropSlot = nullptr;
  Draggable* item = nullptr;
  Vector2 finger;
  std::vector<std::string> ends;
};

TEST_F(DraggableTest, ASwipeScrollsTheViewAndAVerticalPullPastTheThresholdTakesTheItemToTheSlot) {
  Press(Screen({0, 200}));
  MoveBy({20, 0}, 5);  // mostly horizontal: the list scrolls
  EXPECT_TRUE(scroll->isDragging());
  EXPECT_FALSE(item->isDragging());
  EXPECT_GT(content->anchoredPosition().x, 40);
  EXPECT_EQ(item->node()->parent(), content->node());

  MoveBy({0, -15}, 2);  // 30 px from the press: still the list's
  EXPECT_FALSE(item->isDragging());
  MoveBy({0, -1});  // 31 px: the list lets go, the item follows the finger
  EXPECT_FALSE(scroll->isDragging());
  EXPECT_TRUE(item->isDragging());
  EXPECT_EQ(item->node()->parent(), dragLayer->node());
  EXPECT_FALSE(item->canvasGroup()->blocksRaycasts());  // the slot under the finger is hit

  engine::Ref<engine::Scenode> itemNode(item->node());
  MoveBy((Screen({0, -300}) - finger) * 0.25f, 4);
  Release();
  EXPECT_EQ(dropSlot->drops, 1);
  EXPECT_EQ(ends, (std::vector<std::string>{"true Item"}));
  Step();
  EXPECT_FALSE(itemNode);  // dropped items are destroyed by default
}

TEST_F(DraggableTest, DroppedOnEmptySpaceTheItemReturnsToItsContainer) {
  item->SetDropDestroy(false);
  item->SetDragThreshold({0, 0});  // the item takes the drag at once
  Press(Screen({0, 200}));
  MoveBy({0, -20}, 2);
  EXPECT_TRUE(item->isDragging());
  EXPECT_FALSE(scroll->isDragging());
  MoveBy({400, 0}, 2);
  Release();
  EXPECT_EQ(dropSlot->drops, 0);
  EXPECT_EQ(ends, (std::vector<std::string>{"false Item"}));
  EXPECT_EQ(item->node()->parent(), content->node());
  EXPECT_TRUE(item->canvasGroup()->blocksRaycasts());
}

// The scenes' input module sends a touch's drag events from its first move on, before the drag
// has begun: the item hands those to its scroll view, whatever its threshold.
class DraggableUnderTheScenesModuleTest : public DraggableTest {
 protected:
  void AddInputModule(engine::Scenode& es) override { module = es.AddComponent<ui::StandaloneFallbackInputModule>(); }
  ui::StandaloneFallbackInputModule* module = nullptr;
};

TEST_F(DraggableUnderTheScenesModuleTest, DragsBeforeTheBeginGoToTheScrollViewThenTheThresholdDecides) {
  struct Case {
    const char* name;
    Vector2 threshold;
    Vector2 pull;  // after two 3-pixel moves (under the event system's 10 pixels)
    std::vector<std::string> scrollHears;
  };
  const Case cases[] = {
      // Without a threshold the item takes the drag at its begin.
      {"threshold (0, 0)", {0, 0}, {0, -20}, {"Drag", "Drag"}},
      // With one, a swipe is the scroll view's until the pull passes 30 pixels vertically.
      {"threshold (0, 30)", {0, 30}, {20, 0}, {"Drag", "Drag", "BeginDrag", "Drag", "EndDrag"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scroll->trace.clear();
    ends.clear();
    item->SetDropDestroy(false);
    item->SetDragThreshold(c.threshold);
    Press(Screen({0, 200}));
    EXPECT_TRUE(module->IsPointerOverScenodeDraggable(0));
    MoveBy({3, 0}, 2);
    EXPECT_FALSE(item->isDragging());
    EXPECT_EQ(scroll->trace, (std::vector<std::string>{"Drag", "Drag"}));
    MoveBy(c.pull);
    if (!item->isDragging()) MoveBy({0, -31});
    EXPECT_TRUE(item->isDragging());
    EXPECT_FALSE(scroll->isDragging());
    MoveBy({0, -10}, 2);  // the item's own moves
    Release();
    EXPECT_EQ(scroll->trace, c.scrollHears);
    EXPECT_EQ(ends, (std::vector<std::string>{"false Item"}));
    EXPECT_EQ(item->node()->parent(), content->node());
    Step();
  }
}

TEST_F(DraggableTest, AfterAllUpdatesAMovedItemEasesBackUnderThePointer) {
  item->SetDropDestroy(false);
  item->SetDragThreshold({0, 0});
  Press(Screen({0, 200}));
  MoveBy({0, -20}, 2);
  const Vector2 under = item->viewRect()->anchoredPosition();
  item->viewRect()->SetAnchoredPosition(under + Vector2(0, 100));  // pushed away by something else
  std::vector<float> offsets;
  for (int i = 0; i < 3; ++i) {
    Step();  // the finger rests
    offsets.push_back(item->viewRect()->anchoredPosition().y - under.y);
  }
  // Blended by 0.5, then 0.6, then 0.7 (m_DeltaMove, growing by m_DeltaAdd).
  ASSERT_EQ(offsets.size(), 3u);
  EXPECT_NEAR(offsets[0], 50, 1e-3);
  EXPECT_NEAR(offsets[1], 20, 1e-3);
  EXPECT_NEAR(offsets[2], 6, 1e-3);
  Release();
}

TEST_F(DraggableTest, TheDetectionAreaHidesTheItemOutsideAndReportsOnlyChanges) {
  engine::RectTransform* area = MakeRect(canvas->node(), "Area", {0, -300}, {400, 400});
  item->SetTransformDetenction(area);
  item->SetDetectionHide(true);
  item->SetDropDestroy(false);
  item->SetDragThreshold({0, 0});
  std::vector<bool> changes;
  item->m_DetectionLuaEvent.Add([&](bool inside) { changes.push_back(inside); });
  Press(Screen({0, 200}));
  MoveBy({0, -20}, 2);  // outside the area
  EXPECT_FALSE(item->insideDetection());
  EXPECT_EQ(item->canvasGroup()->alpha(), 0.0f);
  MoveBy({0, -100}, 4);  // into it
  EXPECT_TRUE(item->insideDetection());
  EXPECT_EQ(item->canvasGroup()->alpha(), 1.0f);
  Release();
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(DraggableTest, AfterADropTheItemsEventsAreNewAndEmpty) {
  item->SetDropDestroy(false);
  item->SetDragThreshold({0, 0});
  int started = 0;
  item->onStartDrag()->Add([&](Draggable*) { ++started; });
  auto dragOnce = [&](Vector2 to) {
    Press(Screen({0, 200}));
    MoveBy({0, -20});
    MoveBy((to - finger) * 0.5f, 2);
    Release();
  };
  dragOnce(Screen({0, -300}));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(ends, (std::vector<std::string>{"true Item"}));
  item->node()->SetParent(content->node(), false);
  item->viewRect()->SetAnchoredPosition({0, 0});
  Step();
  dragOnce(Screen({0, -300}));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(ends.size(), 1u);  // nothing reported, to the scripts neither
}

TEST_F(DraggableTest, ALinkedItemStaysAndItsCopyMovesAndReportsThroughTheItemsEvents) {
  item->SetDragMode(Draggable::DragMode::Link);
  item->SetDragThreshold({0, 0});
  Press(Screen({0, 200}));
  MoveBy({0, -20}, 2);
  EXPECT_FALSE(item->isDragging());
  EXPECT_EQ(item->node()->parent(), content->node());
  ASSERT_EQ(dragLayer->node()->childCount(), 1);
  engine::Ref<engine::Scenode> copy(dragLayer->node()->GetChild(0));
  auto* clone = copy->GetComponent<Draggable>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->dragMode(), Draggable::DragMode::Copy);
  EXPECT_TRUE(clone->isDragging());
  MoveBy({300, 0}, 2);
  Release();
  Step();
  EXPECT_FALSE(copy);  // not dropped: the copy is destroyed, once
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].rfind("false ", 0), 0u);
  EXPECT_NE(ends[0], "false Item");  // the copy, not the item
  EXPECT_EQ(item->node()->parent(), content->node());
}

TEST_F(DraggableTest, TheEdgeDetectionKeepsLargeContentAgainstTheViewportsTopEdge) {
  engine::RectTransform* viewport = MakeRect(canvas->node(), "Viewport", {0, 0}, {400, 400});
  engine::Image* map = MakeImage(viewport->node(), "Map", {0, -100}, {400, 600});  // top at the top edge
  auto* edge = map->node()->AddComponent<DragEdgeDetection>();
  Step();
  EXPECT_EQ(edge->viewRect(), viewport);  // the parent's rectangle
  Press(Screen({0, 0}));
  MoveBy({0, 40}, 3);  // pushed up, the top edge stays at the viewport's
  EXPECT_EQ(map->rectTransform()->anchoredPosition(), Vector2(0, -100));
  MoveBy({30, 0}, 2);  // as wide as the viewport: no sideways move either
  EXPECT_EQ(map->rectTransform()->anchoredPosition(), Vector2(0, -100));
  Release();
}

TEST_F(DraggableTest, TheEdgeOffsetPullsEachAxisBackInside) {
  engine::RectTransform* viewport = MakeRect(canvas->node(), "Viewport", {0, 0}, {400, 400});
  engine::RectTransform* small = MakeImage(viewport->node(), "Small", {0, 0}, {200, 200})->rectTransform();
  auto* edge = small->node()->AddComponent<DragEdgeDetection>();
  edge->UpdateBounds();
  struct Case {
    Vector2 delta, offset;
  };
  const Case cases[] = {
      {{-150, 0}, {50, 0}}, {{150, 0}, {-50, 0}}, {{0, 150}, {0, -50}},
      {{0, -150}, {0, 50}}, {{90, -90}, {0, 0}},  {{-120, 130}, {20, -30}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edge->CalculateOffset(c.delta), c.offset) << c.delta.x << ", " << c.delta.y;
  }
  // Dragged far to the upper right, it stops in the corner.
  Press(Screen({0, 0}));
  MoveBy({100, 100}, 3);
  EXPECT_EQ(small->anchoredPosition(), Vector2(100, 100));
  Release();
}

}  // namespace
}  // namespace vg::test
