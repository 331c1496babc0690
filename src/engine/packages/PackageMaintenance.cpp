// The package operations of the update road: the version query, the manifest update and the
// removal of downloaded files the manifest no longer lists. Each can be scripted by tests
// (PackageSystem::ScriptOperation) to fail or to never end; a timed one then fails at its
// time-out.

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/packages/AssetPackage.h"
#include "engine/packages/OperationRunner.h"
#include "engine/packages/PackageSystem.h"
#include "engine/storage/FileUtil.h"

namespace vg::engine {

namespace fs = std::filesystem;

namespace {

// Applies a scripted outcome: true when the operation has ended (failed) or must never end.
bool Scripted(const std::string& package, PackageOperationKind kind, AsyncOperation& op,
              const std::function<void(std::string)>& fail, bool& never) {
  // Each call is counted, scripted or not. With no script, or a Normal one, the caller goes on
  // with its real work; otherwise it must return at once.
  PackageSystem& system = PackageSystem::Get();
  system.CountOperation(package, kind);
  const ScriptedOutcome* script = system.ScriptedOutcomeOf(package, kind);
  if (script == nullptr || script->mode == ScriptedOutcome::Mode::Normal) return false;
  if (script->mode == ScriptedOutcome::Mode::Fail) {
    fail(script->error);
    return true;
  }
  // The operation is not ended here, so it stays running until its own OnUpdate ends it, if it has
  // one.
  never = true;
  (void)op;
  return true;
}

}  // namespace

// Reads the package's manifest again inside OnStart and puts it in use. The package is held
// weakly, so a running operation does not keep it alive; if it is gone at the start, the operation
// fails.
class UpdateManifestOperation final : public AsyncOperation {
 public:
  UpdateManifestOperation(std::weak_ptr<AssetPackage> package, std::string version, int timeoutSeconds)
      : m_Package(std::move(package)), m_Version(std::move(version)), m_Timeout(timeoutSeconds) {}

 private:
  void OnStart() override {
    // Real time, so the limit does not depend on the frame rate: started at 12.5 s with a time-out
    // of 60, the deadline is 72.5 s.
    m_Deadline = Time::realtimeSinceStartupAsDouble() + m_Timeout;
    auto package = m_Package.lock();
    if (!package) return Fail("the package is gone");
    if (Scripted(package->Name(), PackageOperationKind::UpdateManifest, *this,
                 [this](std::string e) { Fail(std::move(e)); }, m_Never)) {
      return;
    }
    if (package->InitializeStatus() != OperationStatus::Succeeded) {
      return Fail("package " + package->Name() + " is not initialised");
    }
    // The old manifest is set aside and put back if the read fails, so a failed update leaves the
    // package with the manifest it had.
    std::optional<PackageManifest> previous = std::move(package->m_Manifest);
    std::string error;
    if (!package->ReadManifest(error)) {
      package->m_Manifest = std::move(previous);
      return Fail(error);
    }
    package->m_ActiveVersion = m_Version;
    Succeed();
  }
  void OnUpdate() override {
    // Without m_Never, OnStart has already ended the operation, so there is nothing to time out.
    if (m_Never && Time::realtimeSinceStartupAsDouble() >= m_Deadline) {
      Fail("update package manifest timeout (" + std::to_string(m_Timeout) + "s)");
    }
  }
  std::weak_ptr<AssetPackage> m_Package;
  std::string m_Version;
  int m_Timeout;
  double m_Deadline = 0.0;
  bool m_Never = false;
};

// Deletes files from the persistent folders that the current manifest does not name. The work is
// done in OnStart; there is no time-out, so an operation scripted never to end stays running.
class ClearUnusedCacheOperation final : public AsyncOperation {
 public:
  explicit ClearUnusedCacheOperation(std::weak_ptr<AssetPackage> package) : m_Package(std::move(package)) {}

