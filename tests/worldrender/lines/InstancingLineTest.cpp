// The line manager's draws (instanced batches and the per-segment fallback, as the draw
// recorder sees them), the separate cache rebuilds, the lines' segment lists, registration and
// the colour strings.

#include "worldrender/lines/InstancingLine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRecorder.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "worldrender/lines/InstancingLineManager.h"
#include "worldrender/lines/TestMultipleLine.h"

namespace vg::worldrender {
namespace {

using engine::DrawKind;
using engine::DrawRecord;
using engine::Vector3;
using engine::Vector4;

// Shared setup for the line tests: one main camera, a fixed random seed and one instancing
// material. Lines built by MakeLine all use that material, so they join a single group, and
// Group() and Draws() then read that group's caches and the draws recorded from it.
class InstancingLineTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Random::InitState(37);
    cameraNode = engine::Scenode::Create("Main Camera");
    cameraNode->AddComponent<engine::Camera>();
    material = MakeMaterial("Route");
  }
  // Each call gives a separate material, and groups are found by material, so lines using the
  // result form a group of their own. The name is what the registration test reads back to check
  // the group order.
  static engine::Ref<engine::Material> MakeMaterial(const std::string& name) {
    engine::Ref<engine::Material> m = engine::Material::Create(engine::Shader::Find("Unlit/Texture"));
    m->SetName(name);
    m->SetEnableInstancing(true);
    return m;
  }
  // A registered line of `segments` unit segments along X at height z.
  std::shared_ptr<InstancingLine> MakeLine(int segments, float z = 0, int priority = 0) {
    std::shared_ptr<InstancingLine> line = InstancingLineManager::Instance()->GetLine();
    // The material has to be set before Register, because a line without one is not registered.
    line->Material = material;
    std::vector<Vector3> points;
    // The loop includes its upper bound because n segments need n + 1 points. MakeLine(2) gives x
    // = 0, 1, 2, so two unit segments centred at 0.5 and 1.5.
    for (int i = 0; i <= segments; ++i) points.emplace_back(static_cast<float>(i), 0, z);
    line->SetPositions(points);
    line->Register(priority);
    return line;
  }
  // The pointers refer to records inside the recorder's last frame, so they are good only until
  // another frame is recorded. Tests that step again call Draws again instead of reusing an older
  // result.
  std::vector<const DrawRecord*> Draws(DrawKind kind) {
    std::vector<const DrawRecord*> found;
    for (const DrawRecord& r : engine::RenderWorld::Current().recorder().lastFrame()) {
      if (r.kind == kind) found.push_back(&r);
    }
    return found;
  }
  // Dereferences the lookup without a check, so call it only while at least one line of the
  // fixture's material is registered. FindGroup gives null once the last such line has left.
  InstancingLineMatGroup& Group() { return *InstancingLineManager::Instance()->FindGroup(material.Get()); }

  engine::Ref<engine::Scenode> cameraNode;
  engine::Ref<engine::Material> material;
};

TEST_F(InstancingLineTest, SegmentsOfOneMaterialDrawInBatchesOf1023WithTheirArrays) {
  // 25 lines of 100 segments make 2500 instances, which split into 1023 + 1023 + 454. The returned
  // handles are dropped on purpose: the manager's own reference keeps the lines drawing.
  for (int i = 0; i < 25; ++i) MakeLine(100, static_cast<float>(i));
  Frames(2);
  const std::vector<const DrawRecord*> draws = Draws(DrawKind::MeshInstanced);
  ASSERT_EQ(draws.size(), 3u);
  const int expected[] = {1023, 1023, 454};
  for (int b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(draws[b]->instanceCount(), expected[b]);
    EXPECT_EQ(draws[b]->material, material);
    // The arrays must have the batch's own length, not the full 1023. The last batch shows the
    // difference with 454 entries.
    EXPECT_EQ(draws[b]->properties.GetVectorArray("_BaseColor").size(), static_cast<std::size_t>(expected[b]));
    EXPECT_EQ(draws[b]->properties.GetVectorArray("_UVParams").size(), static_cast<std::size_t>(expected[b]));
  }
  // The batch's arrays line up with its matrices: segment 1023 (the second batch's first) is
  // line 10's 24th segment, centred at (23.5, 0, 10).
  EXPECT_FLOAT_EQ(draws[1]->matrices[0].m03, 23.5f);
  EXPECT_FLOAT_EQ(draws[1]->matrices[0].m23, 10.0f);
  EXPECT_EQ(draws[1]->properties.GetVectorArray("_UVParams")[0], Vector4(0, 0, 1, 1));
  EXPECT_EQ(Draws(DrawKind::Mesh).size(), 0u);
}

