// Billboards over a brain on the main camera driven by one virtual camera, frame-stepped: every
// billboard faces the camera after every update (ten thousand of them on the job workers,
// nested ones too), the job is complete for the handlers after it, and the registry's dense
// array with its swap-back removal.

#include "worldrender/sprites/Billboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/camerarig/LensrigCore.h"
#include "engine/camerarig/RigTest.h"
#include "engine/jobs/JobWorkers.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {
namespace {

using engine::Quaternion;
using engine::Scenode;
using engine::Vector3;
using KR::Common::Billboard;

class BillboardTest : public test::RigTest {
 protected:
  void SetUp() override {
    RigTest::SetUp();
    cameraNode->SetTag("MainCamera");
    vcam = MakeVcam("Overview", 10, {0, 30, -40}, Vector3(0, -0.6f, 1));
  }

  Billboard* MakeBillboard(const char* name, Scenode* parent = nullptr) {
    nodes.push_back(Scenode::Create(name, parent));
    nodes.back()->SetLocalRotation(Quaternion::Euler(static_cast<float>(nodes.size() % 50), 10, 0));
    return nodes.back()->AddComponent<Billboard>();
  }

  void TurnCamera(Vector3 euler) {
    vcam->node()->SetRotation(Quaternion::Euler(euler));
    Step();
  }

  // Every node faces the main camera.
  void ExpectFacing(const std::vector<Scenode*>& faced) const {
    const Quaternion facing = cameraNode->rotation();
    for (std::size_t i = 0; i < faced.size(); ++i) {
      ASSERT_NEAR(Quaternion::Angle(faced[i]->rotation(), facing), 0.0f, 0.05f) << faced[i]->GetName() << " " << i;
    }
  }

  engine::LensrigVirtualCamera* vcam = nullptr;
  std::vector<engine::Ref<Scenode>> nodes;
};

TEST_F(BillboardTest, TenThousandBillboardsFaceTheMainCameraAfterEveryUpdate) {
  ASSERT_GE(runtime().Extension<engine::JobWorkers>().WorkerCount(), 1);
  std::vector<Scenode*> all;
  for (int i = 0; i < 10000; ++i) all.push_back(MakeBillboard("Flag")->node());
  ASSERT_EQ(Billboard::Count(), 10000);
  EXPECT_EQ(Billboard::Capacity(), 16384);  // 1024, doubled as needed
  Step();
  ExpectFacing(all);
  for (const Vector3 euler : {Vector3(30, 45, 0), Vector3(60, -120, 0), Vector3(10, 200, 5)}) {
    SCOPED_TRACE(testing::Message() << euler.x << " " << euler.y);
    TurnCamera(euler);
    EXPECT_NEAR(Quaternion::Angle(cameraNode->rotation(), Quaternion::Euler(euler)), 0.0f, 0.05f);
    ExpectFacing(all);
  }
}

// A billboard under another one (enabled before its parent, so earlier in the array) ends at the
// camera's world rotation too, run on the main thread and on the workers.
TEST_F(BillboardTest, ABillboardUnderAnotherOneGetsTheRightWorldRotation) {
  for (int pairs : {3, 1500}) {
    SCOPED_TRACE(pairs);
    std::vector<Scenode*> faced;
    for (int i = 0; i < pairs; ++i) {
      engine::Ref<Scenode> parent = Scenode::Create("Banner");
      nodes.push_back(parent);
      Billboard* child = MakeBillboard("Pennant", parent.Get());
      child->node()->SetLocalPosition({0, 2, 0});
      parent->AddComponent<Billboard>();
      faced.insert(faced.end(), {child->node(), parent.Get()});
    }
    ASSERT_LT(Billboard::IndexOf(faced[0]), Billboard::IndexOf(faced[1]));
    TurnCamera({25, 70 + static_cast<float>(pairs), 0});
    ExpectFacing(faced);
  }
}

// The job is done when the billboards' handler returns: a handler after it reads the rotations.
// Without a main camera nothing turns.
TEST_F(BillboardTest, HandlersAfterTheBillboardsSeeTheNewRotations) {
  std::vector<Scenode*> all;
  for (int i = 0; i < 3000; ++i) all.push_back(MakeBillboard("Flag")->node());
  float worst = -1;
  auto check = [&](engine::LensrigBrain* b) {
    const Quaternion facing = b->node()->rotation();
    worst = 0;
    for (Scenode* n : all) worst = std::max(worst, Quaternion::Angle(n->rotation(), facing));
  };
  engine::Event<engine::LensrigBrain*>::Handler later(check);
  engine::LensrigCore::Current().CameraUpdatedEvent().Add(later);
  TurnCamera({40, 15, 0});
  EXPECT_GE(worst, 0.0f);
  EXPECT_LT(worst, 0.05f);
  engine::LensrigCore::Current().CameraUpdatedEvent().Remove(later);

  cameraNode->SetTag("Untagged");
  const Quaternion before = all[7]->rotation();
  TurnCamera({5, 90, 0});
  EXPECT_EQ(all[7]->rotation(), before);
}

TEST_F(BillboardTest, RemovalMovesTheLastEntryIntoTheGapAndRemapsIt) {
  Billboard* first = MakeBillboard("First");
  Billboard* second = MakeBillboard("Second");
  Billboard* third = MakeBillboard("Third");
  Billboard::Register(second->node());  // twice: one entry
  EXPECT_EQ(Billboard::Count(), 3);
  EXPECT_EQ(Billboard::IndexOf(second->node()), 1);

  first->SetEnabled(false);
  ASSERT_EQ(Billboard::Count(), 2);
  EXPECT_EQ(Billboard::At(0), third->node());
  EXPECT_EQ(Billboard::IndexOf(third->node()), 0);
  EXPECT_EQ(Billboard::IndexOf(first->node()), -1);
  // The moved entry is found again by its later removal (here by destroying its node).
  engine::Object::DestroyImmediate(third->node());
  ASSERT_EQ(Billboard::Count(), 1);
  EXPECT_EQ(Billboard::At(0), second->node());
  EXPECT_EQ(Billboard::IndexOf(second->node()), 0);

  first->SetEnabled(true);
  EXPECT_EQ(Billboard::IndexOf(first->node()), 1);
  // The start-up point keeps what the first scene's billboards registered before it.
  Billboard::Init();
  EXPECT_EQ(Billboard::Count(), 2);

  // After quitting, billboards no longer register and nothing turns.
  Billboard::Cleanup();
  EXPECT_EQ(Billboard::Count(), 0);
  Billboard* late = MakeBillboard("Late");
  EXPECT_EQ(Billboard::IndexOf(late->node()), -1);
  const Quaternion before = late->node()->rotation();
  TurnCamera({0, 33, 0});
  EXPECT_EQ(late->node()->rotation(), before);
}

}  // namespace
}  // namespace vg::worldrender