 private:
  void OnStart() override {
    auto package = m_Package.lock();
    if (!package) return Fail("the package is gone");
    bool never = false;
    if (Scripted(package->Name(), PackageOperationKind::ClearUnusedCache, *this,
                 [this](std::string e) { Fail(std::move(e)); }, never)) {
      return;
    }
    const PackageManifest* manifest = package->Manifest();
    if (manifest == nullptr) return Fail("package " + package->Name() + " has no manifest");
    // The manifest file is no bundle, so it is put in the list by hand; otherwise it would be
    // deleted with the unused files.
    std::set<std::string, std::less<>> listed{AssetPackage::kManifestFile};
    for (const BundleRecord& bundle : manifest->Bundles()) listed.insert(bundle.name);
    int removed = 0;
    for (const std::string& folder : package->PersistentFolders()) {
      std::error_code ec;
      // A folder that cannot be opened gives the end iterator and is passed over without failing.
      // Subfolders are not entered.
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        if (listed.contains(it->path().filename().string())) continue;
        // remove returns false without an error when the file is already gone: that is neither
        // counted nor a failure. After a real error, files removed earlier stay removed.
        if (fs::remove(it->path(), fileEc)) {
          ++removed;
        } else if (fileEc) {
          return Fail("cannot remove " + it->path().string() + ": " + fileEc.message());
        }
      }
    }
    Debug::Log("[AssetPackage] " + package->Name() + ": removed " + std::to_string(removed) +
               " unused cached files");
    Succeed();
  }
  std::weak_ptr<AssetPackage> m_Package;
};

PackageVersionOperation::PackageVersionOperation(std::weak_ptr<AssetPackage> package, int timeoutSeconds)
    : m_Package(std::move(package)), m_Timeout(timeoutSeconds) {}

// Gets the version by reading and parsing the local manifest file. The parsed manifest is dropped
// afterwards; putting one in use is left to UpdateManifestOperation.
void PackageVersionOperation::OnStart() {
  m_Deadline = Time::realtimeSinceStartupAsDouble() + m_Timeout;
  auto package = m_Package.lock();
  if (!package) return Fail("the package is gone");
  bool never = false;
  // Failed, or never ending: then the time-out ends it.
  if (Scripted(package->Name(), PackageOperationKind::RequestVersion, *this,
               [this](std::string e) { Fail(std::move(e)); }, never)) {
    return;
  }
  package->FindPersistentFolders();
  const std::string path = package->FilePath(AssetPackage::kManifestFile);
  ReadFileResult read = FileUtil::ReadWholeFile(path, PackageManifest::kMaxBytes);
  if (read.status != ReadFileStatus::Ok) return Fail("manifest " + path + " cannot be read");
  std::optional<PackageManifest> manifest = PackageManifest::Parse(read.content, path);
  if (!manifest) return Fail("manifest " + path + " is malformed");
  m_Version = manifest->Version();
  Succeed();
}

void PackageVersionOperation::OnUpdate() {
  // Reached only when a script keeps the operation from ending, as each other way through OnStart
  // ends in Fail or Succeed.
  if (Time::realtimeSinceStartupAsDouble() >= m_Deadline) {
    Fail("request package version timeout (" + std::to_string(m_Timeout) + "s)");
  }
}

// The file is read inside Start, so unless a script holds it open the operation is already
// finished when this returns.
std::shared_ptr<PackageVersionOperation> AssetPackage::RequestPackageVersionAsync(bool appendTimeStamp,
                                                                                  int timeoutSeconds) {
  (void)appendTimeStamp;  // the files are local: nothing is cached on the way
  auto operation = std::make_shared<PackageVersionOperation>(weak_from_this(), timeoutSeconds);
  OperationRunner::Get().Start(operation);
  return operation;
}

std::shared_ptr<AsyncOperation> AssetPackage::UpdatePackageManifestAsync(std::string version,
                                                                        int timeoutSeconds) {
  auto operation = std::make_shared<UpdateManifestOperation>(weak_from_this(), std::move(version), timeoutSeconds);
  OperationRunner::Get().Start(operation);
  return operation;
}

std::shared_ptr<AsyncOperation> AssetPackage::ClearUnusedCacheFilesAsync() {
  auto operation = std::make_shared<ClearUnusedCacheOperation>(weak_from_this());
  OperationRunner::Get().Start(operation);
  return operation;
}

// Tags belong to bundles, so an asset is listed when the bundle that holds it has the tag.
// Locations come in manifest order; without a manifest the list is empty.
std::vector<std::string> AssetPackage::LocationsByTag(std::string_view tag) const {
  std::vector<std::string> locations;
  if (!m_Manifest) return locations;
  for (const AssetRecord& asset : m_Manifest->Assets()) {
    const BundleRecord* bundle = m_Manifest->FindBundle(asset.bundle);
    if (bundle && std::find(bundle->tags.begin(), bundle->tags.end(), tag) != bundle->tags.end()) {
      locations.push_back(asset.location);
    }
  }
  return locations;
}

}  // namespace vg::engine