// The group's property block keeps its arrays from frame to frame; a batch of another length
// starts them again, so that a group that shrinks or grows draws arrays of its own length.
TEST_F(InstancingLineTest, TheBatchArraysFollowTheGroupAsItShrinksAndGrows) {
  std::vector<std::shared_ptr<InstancingLine>> lines;
  for (int i = 0; i < 3; ++i) lines.push_back(MakeLine(2, static_cast<float>(i)));
  // The one green line marks a position in the colour array, so a stale or shifted array shows up
  // as a wrong colour and not just a wrong size.
  lines[2]->SetColorByString("#00ff00");
  const struct {
    const char* step;
    int removeLine;  // -1: none
    int addSegments;  // 0: none
    std::size_t instances;
  } steps[] = {{"steady", -1, 0, 6}, {"again", -1, 0, 6}, {"shrunk", 0, 0, 4}, {"grown", -1, 3, 7}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    if (step.removeLine >= 0) lines[static_cast<std::size_t>(step.removeLine)]->Unregister();
    if (step.addSegments > 0) lines.push_back(MakeLine(step.addSegments, 9));
    Frames(1);
    const std::vector<const DrawRecord*> draws = Draws(DrawKind::MeshInstanced);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->matrices.size(), step.instances);
    const auto colors = draws[0]->properties.GetVectorArray("_BaseColor");
    ASSERT_EQ(colors.size(), step.instances);
    EXPECT_EQ(draws[0]->properties.GetVectorArray("_UVParams").size(), step.instances);
    // Line 2 (green) follows line 1 (and line 0 while it is there).
    const std::size_t green = step.removeLine == 0 || step.addSegments > 0 ? 2 : 4;
    EXPECT_EQ(colors[green], Vector4(0, 1, 0, 1));
  }
}

