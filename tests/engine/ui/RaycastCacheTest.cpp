// The graphic raycaster keeps screen bounds per graphic, the canvas keeps its depth numbering
// and each graphic keeps its filter walk. Each is checked against the plain path (every graphic
// of the canvas tested on its own, depths numbered afresh) over a sweep of points, right after
// each kind of change that must make it work things out again.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiTestSupport.h"

namespace vg::test {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

struct Hit {
  std::string name;
  int depth;
  bool operator==(const Hit&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Hit& hit) { return out << hit.name << "@" << hit.depth; }

class RaycastCacheTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    system = engine::Scenode::Create("EventSystem")->AddComponent<engine::EventSystem>();
    Build();
  }

  // A new canvas in place of the last: two panels of overlapping cells, the second panel tilted
  // and scaled, one cell turned, one padded.
  void Build() {
    if (canvas != nullptr) engine::Object::DestroyImmediate(canvas->node());
    panels.clear();
    cells.clear();
    canvas = MakeCanvas("Canvas");
    for (int p = 0; p < 2; ++p) {
      engine::RectTransform* panel = MakeRect(canvas->node(), "Panel" + std::to_string(p), {p * 300.0f - 150, 0}, {240, 240});
      panel->node()->AddComponent<engine::Image>();
      panels.push_back(panel);
      for (int i = 0; i < 9; ++i) {
        cells.push_back(MakeImage(panel->node(), "Cell" + std::to_string(p) + std::to_string(i),
                                  {(i % 3) * 70.0f - 70, (i / 3) * 70.0f - 70}, {90, 90}));
      }
    }
    panels[1]->node()->SetLocalRotation(engine::Quaternion::Euler(20, 0, 10));
    panels[1]->node()->SetLocalScale({1.25f, 0.8f, 1});
    cells[4]->node()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 45));
    cells[5]->SetRaycastPadding(Vector4(10, 5, 20, -15));
  }

  std::vector<Hit> Cached(Vector2 at) {
    engine::PointerEventData pointer(system);
    pointer.position = at;
    std::vector<engine::RaycastResult> results;
    system->RaycastAll(pointer, results);
    std::vector<Hit> hits;
    for (const engine::RaycastResult& r : results) hits.push_back({r.node->GetName(), r.depth});
    return hits;
  }

  // The plain path for one canvas: every graphic tested on its own through the screen-point
  // conversion, depths numbered by a fresh walk of the nodes, the hits stably by depth.
  std::vector<Hit> Plain(Vector2 at) const {
    std::vector<std::pair<const engine::Graphic*, int>> numbered;
    auto number = [&](auto&& self, engine::Scenode* n) -> void {
      if (n != canvas->node() && n->GetComponent<engine::Canvas>() != nullptr &&
          n->GetComponent<engine::Canvas>()->isActiveAndEnabled()) {
        return;
      }
      for (engine::Component* c : n->components()) {
        auto* g = dynamic_cast<engine::Graphic*>(c);
        if (g != nullptr && g->canvas() == canvas) numbered.emplace_back(g, static_cast<int>(numbered.size()));
      }
      for (int i = 0; i < n->childCount(); ++i) self(self, n->GetChild(i));
    };
    number(number, canvas->node());
    auto depthOf = [&](const engine::Graphic* g) {
      for (const auto& [graphic, depth] : numbered) {
        if (graphic == g) return depth;
      }
      return -1;
    };
    const engine::Camera* camera = canvas->GetComponent<engine::GraphicRaycaster>()->eventCamera();
    std::vector<Hit> hits;
    for (const engine::Graphic* g : canvas->graphics()) {
      if (!g->raycastTarget() || !g->isActiveAndEnabled() || g->rectTransform() == nullptr) continue;
      Vector2 local;
      if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*g->rectTransform(), at, camera, local)) continue;
      const engine::Rect r = g->rectTransform()->rect();
      const Vector4 p = g->raycastPadding();
      if (local.x < r.xMin() + p.x || local.x > r.xMax() - p.z || local.y < r.yMin() + p.y || local.y > r.yMax() - p.w) {
        continue;
      }
      if (!g->Raycast(at)) continue;
      hits.push_back({g->node()->GetName(), depthOf(g)});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
    return hits;
  }

  // Every point of a grid over the panels, and the points just inside and outside each cell's
  // edges: the cached hits must be the plain ones. Returns every point's hits, to see a change.
  std::vector<std::vector<Hit>> ExpectSameAsPlain(const std::string& what) {
    std::vector<Vector2> points;
    for (float x = 960 - 320; x <= 960 + 320; x += 13) {
      for (float y = 540 - 200; y <= 540 + 200; y += 15) points.emplace_back(x, y);
    }
    for (const engine::Image* cell : cells) {
      Vector3 corners[4];
      cell->rectTransform()->GetWorldCorners(corners);
      for (const Vector3& c : corners) {
        for (float d : {-0.01f, 0.0f, 0.01f}) points.emplace_back(c.x + d, c.y + d);
      }
    }
    std::vector<std::vector<Hit>> all;
    int mismatches = 0;
    for (const Vector2& at : points) {
      std::vector<Hit> cached = Cached(at);
      const std::vector<Hit> plain = Plain(at);
      if (cached != plain && ++mismatches <= 3) {
        ADD_FAILURE() << what << ": at (" << at.x << ", " << at.y << ") cached " << testing::PrintToString(cached)
                      << ", plain " << testing::PrintToString(plain);
      }
      all.push_back(std::move(cached));
    }
    EXPECT_EQ(mismatches, 0) << what;
    return all;
  }

  engine::EventSystem* system = nullptr;
  engine::Canvas* canvas = nullptr;
  std::vector<engine::RectTransform*> panels;
  std::vector<engine::Image*> cells;
};

