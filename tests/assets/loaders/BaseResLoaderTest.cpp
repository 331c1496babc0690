// The shared mechanism's guarded steps and re-entrant calls, through a probe manager whose
// prepare, apply, commit and read-back steps a test can make throw, refuse or call back in.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "assets/loaders/BaseResLoader.h"
#include "assets/loaders/LoaderMgrTestPackage.h"
#include "engine/ui/Image.h"

namespace vg::assets::test {
namespace {

using engine::Image;
using engine::LoadKnob;
using engine::Sprite;

// A manager for images whose steps a test can intercept. With no callback set and applyResult
// true, it sets the sprite like an ordinary manager. The callbacks run inside the mechanism's own
// steps, so they can throw into it or call back into the same manager.
class ProbeLoaderMgr final : public BaseResLoader<ProbeLoaderMgr, Image, Sprite> {
 public:
  using Step = std::function<void(const TargetRef&, const AssetRef&)>;

  void Load(const TargetRef& target, const std::string& address) { LoadAsset(target, address, {}); }
  void LoadRaw(const TargetRef& target, const std::string& address) {
    LoadRawAsset(target, address, {});
  }

  Step onPrepare;
  Step onApply;
  Step onCommitted;
  std::function<void()> onRead;
  // When false, the apply reports a refusal and does not set the sprite itself, but onApply has
  // still run. A test can thus make the reported result differ from what the image shows.
  bool applyResult = true;
  int committedCount = 0;

 protected:
  AssetRef GetCurrentAsset(const TargetRef& target, const std::string&) override {
    // Runs before the sprite is read, so a throw here looks like a target that cannot be read.
    // Both the check after a refused apply and the sweep come through this method.
    if (onRead) onRead();
    return target->sprite();
  }
  bool TryPrepareAssetApply(const TargetRef& target, const AssetRef& asset,
                            const LoaderArgs&) override {
    if (onPrepare) onPrepare(target, asset);
    // Liveness is read after the callback, so a callback that destroys the target makes the
    // prepare step refuse.
    return target.IsAlive();
  }
  bool TryApplyAsset(const TargetRef& target, const AssetRef& asset, const LoaderArgs&) override {
    if (onApply) onApply(target, asset);
    if (applyResult) target->SetSprite(asset);
    return applyResult;
  }
  void OnAssetCommitted(const TargetRef& target, const AssetRef& asset,
                        const LoaderArgs&) override {
    // Counted before the callback runs, so a commit whose callback throws is counted too.
    ++committedCount;
    if (onCommitted) onCommitted(target, asset);
  }
};

// A component that shows one raw file, and its manager: the raw-file path of the mechanism.
class RawHolder final : public engine::Component {
 public:
  engine::Ref<RawObject> raw;
};

// The smallest manager for raw files: it reads and writes one field and leaves the other steps to
// the base class. Its asset type is RawObject, which LoadRawAsset requires.
class RawProbeLoaderMgr final : public BaseResLoader<RawProbeLoaderMgr, RawHolder, RawObject> {
 public:
  void Load(const TargetRef& target, const std::string& address) {
    LoadRawAsset(target, address, {});
  }

 protected:
  AssetRef GetCurrentAsset(const TargetRef& target, const std::string&) override {
    return target->raw;
  }
  bool TryApplyAsset(const TargetRef& target, const AssetRef& asset, const LoaderArgs&) override {
    target->raw = asset;
    return true;
  }
};

class BaseResLoaderTest : public LoaderMgrTest {
 protected:
  ProbeLoaderMgr& Mgr() { return ProbeLoaderMgr::Ins(); }
  engine::Ref<Image> NewImage(const std::string& name = "Image") { return Make<Image>(name); }
  static std::string SpriteName(const engine::Ref<Image>& image) {
    return image->sprite() ? image->sprite()->GetName() : std::string("<none>");
  }
};

// The text passed here comes back after "exception=" in the expected log lines.
[[noreturn]] void Throw(const char* what) { throw std::runtime_error(what); }

// A step that throws ends the apply with its log line; the asset goes back when nothing else
// shows it.
struct ThrowCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table capture nothing and reach the manager
  // through the parameter.
  void (*arm)(ProbeLoaderMgr&);
  const char* logLine;
  // Tells whether the throw comes after the binding was made. If so, the asset keeps its one use
  // and its cache entry; otherwise both counts must be back at zero.
  bool committed;
  friend void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }
};