TEST_F(InstancingLineTest, WithoutInstancingEverySegmentIsOnePlainDrawWithItsOwnVectors) {
  // The fallback path looks this shader up, so it must be registered before the first fallback
  // frame. The next test leaves it out to get the error.
  engine::Shader::Register(InstancingLineManager::kFallbackShader, {});
  std::vector<std::shared_ptr<InstancingLine>> lines;
  for (int i = 0; i < 25; ++i) lines.push_back(MakeLine(100, static_cast<float>(i)));
  lines[3]->SetColorByString("#00ff00");
  struct Case {
    const char* name;
    bool force;
    bool deviceInstances;
  };
  // Either condition alone must lead to the fallback: the manager's switch on a device that can
  // instance, and a device that cannot while the switch is off.
  for (const Case& c : {Case{"forced", true, true}, Case{"device without instancing", false, false}}) {
    SCOPED_TRACE(c.name);
    InstancingLineManager::Instance()->ForceFallbackDraw = c.force;
    engine::GraphicsDevice::Current().supportsInstancing = c.deviceInstances;
    Frames(2);
    const std::vector<const DrawRecord*> draws = Draws(DrawKind::Mesh);
    ASSERT_EQ(draws.size(), 2500u);
    EXPECT_EQ(Draws(DrawKind::MeshInstanced).size(), 0u);
    const DrawRecord& green = *draws[3 * 100 + 7];
    EXPECT_EQ(green.properties.GetVector("_BaseColor"), Vector4(0, 1, 0, 1));
    EXPECT_EQ(green.properties.GetVector("_UVParams"), Vector4(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(green.matrices[0].m03, 7.5f);
    EXPECT_EQ(green.mesh, lines[3]->mesh());
    EXPECT_EQ(green.material->shader()->GetName(), InstancingLineManager::kFallbackShader);
  }
}

TEST_F(InstancingLineTest, WithoutTheFallbackShaderOneErrorIsLoggedAndNothingDrawn) {
  MakeLine(3);
  InstancingLineManager::Instance()->ForceFallbackDraw = true;
  // Three frames run while a single error is expected, which shows that the failure is reported
  // once and not per frame.
  Frames(3);
  EXPECT_TRUE(engine::RenderWorld::Current().recorder().lastFrame().empty());
  EXPECT_EQ(logs->Count("VG/InstancingLineFallback"), 1);
}

TEST_F(InstancingLineTest, EachKindOfChangeRebuildsOnlyItsOwnCache) {
  std::shared_ptr<InstancingLine> line = MakeLine(3);
  MakeLine(2, 5);
  // This step does the initial build of all three caches, so that the baseline taken next contains
  // only finished work.
  Step();
  const InstancingLineMatGroup::RebuildCounts before = Group().rebuildCounts();
  struct Case {
    const char* name;
    std::function<void()> change;
    int matrices, uvParams, colors;
  };
  // The numbers are the extra rebuilds expected of the matrix, UV and colour caches. Changes
  // accumulate from row to row: offset 0.25, scale 2 and a sprite size of 0.5 end as the UV entry
  // (0, 0.125, 1, 1) for a unit segment. Width and position changes touch all three caches.
  const Case cases[] = {
      {"UVOffset", [&] { line->SetUVOffset({0, 0.25f}); }, 0, 1, 0},
      {"UVScale", [&] { line->SetUVScale({2, 2}); }, 0, 1, 0},
      {"SpriteUV", [&] { line->SetSpriteUV({0, 0, 0.5f, 0.5f}); }, 0, 1, 0},
      {"LineColor", [&] { line->SetLineColor({1, 0, 0, 1}); }, 0, 0, 1},
      {"LineWidth", [&] { line->SetLineWidth(0.5f); }, 1, 1, 1},
      {"AddPosition", [&] { line->AddPosition({3, 0, 4}); }, 1, 1, 1},
      {"nothing", [] {}, 0, 0, 0},
  };
  InstancingLineMatGroup::RebuildCounts last = before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    // Two steps follow each change. The first may rebuild, and the second must add nothing, so a
    // dirty mark that was not cleared would count 2 instead of 1.
    Step();
    Step();
    const InstancingLineMatGroup::RebuildCounts now = Group().rebuildCounts();
    EXPECT_EQ(now.matrices - last.matrices, c.matrices);
    EXPECT_EQ(now.uvParams - last.uvParams, c.uvParams);
    EXPECT_EQ(now.colors - last.colors, c.colors);
    last = now;
  }
  // The scrolled UV reached the cache: (offset × sprite size, scale × sprite size × length).
  EXPECT_EQ(Group().cachedUVParams()[0], Vector4(0, 0.125f, 1, 1));
  EXPECT_EQ(Group().cachedColors()[0], Vector4(1, 0, 0, 1));
}

// A UV change of a line in its group is computed by the group's rebuild; the line's own list
// agrees once read, entry by entry and at the right place among the other members' entries.
TEST_F(InstancingLineTest, ScrolledLinesAgreeWithTheGroupCacheEntryByEntry) {
  std::shared_ptr<InstancingLine> first = MakeLine(2);
  std::shared_ptr<InstancingLine> second = InstancingLineManager::Instance()->GetLine();
  second->Material = material;
  // The segments have different lengths, 2 and 4, so swapped entries would be noticed. With a V
  // scale of 2 the last component becomes 2 × 2 = 4 and 2 × 4 = 8.
  second->SetPositions(std::vector<Vector3>{{0, 0, 3}, {0, 0, 5}, {0, 0, 9}});
  second->Register(0);
  std::shared_ptr<InstancingLine> third = MakeLine(1, 10);
  Step();
  second->SetUVOffset({0.5f, 0.25f});
  second->SetUVScale({1, 2});
  third->SetUVOffset({0, 0.75f});
  Step();
  std::vector<Vector4> joined;
  // Joining the lines' own lists in group order gives what the cache must hold, so the comparison
  // checks both the values and where each line's block starts.
  for (const InstancingLine* line : Group().lines()) {
    joined.insert(joined.end(), line->UVParams().begin(), line->UVParams().end());
  }
  EXPECT_EQ(Group().cachedUVParams(), joined);
  EXPECT_EQ(second->UVParams(), (std::vector<Vector4>{{0.5f, 0.25f, 1, 4}, {0.5f, 0.25f, 1, 8}}));
  EXPECT_EQ(third->UVParams(), (std::vector<Vector4>{{0, 0.75f, 1, 1}}));
  // Read before any frame, the list is already up to date.
  first->SetUVOffset({0, 0.5f});
  EXPECT_EQ(first->UVParams(), (std::vector<Vector4>{{0, 0.5f, 1, 1}, {0, 0.5f, 1, 1}}));
  // The single matrix build comes from the first step. None of the UV changes since then may have
  // caused another.
  EXPECT_EQ(Group().rebuildCounts().matrices, 1);
}

// A member keeps its record by index: lines joining afterwards grow the group's arrays, and a
// setter on the first line still writes its own entries and no other line's.
TEST_F(InstancingLineTest, ASetterAfterTheGroupsArraysGrewWritesTheLinesOwnEntries) {
  std::shared_ptr<InstancingLine> first = MakeLine(2);
  Step();
  std::vector<std::shared_ptr<InstancingLine>> later;
  for (int i = 1; i <= 300; ++i) later.push_back(MakeLine(4, static_cast<float>(i)));
  Step();
  // Taken after the 300 lines have joined, so the builds caused by the growth are already counted
  // and only the setters below could raise it.
  const std::int64_t matrices = Group().rebuildCounts().matrices;
  first->SetUVOffset({0, 0.5f});
  later.back()->SetUVScale({2, 1});
  Step();
  EXPECT_EQ(Group().rebuildCounts().matrices, matrices);
  const std::vector<Vector4>& uv = Group().cachedUVParams();
  ASSERT_EQ(uv.size(), 2u + 300u * 4u);
  EXPECT_EQ(uv[0], Vector4(0, 0.5f, 1, 1));
  EXPECT_EQ(uv[1], Vector4(0, 0.5f, 1, 1));
  EXPECT_EQ(uv[2], Vector4(0, 0, 1, 1)) << "the next line's entries stay";
  // The last line owns the final four entries, so the fifth from the end belongs to the line
  // before it and must be untouched by the last line's setter.
  EXPECT_EQ(uv[uv.size() - 5], Vector4(0, 0, 1, 1));
  EXPECT_EQ(uv.back(), Vector4(0, 0, 2, 1));
  const std::vector<const DrawRecord*> draws = Draws(DrawKind::MeshInstanced);
  // 2 + 300 × 4 = 1202 instances fill one batch of 1023 and leave 179 for a second, so the first
  // line's change shows in one batch and the last line's in the other.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->properties.GetVectorArray("_UVParams")[1], Vector4(0, 0.5f, 1, 1));
  EXPECT_EQ(draws[1]->properties.GetVectorArray("_UVParams").back(), Vector4(0, 0, 2, 1));
}

// A list written as it stands (here shorter than the line's segments) shifts the entries of the
// lines after it: their setters then rebuild the cache instead of writing at their matrices' places.
TEST_F(InstancingLineTest, ASetterBehindAListOfAnotherLengthRebuildsTheCache) {
  std::shared_ptr<InstancingLine> a = MakeLine(2);
  std::shared_ptr<InstancingLine> b = MakeLine(2, 1);
  Step();
  a->SetUVParams({{9, 9, 9, 9}});
  Step();
  // The first line now supplies one UV entry for its two segments. The second line's matrices
  // still start at index 2, but its UV entries start at 1, so writing at the matrix index would
  // put them in the wrong place.
  b->SetUVOffset({0, 0.5f});
  Step();
  EXPECT_EQ(Group().cachedUVParams(), (std::vector<Vector4>{{9, 9, 9, 9}, {0, 0.5f, 1, 1}, {0, 0.5f, 1, 1}}));
}

// Each batch keeps its property block between frames: what changes after clean frames still
// reaches the recorded arrays, and a batch whose length changed carries arrays of that length.
TEST_F(InstancingLineTest, BatchesCarryRebuiltCachesAndNewLengthsAfterCleanFrames) {
  std::vector<std::shared_ptr<InstancingLine>> lines;
  for (int i = 0; i < 11; ++i) lines.push_back(MakeLine(100, static_cast<float>(i)));
  Frames(3);
  lines[10]->SetLineColor(engine::Color(1, 0, 0, 1));
  lines[10]->SetUVOffset({0.5f, 0});
  Step();
  std::vector<const DrawRecord*> draws = Draws(DrawKind::MeshInstanced);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1]->properties.GetVectorArray("_BaseColor").back(), Vector4(1, 0, 0, 1));
  EXPECT_EQ(draws[1]->properties.GetVectorArray("_UVParams").back(), Vector4(0.5f, 0, 1, 1));
  EXPECT_EQ(draws[0]->properties.GetVectorArray("_BaseColor")[0], Vector4(1, 1, 1, 1));
  // Three more segments make 1103, so only the second batch changes length, from 77 to 80.
  // Unregistering the line below brings it back to 77.
  lines.push_back(MakeLine(3, 20));
  Step();
  draws = Draws(DrawKind::MeshInstanced);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1]->instanceCount(), 1103 - 1023);
  EXPECT_EQ(draws[1]->properties.GetVectorArray("_BaseColor").size(), 80u);
  EXPECT_EQ(draws[1]->properties.GetVectorArray("_UVParams").size(), 80u);
  InstancingLineManager::Instance()->Unregister(lines.back());
  Step();
  draws = Draws(DrawKind::MeshInstanced);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1]->properties.GetVectorArray("_UVParams").size(), 77u);
}