TEST_F(RaycastCacheTest, CachedRaycastsAreThePlainOnesAfterEachKindOfChange) {
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"a cell resized", [this] { cells[0]->rectTransform()->SetSizeDelta({150, 40}); }},
      {"a cell's anchors moved",
       [this] {
         cells[1]->rectTransform()->SetAnchorMin({0, 0});
         cells[1]->rectTransform()->SetAnchorMax({0.2f, 1});
       }},
      {"a cell's pivot moved", [this] { cells[2]->rectTransform()->SetPivot({0, 1}); }},
      {"a cell's node moved directly", [this] { cells[3]->node()->SetLocalPosition({40, -90, 0}); }},
      {"a cell turned", [this] { cells[6]->node()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 30)); }},
      {"a panel moved (its cells with it)", [this] { panels[0]->SetAnchoredPosition({-60, 70}); }},
      {"a panel resized (stretched children follow)",
       [this] {
         cells[7]->rectTransform()->SetAnchorMin({0, 0});
         cells[7]->rectTransform()->SetAnchorMax({1, 0.5f});
         cells[7]->rectTransform()->SetSizeDelta({0, 0});
         panels[0]->SetSizeDelta({300, 160});
       }},
      {"the canvas's scale factor",
       [this] {
         canvas->SetScaleFactor(1.5f);
         engine::Canvas::ForceUpdateCanvases();
       }},
      {"a cell's raycast padding", [this] { cells[8]->SetRaycastPadding(Vector4(-30, 0, 0, -30)); }},
      {"a cell disabled", [this] { cells[0]->SetEnabled(false); }},
      {"a cell no raycast target", [this] { cells[1]->SetRaycastTarget(false); }},
      {"a cell's node deactivated", [this] { cells[2]->node()->SetActive(false); }},
      {"a panel's group stops blocking",
       [this] { panels[0]->node()->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false); }},
      {"a cell added", [this] { cells.push_back(MakeImage(panels[0]->node(), "Added", {0, 0}, {200, 30})); }},
      {"a cell destroyed",
       [this] {
         engine::Object::DestroyImmediate(cells[4]->node());
         cells.erase(cells.begin() + 4);
       }},
      {"a cell first among its siblings", [this] { cells[5]->node()->SetAsFirstSibling(); }},
      {"a cell moved to the other panel", [this] { cells[6]->node()->SetParent(panels[1]->node()); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Build();
    const auto before = ExpectSameAsPlain(std::string("before ") + change.what);
    change.apply();
    const auto after = ExpectSameAsPlain(change.what);
    EXPECT_NE(before, after) << "the change shows in the hits";
  }
}

// A camera canvas tests every graphic against the camera's one ray; the overlay bounds are not
// used for it, and switching back finds them again.
TEST_F(RaycastCacheTest, RenderModeChangesPickThroughTheCameraAndBack) {
  const auto overlay = ExpectSameAsPlain("overlay");
  engine::Camera* camera = MakeCamera("UICamera", {0, 0, -50});
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  canvas->SetPlaneDistance(30);
  engine::Canvas::ForceUpdateCanvases();
  const auto throughCamera = ExpectSameAsPlain("through the camera");
  EXPECT_TRUE(std::any_of(throughCamera.begin(), throughCamera.end(), [](const auto& hits) { return !hits.empty(); }));
  camera->node()->SetPosition({4, 3, -50});
  engine::Canvas::ForceUpdateCanvases();
  ExpectSameAsPlain("through the moved camera");
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(ExpectSameAsPlain("overlay again"), overlay);
}

// The filter walk of a graphic follows the components and nodes above it: a group added above,
// the graphic moved under another group, the group destroyed.
TEST_F(RaycastCacheTest, FilterWalksFollowComponentsAndParents) {
  const Vector2 at{960 - 150, 540};  // the middle cell of the first panel
  ASSERT_EQ(Cached(at).front().name, "Cell04");
  engine::Ref<engine::Scenode> holder = engine::Scenode::Create("Holder", canvas->node());
  holder->AddComponent<engine::RectTransform>()->SetSizeDelta({2000, 2000});
  auto* group = holder->AddComponent<engine::CanvasGroup>();
  group->SetBlocksRaycasts(false);
  struct Step {
    const char* what;
    std::function<void()> apply;
    std::vector<std::string> hits;
  } steps[] = {
      {"as built", [] {}, {"Cell04", "Panel0"}},
      {"the panel under a group that lets rays through", [&] { panels[0]->node()->SetParent(holder.Get()); }, {}},
      {"the group blocks again", [&] { group->SetBlocksRaycasts(true); }, {"Cell04", "Panel0"}},
      {"a second group on the panel lets them through",
       [&] { panels[0]->node()->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false); }, {}},
      {"that group destroyed",
       [&] { engine::Object::DestroyImmediate(panels[0]->node()->GetComponent<engine::CanvasGroup>()); },
       {"Cell04", "Panel0"}},
  };
  for (const Step& step : steps) {
    step.apply();
    std::vector<std::string> names;
    for (const Hit& hit : Cached(at)) names.push_back(hit.name);
    EXPECT_EQ(names, step.hits) << step.what;
    EXPECT_EQ(Cached(at), Plain(at)) << step.what;
  }
}

}  // namespace
}  // namespace vg::test
