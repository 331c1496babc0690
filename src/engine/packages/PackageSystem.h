#pragma once
// The runtime's packages by name, in creation order, and where downloaded bundles live.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/packages/AssetPackage.h"

namespace vg::engine {

// How a scripted package operation ends (test knob): as the package would, failed with `error`,
// or never (a manifest update then ends at its time-out).
struct ScriptedOutcome {
  enum class Mode { Normal, Fail, Never };
  Mode mode = Mode::Normal;
  std::string error;

  static ScriptedOutcome Failing(std::string text) { return {Mode::Fail, std::move(text)}; }
  static ScriptedOutcome NeverEnding() { return {Mode::Never, {}}; }
};

enum class PackageOperationKind { Initialize, RequestVersion, UpdateManifest, ClearUnusedCache };

class PackageSystem final : public RuntimeExtension {
 public:
  static constexpr const char* kBundleFolderName = "Qex";
  static constexpr const char* kDefaultPackageName = "DefaultPackage";
  static constexpr const char* kRawPackageName = "RawPackage";

  explicit PackageSystem(Runtime& runtime);
  ~PackageSystem() override;

  static PackageSystem& Get();
  // The current runtime's package system when something has used it; null otherwise.
  static PackageSystem* TryGet();
  // The persistent data folder's "Qex".
  static std::string BundleFolder();

  // The package of this name, created when missing; null (error logged) for a name that is not
  // a plain folder name.
  std::shared_ptr<AssetPackage> CreatePackage(std::string_view name);
  std::shared_ptr<AssetPackage> GetPackage(std::string_view name) const;
  const std::vector<std::shared_ptr<AssetPackage>>& Packages() const { return m_Packages; }

  // The package that loads take when none is named; "DefaultPackage" until changed.
  void SetDefaultPackage(std::string_view name) { m_DefaultPackage = std::string(name); }
  const std::string& DefaultPackageName() const { return m_DefaultPackage; }

  // Test knobs: how the operations of one kind end for a package name (also for packages created
  // later). Each scripted operation is counted.
  void ScriptOperation(std::string packageName, PackageOperationKind kind, ScriptedOutcome outcome);
  const ScriptedOutcome* ScriptedOutcomeOf(std::string_view packageName, PackageOperationKind kind) const;
  int OperationCount(std::string_view packageName, PackageOperationKind kind) const;
  void CountOperation(std::string_view packageName, PackageOperationKind kind);

 private:
  std::vector<std::shared_ptr<AssetPackage>> m_Packages;
  std::string m_DefaultPackage = kDefaultPackageName;
  std::map<std::pair<std::string, PackageOperationKind>, ScriptedOutcome, std::less<>> m_Scripts;
  std::map<std::pair<std::string, PackageOperationKind>, int, std::less<>> m_Counts;
};

}  // namespace vg::engine