TEST_F(InstancingLineTest, SegmentListsSkipZeroLengthPairsAndStayEqualInLength) {
  std::shared_ptr<InstancingLine> line = InstancingLine::Create();
  line->SetLineWidth(0.0001f);
  // The first two points coincide and give no segment. Only the stretch from z = 1 to 4 remains,
  // with length 3 and midpoint 2.5.
  line->SetPositions(std::vector<Vector3>{{1, 0, 1}, {1, 0, 1}, {1, 0, 4}});
  ASSERT_EQ(line->Matrices.size(), 1u);
  EXPECT_EQ(line->UVParams().size(), 1u);
  EXPECT_EQ(line->Colors.size(), 1u);
  // This refers to an element inside the line's matrix list, so it is read only before the
  // positions change again below.
  const engine::Matrix4x4& m = line->Matrices[0];
  EXPECT_EQ(m.MultiplyPoint3x4({0, 0, 0}), Vector3(1, 0, 2.5f));
  // Z along the segment scaled to its length, X across at the least width.
  EXPECT_EQ(m.MultiplyPoint3x4({0, 0, 0.5f}), Vector3(1, 0, 4));
  // The first matrix column is the X axis, so its length is the drawn width. The width of 0.0001
  // set above has been raised to the minimum.
  EXPECT_NEAR(Vector3(m.m00, m.m10, m.m20).magnitude(), InstancingLine::kMinWidth, 1e-7);
  EXPECT_EQ(line->UVParams()[0], Vector4(0, 0, 1, 3));

  line->AddSegment({2, 0, 4}, {2, 0, 6});
  EXPECT_EQ(line->Matrices.size(), 3u) << "the last point joins the new start";
  // A length of 0.0005 is too short to yield a matrix, yet both points are kept. The position
  // count therefore cannot be used to work out the number of segments.
  line->ClearAndAddSegment({0, 0, 0}, {0, 0, 0.0005f});
  EXPECT_TRUE(line->Matrices.empty());
  EXPECT_EQ(line->Positions.size(), 2u);
}