class ThrowingStepTest : public BaseResLoaderTest,
                         public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowingStepTest, IsLoggedAndGuarded) {
  const ThrowCase& c = GetParam();
  c.arm(Mgr());
  auto image = NewImage();
  Mgr().Load(image, "ui/icons/coin");
  Step();

  EXPECT_EQ(GLogErrors(c.logLine), 1) << c.logLine;
  EXPECT_EQ(SpriteUses("ui/icons/coin"), c.committed ? 1 : 0);
  EXPECT_EQ(Mgr().CachedRefInfos().size(), c.committed ? 1u : 0u);
  // Zero in all cases: a step that throws must not leave its operation registered for the target.
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ThrowingStepTest,
    ::testing::Values(
        ThrowCase{
            "Prepare",
            [](ProbeLoaderMgr& m) { m.onPrepare = [](auto&, auto&) { Throw("no prepare"); }; },
            "[BaseResLoader] Prepare asset apply failed. address=ui/icons/coin "
            "targetType=Image assetType=Sprite exception=no prepare",
            false},
        ThrowCase{"Apply",
                  [](ProbeLoaderMgr& m) { m.onApply = [](auto&, auto&) { Throw("no apply"); }; },
                  "[BaseResLoader] Apply asset failed. address=ui/icons/coin targetType=Image "
                  "assetType=Sprite exception=no apply",
                  false},
        ThrowCase{"VerifyAfterRefusedApply",
                  [](ProbeLoaderMgr& m) {
                    // The two settings work together. The refused apply makes the mechanism read
                    // the target back, and that read then throws, so the asset cannot be confirmed
                    // and is not bound.
                    m.applyResult = false;
                    m.onRead = [] { Throw("no read"); };
                  },
                  "[BaseResLoader] Verify applied asset failed. targetType=Image "
                  "assetType=Sprite slot= exception=no read",
                  false},
        ThrowCase{
            "PostCommit",
            [](ProbeLoaderMgr& m) { m.onCommitted = [](auto&, auto&) { Throw("no callback"); }; },
            "[BaseResLoader] Post-commit callback failed. address=ui/icons/coin "
            "targetType=Image assetType=Sprite exception=no callback",
            true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseResLoaderTest, ARefusedApplyStillBindsWhenTheTargetShowsTheAsset) {
  auto image = NewImage();
  Mgr().applyResult = false;
  // The probe skips its own SetSprite because applyResult is false, so this callback is what puts
  // the coin on the image. The read-back finds it there, and the binding is made and committed
  // despite the refusal.
  Mgr().onApply = [](const auto& target, const auto& asset) { target->SetSprite(asset); };
  Mgr().Load(image, "ui/icons/coin");
  Step();
  EXPECT_EQ(SpriteName(image), "coin");
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 1);
  EXPECT_EQ(Mgr().CachedRefInfos().at("ui/icons/coin")->RefCount(), 1);
  EXPECT_EQ(Mgr().committedCount, 1);
}

TEST_F(BaseResLoaderTest, ASweepThatCannotReadABindingDropsIt) {
  auto image = NewImage();
  Mgr().Load(image, "ui/icons/coin");
  Step();
  // Armed after the load has been applied, so that the throw hits the sweep and not the load. The
  // sweep logs it and goes on as if the image no longer showed the coin.
  Mgr().onRead = [] { Throw("no read"); };
  Mgr().CheckUnUsingRef();
  EXPECT_EQ(GLogErrors("[BaseResLoader] Check binding failed. address=ui/icons/coin "
                       "targetType=Image exception=no read"),
            1);
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_TRUE(Mgr().CachedRefInfos().empty());
}

// A newer call made from inside the prepare step (a stop callback that asks for another asset)
// wins; the asset whose apply it interrupted goes back.
TEST_F(BaseResLoaderTest, ANewerCallFromInsidePrepareWins) {
  auto image = NewImage();
  auto holder = NewImage("Holder");
  // Loads the gem for another image first, so that it is cached. The nested call below can then
  // finish completely inside the prepare step of the coin.
  Mgr().Load(holder, "ui/icons/gem");
  Step();

  bool reentered = false;
  Mgr().onPrepare = [&](const auto& target, const auto& asset) {
    // The nested load comes through this callback again, this time with the gem. The name check
    // lets it pass, and without such a stop the callback would call itself again.
    if (reentered || asset->GetName() != "coin") return;
    reentered = true;
    Mgr().Load(target, "ui/icons/gem");  // cached: applied at once
  };
  Mgr().Load(image, "ui/icons/coin");
  Step();
  EXPECT_TRUE(reentered);
  EXPECT_EQ(SpriteName(image), "gem");
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  // One use and two references: the holder and the image share a single cached handle.
  EXPECT_EQ(SpriteUses("ui/icons/gem"), 1);
  EXPECT_EQ(Mgr().CachedRefInfos().at("ui/icons/gem")->RefCount(), 2);
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
}

// A callback after the commit that asks for another asset: the first binding moves on to it.
TEST_F(BaseResLoaderTest, ANewerCallFromTheCommitCallbackMovesTheBinding) {
  auto image = NewImage();
  Mgr().onCommitted = [&](const auto& target, const auto& asset) {
    // This callback also runs when the gem is committed. The name check ends the chain there.
    if (asset->GetName() == "coin") Mgr().Load(target, "ui/icons/gem");
  };
  Mgr().Load(image, "ui/icons/coin");
  // The coin arrives in the first frame, and its commit callback asks for the gem, which needs a
  // second one.
  Frames(2);
  EXPECT_EQ(SpriteName(image), "gem");
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_EQ(SpriteUses("ui/icons/gem"), 1);
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
}

// A sweep run from inside the apply of a fresh result finds its entry still unbound and releases
// it; the binding is then not made on a handle that has gone back.
TEST_F(BaseResLoaderTest, ASweepFromInsideApplyLeavesNoBindingOnARecycledHandle) {
  auto image = NewImage();
  // After this sweep the probe still sets the sprite and returns true. A successful apply
  // therefore does not prove that the handle is still held, and the mechanism has to notice this
  // before it binds.
  Mgr().onApply = [&](const auto&, const auto&) { Mgr().CheckUnUsingRef(); };
  Mgr().Load(image, "ui/icons/coin");
  Step();
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_TRUE(Mgr().CachedRefInfos().empty());
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
}

TEST_F(BaseResLoaderTest, LoadRawAssetNeedsTheRawObjectType) {
  auto image = NewImage();
  Mgr().LoadRaw(image, "raw/notes");
  EXPECT_EQ(GLogErrors("[BaseResLoader] LoadRawAsset requires asset type RawObject, actual=Sprite"),
            1);
  // No pool exists for the raw file, so the wrong asset type was turned down before a handle was
  // requested.
  EXPECT_FALSE(HasPool("raw/notesRawObject"));
  EXPECT_EQ(Mgr().PendingRequestCount(), 0u);
  EXPECT_EQ(Mgr().BindingOperationCount(), 0u);
}

TEST_F(BaseResLoaderTest, RawFilesBindLikeAnyOtherAsset) {
  auto holder = Make<RawHolder>("Holder");
  RawProbeLoaderMgr::Ins().Load(holder, "raw/notes");
  Step();
  ASSERT_TRUE(holder->raw);
  EXPECT_EQ(holder->raw->FileText(), "raw notes");
  EXPECT_EQ(Uses("raw/notesRawObject"), 1);

  // The field is cleared directly, behind the manager's back. The use is given back when the next
  // sweep reads the field and no longer finds the raw file there.
  holder->raw = nullptr;
  RawProbeLoaderMgr::Ins().CheckUnUsingRef();
  EXPECT_EQ(Uses("raw/notesRawObject"), 0);
  EXPECT_TRUE(RawProbeLoaderMgr::Ins().CachedRefInfos().empty());
}

TEST_F(BaseResLoaderTest, KeysKeepTheTargetsIdentityAfterItDied) {
  auto image = NewImage();
  using Key = ProbeLoaderMgr::BindingKey;
  // Built while the image is alive; the second key is built from the same reference after the node
  // was destroyed. Equality and hash must agree between them, or a lookup could not find the entry
  // of a dead target.
  const Key alive(image, "");
  engine::Object::DestroyImmediate(image->node());
  const Key dead(image, "");
  EXPECT_TRUE(alive == dead);
  EXPECT_EQ(ProbeLoaderMgr::BindingKeyHash{}(alive), ProbeLoaderMgr::BindingKeyHash{}(dead));
  // The slot name is part of the key, so one target can have separate bindings for different
  // slots. The next line shows that the target counts as well.
  EXPECT_FALSE(alive == Key(image, "_BaseMap"));
  EXPECT_FALSE(alive == Key(NewImage("Other"), ""));
}

// Without an initialised asset manager the request itself throws: the failure is handled and
// both lines are logged.
class UninitialisedLoaderTest : public vg::test::EngineTest {
 protected:
  // Derives from the plain engine fixture, not from LoaderMgrTest, so that the asset manager stays
  // uninitialised.
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  }
};

TEST_F(UninitialisedLoaderTest, ARequestThatThrowsIsHandledAsAFailure) {
  engine::Ref<Image> image(engine::Scenode::Create("Image")->AddComponent<Image>());
  // No frame follows this call: the exception is caught and logged inside Load. The expected texts
  // stop at "exception=", which keeps the test independent of the message.
  ProbeLoaderMgr::Ins().Load(image, "ui/icons/coin");
  EXPECT_EQ(vg::test::CountOf(*logs, engine::LogType::Error,
                              "[BaseResLoader] Asset load failed. address=ui/icons/coin "
                              "targetType=Image assetType=Sprite exception="),
            1);
  EXPECT_EQ(vg::test::CountOf(*logs, engine::LogType::Error,
                              "[BaseResLoader] Load request creation failed. address=ui/icons/coin "
                              "assetType=Sprite exception="),
            1);
  // A request that could not be created must leave nothing pending, or the target would wait for a
  // result that cannot come.
  EXPECT_EQ(ProbeLoaderMgr::Ins().PendingRequestCount(), 0u);
  EXPECT_EQ(ProbeLoaderMgr::Ins().BindingOperationCount(), 0u);
}

}  // namespace
}  // namespace vg::assets::test
