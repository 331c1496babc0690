/*
 * Keeps one shared AssetPackage per name in a creation-ordered list, plus two tables keyed by
 * package name and operation kind: scripted outcomes and run counts. Creation looks for the name
 * first and checks its form only when it is new. The tables do not depend on the list, so an
 * outcome can be scripted before its package exists.
 */
#include "engine/packages/PackageSystem.h"

#include "engine/log/Logger.h"
#include "engine/packages/OperationRunner.h"
#include "engine/storage/DataFolders.h"

namespace vg::engine {

PackageSystem::PackageSystem(Runtime& runtime) {
  // Created first, so it outlives the packages (extensions go newest first).
  runtime.Extension<OperationRunner>();
}

PackageSystem::~PackageSystem() = default;

PackageSystem& PackageSystem::Get() { return Runtime::Current().Extension<PackageSystem>(); }

PackageSystem* PackageSystem::TryGet() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<PackageSystem>() : nullptr;
}

std::string PackageSystem::BundleFolder() {
  return DataFolders::PersistentDataPath() + "/" + kBundleFolderName;
}

std::shared_ptr<AssetPackage> PackageSystem::CreatePackage(std::string_view name) {
  if (auto existing = GetPackage(name)) return existing;
  // The slash is refused separately, so "a/b" fails here whatever IsSafeBundleName says of it.
  if (name.find('/') != std::string_view::npos || !PackageManifest::IsSafeBundleName(name)) {
    // The logged name is cut to the longest legal length, so an oversized one cannot flood the
    // log.
    Debug::LogError("[PackageSystem] Invalid package name: " +
                    std::string(name.substr(0, PackageManifest::kMaxNameLength)));
    return nullptr;
  }
  m_Packages.push_back(std::make_shared<AssetPackage>(std::string(name)));
  return m_Packages.back();
}

std::shared_ptr<AssetPackage> PackageSystem::GetPackage(std::string_view name) const {
  for (const auto& package : m_Packages) {
    if (package->Name() == name) return package;
  }
  return nullptr;
}

void PackageSystem::ScriptOperation(std::string packageName, PackageOperationKind kind,
                                    ScriptedOutcome outcome) {
  // Scripting the same pair again replaces its earlier outcome.
  m_Scripts[{std::move(packageName), kind}] = std::move(outcome);
}

const ScriptedOutcome* PackageSystem::ScriptedOutcomeOf(std::string_view packageName,
                                                        PackageOperationKind kind) const {
  auto found = m_Scripts.find(std::pair<std::string, PackageOperationKind>(std::string(packageName), kind));
  // The pointer leads into the map: scripting other pairs leaves it valid, and scripting the same
  // pair changes what it shows.
  return found == m_Scripts.end() ? nullptr : &found->second;
}

int PackageSystem::OperationCount(std::string_view packageName, PackageOperationKind kind) const {
  // Looks up with find, so asking about an operation that never ran adds no entry.
  auto found = m_Counts.find(std::pair<std::string, PackageOperationKind>(std::string(packageName), kind));
  return found == m_Counts.end() ? 0 : found->second;
}

void PackageSystem::CountOperation(std::string_view packageName, PackageOperationKind kind) {
  // A missing count starts at 0, so the first call makes it 1.
  ++m_Counts[{std::string(packageName), kind}];
}

}  // namespace vg::engine