TEST_F(InstancingLineTest, EmptyPolylinesRaiseFromThePositionGetters) {
  std::shared_ptr<InstancingLine> line = InstancingLine::Create();
  EXPECT_THROW(line->GetFirstPosition(), std::out_of_range);
  EXPECT_THROW(line->GetLastPosition(), std::out_of_range);
  line->SetPositions(std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(line->GetFirstPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(line->GetLastPosition(), Vector3(4, 5, 6));
}

TEST_F(InstancingLineTest, RegistrationKeepsTheFirstPriorityAndDropsEmptyGroups) {
  InstancingLineManager& manager = *InstancingLineManager::Instance();
  engine::Ref<engine::Material> late = MakeMaterial("Late");
  engine::Ref<engine::Material> early = MakeMaterial("Early");
  std::shared_ptr<InstancingLine> a = MakeLine(1, 0, 5);
  // Registering again neither moves the group to another priority nor adds the line a second time.
  a->Register(-10);
  a->Register(7);
  EXPECT_EQ(Group().priority(), 5);
  EXPECT_EQ(Group().LineCount(), 1);
  std::shared_ptr<InstancingLine> b = MakeLine(1, 1, -3);
  EXPECT_EQ(Group().priority(), 5) << "a second line joins the group as it is";
  EXPECT_EQ(Group().LineCount(), 2);

  std::shared_ptr<InstancingLine> c = InstancingLine::Create();
  c->Material = late;
  c->Register(5);
  std::shared_ptr<InstancingLine> d = InstancingLine::Create();
  d->Material = early;
  d->Register(1);
  std::vector<std::string> order;
  // Lower priorities come first, so Early with 1 leads. Route and Late are tied at 5 and keep the
  // order in which their groups were formed.
  for (const InstancingLineMatGroup* g : manager.sortedGroups()) order.push_back(g->material()->GetName());
  EXPECT_EQ(order, (std::vector<std::string>{"Early", "Route", "Late"}));

  std::shared_ptr<InstancingLine> bare = InstancingLine::Create();
  bare->Register(0);
  EXPECT_EQ(manager.RegisteredLineCount(), 4) << "a line without material is not registered";

  EXPECT_EQ(manager.MaterialGroupCount(), 3);
  // The group survives while the second line is still in it. Unregistering also clears the leaving
  // line's positions, so a line used again needs new points.
  a->Unregister();
  EXPECT_EQ(manager.MaterialGroupCount(), 3);
  EXPECT_TRUE(a->Positions.empty());
  b->Unregister();
  EXPECT_EQ(manager.MaterialGroupCount(), 2);
  EXPECT_EQ(manager.FindGroup(material.Get()), nullptr);
  EXPECT_EQ(manager.RegisteredLineCount(), 2);
}

TEST_F(InstancingLineTest, TheManagerHoldsARegisteredLineItsOwnerDropped) {
  std::weak_ptr<InstancingLine> weak;
  {
    std::shared_ptr<InstancingLine> line = MakeLine(4);
    weak = line;
  }
  Frames(2);
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(Draws(DrawKind::MeshInstanced).at(0)->instanceCount(), 4);
  // The handle from lock() lasts only for this statement, so the manager's reference is again the
  // only one when the frames run.
  weak.lock()->ClearPositions();
  Frames(2);
  EXPECT_TRUE(Draws(DrawKind::MeshInstanced).empty()) << "a cleared line stays registered and draws nothing";
  EXPECT_EQ(InstancingLineManager::Instance()->RegisteredLineCount(), 1);
  // Unregistering releases the manager's reference, and the temporary handle ends with the
  // statement, so the line is destroyed right here.
  weak.lock()->Unregister();
  EXPECT_TRUE(weak.expired());
}

TEST_F(InstancingLineTest, ALineMarksAndLeavesTheGroupItJoinedEvenAfterItsMaterialWasSwapped) {
  InstancingLineManager& manager = *InstancingLineManager::Instance();
  std::shared_ptr<InstancingLine> kept = MakeLine(1, 0);
  std::shared_ptr<InstancingLine> swapped = MakeLine(2, 1);
  Step();
  // Assigning the material does not move a registered line. It stays in the group it joined, so
  // its later changes and its removal must go there and not to a group looked up by the new
  // material.
  swapped->Material = MakeMaterial("Other");
  // The group that draws the line takes its change.
  swapped->SetUVOffset({0, 0.5f});
  Step();
  EXPECT_EQ(Group().cachedUVParams().back(), Vector4(0, 0.5f, 1, 1));
  swapped->Unregister();
  EXPECT_EQ(Group().LineCount(), 1);
  EXPECT_FALSE(Group().Contains(swapped.get()));
  // Drops the test's last handle before more frames run. If the group still listed the line, those
  // frames would draw it.
  swapped.reset();
  Frames(2);
  ASSERT_EQ(Draws(DrawKind::MeshInstanced).size(), 1u);
  EXPECT_EQ(Draws(DrawKind::MeshInstanced)[0]->instanceCount(), 1);
  EXPECT_EQ(manager.RegisteredLineCount(), 1);
}

TEST_F(InstancingLineTest, LinesOutliveTheirDestroyedManagerAndStillTakeChanges) {
  std::shared_ptr<InstancingLine> line = InstancingLine::Create();
  line->Material = material;
  line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}});
  line->Register(0);
  engine::Ref<engine::Scenode> managerNode(InstancingLineManager::Instance()->node());
  // The manager's lines would die with it but this handle: the line must forget its group.
  engine::Object::Destroy(managerNode.Get());
  Frames(2);
  // The setters run with no group to mark, and the line's own lists must still follow. The segment
  // is 2 long, which gives the last UV component its value of 2.
  line->SetUVOffset({0, 0.25f});
  line->SetLineColor({1, 0, 0, 1});
  line->SetLineWidth(0.5f);
  EXPECT_EQ(line->UVParams().at(0), Vector4(0, 0.25f, 1, 2));
  // The line can register afresh after losing its manager. Instance() then gives a manager holding
  // just this one line.
  line->Register(0);
  EXPECT_EQ(InstancingLineManager::Instance()->RegisteredLineCount(), 1);
}

TEST_F(InstancingLineTest, AZeroSpriteRectangleIsRepairedWithAWarning) {
  std::shared_ptr<InstancingLine> line = InstancingLine::Create();
  // A rectangle without width and height is replaced as a whole by the full one, so its 0.5 origin
  // is discarded too.
  line->SetSpriteUV({0.5f, 0.5f, 0, 0});
  line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {0, 0, 2}});
  EXPECT_EQ(logs->Count("InstancingLine spriteUV错误！"), 1);
  EXPECT_EQ(line->SpriteUV(), Vector4(0, 0, 1, 1));
  EXPECT_EQ(line->UVParams()[0], Vector4(0, 0, 1, 2));

  engine::Ref<engine::Texture2D> texture = engine::Texture2D::Create(256, 128);
  // The pixel rectangle is divided by the texture size: 64 / 256 and 32 / 128 give the origin
  // 0.25, 128 / 256 and 64 / 128 the size 0.5.
  line->SetSprite(engine::Sprite::Create(texture, engine::Rect(64, 32, 128, 64), {0.5f, 0.5f}));
  EXPECT_EQ(line->SpriteUV(), Vector4(0.25f, 0.25f, 0.5f, 0.5f));
  line->SetUVOffset({1, 1});
  // The offset counts in sprite sizes and is added to the sprite's origin: 0.25 + 1 × 0.5 = 0.75.
  // The last component is the size 0.5 times the segment length 2.
  EXPECT_EQ(line->UVParams()[0], Vector4(0.75f, 0.75f, 0.5f, 1));
}

TEST_F(InstancingLineTest, ColourStringsParseOrGiveOpaqueWhite) {
  struct Case {
    const char* text;
    engine::Color expected;
  };
  // Short forms repeat each digit, so the alpha 8 in #0f08 reads as hex 88, which is 136 / 255.
  // Five digits match no accepted form and give white.
  const Case cases[] = {
      {"nope", {1, 1, 1, 1}},          {"#f00", {1, 0, 0, 1}},       {"#ff000080", {1, 0, 0, 128 / 255.0f}},
      {"red", {1, 0, 0, 1}},           {"#12345", {1, 1, 1, 1}},     {"", {1, 1, 1, 1}},
      {"#0f08", {0, 1, 0, 136 / 255.0f}}, {"#00FF00", {0, 1, 0, 1}},
  };
  std::shared_ptr<InstancingLine> line = InstancingLine::Create();
  line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {0, 0, 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A different, half-transparent colour is set first, so that a white result proves the failed
    // parse wrote opaque white and did not leave the old colour in place.
    line->SetLineColor({0.2f, 0.3f, 0.4f, 0.5f});
    line->SetColorByString(c.text);
    EXPECT_TRUE(line->LineColor().ExactlyEquals(c.expected)) << line->LineColor().r << " " << line->LineColor().a;
    EXPECT_EQ(line->Colors[0], static_cast<Vector4>(c.expected));
  }
}

TEST_F(InstancingLineTest, TheStressComponentAddsAThousandLinesOnZAndScrollsThem) {
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Stress");
  TestMultipleLine* stress = node->AddComponent<TestMultipleLine>();
  stress->material = material;
  Step();
  EXPECT_TRUE(stress->lines().empty());
  engine::Input::SimulateKeyDown(engine::KeyCode::Z);
  Step();
  // The second step runs without another press. A key press that was taken as new in each frame
  // would add a second thousand.
  Step();
  ASSERT_EQ(stress->lines().size(), 1000u) << "one press, one thousand lines";
  EXPECT_EQ(InstancingLineManager::Instance()->RegisteredLineCount(), 1000);
  const std::int64_t matrixRebuilds = Group().rebuildCounts().matrices;
  for (const auto& line : stress->lines()) {
    const Vector3 a = line->Positions[0];
    // Coordinates lie from -50 to 49 inclusive, and x must also be a whole number.
    EXPECT_TRUE(a.x >= -50 && a.x <= 49 && a.z >= -50 && a.z <= 49 && a.x == std::floor(a.x));
  }
  // -0.5 per frame of 0.25 s, wrapping from below 0 to 1.
  stress->lines()[0]->SetUVOffset({0, 0.75f});
  Step(0.25);
  EXPECT_FLOAT_EQ(stress->lines()[0]->UVOffset().y, 0.25f);
  // Continues from 0.25: subtracting 0.5 gives -0.25, which is set to exactly 1 and not carried
  // over to 0.75.
  Step(0.25);
  EXPECT_FLOAT_EQ(stress->lines()[0]->UVOffset().y, 1.0f);
  EXPECT_EQ(Group().rebuildCounts().matrices, matrixRebuilds) << "scrolling rebuilds no matrices";
}

}  // namespace
}  // namespace vg::worldrender
