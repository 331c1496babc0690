/*
 * Takes a load from a location to its result: one asset, its sub-assets, the assets of a bundle, a
 * raw file or a scene. The shared base finds the location's record, takes hold of its bundle, lets
 * the knob's frames pass, then has the package read the bundle and calls the subclass's Resolve,
 * where an empty string means success. The package is held weakly, so each stage locks it again
 * and fails when it is gone.
 */
#include "engine/packages/LoadOperations.h"

#include "engine/loop/Runtime.h"
#include "engine/packages/AssetPackage.h"
#include "engine/scene/SceneFile.h"

namespace vg::engine {

namespace {

// A null wanted type accepts everything; otherwise a type name the registry does not know matches
// nothing.
bool IsOfType(const std::string& typeName, const TypeInfo* wanted) {
  if (wanted == nullptr) return true;
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  return type != nullptr && type->IsA(*wanted);
}

}  // namespace

PackageLoadOperation::PackageLoadOperation(std::weak_ptr<AssetPackage> package, std::string location)
    : m_Package(std::move(package)), m_Location(std::move(location)) {}

PackageLoadOperation::~PackageLoadOperation() { DropBundle(); }

void PackageLoadOperation::OnStart() {
  auto package = m_Package.lock();
  if (!package || !package->IsValid()) {
    return Fail("Package " + (package ? package->Name() : std::string()) + " is not initialized");
  }
  const AssetRecord* record = package->Manifest()->FindAsset(m_Location);
  if (record == nullptr) {
    return Fail("Location " + m_Location.substr(0, PackageManifest::kMaxNameLength) +
                " is not in package " + package->Name());
  }
  m_Knob = package->KnobOf(*record);
  m_FramesLeft = m_Knob.frames;
  // Held from the start, so that an unload cannot take the bundle away while this loads.
  m_Bundle = package->AcquireBundle(record->bundle);
  // With no frames to wait, the load ends inside OnStart.
  if (m_FramesLeft <= 0) Complete();
}

void PackageLoadOperation::OnUpdate() {
  // With 3 frames the updates leave 2, 1 and 0: progress 0.33, then 0.67, then Complete.
  if (--m_FramesLeft <= 0) return Complete();
  SetProgress(1.0f - static_cast<float>(m_FramesLeft) / static_cast<float>(m_Knob.frames));
}

// Skips the frames still left.
void PackageLoadOperation::OnWaitForAsyncComplete() { Complete(); }

void PackageLoadOperation::OnRelease() { DropBundle(); }

// Runs on release and again on destruction; the reset makes the second call do nothing, so users
// drops once per operation. A failed load also holds its bundle until then.
void PackageLoadOperation::DropBundle() {
  if (m_Bundle) --m_Bundle->users;
  m_Bundle.reset();
}

void PackageLoadOperation::Complete() {
  // A failure set by the knob ends the load before the bundle is read.
  if (!m_Knob.failure.empty()) return Fail(m_Knob.failure);
  auto package = m_Package.lock();
  if (!package || !package->IsValid() || !m_Bundle) return Fail("the package is gone");
  // Looked up again, not kept from OnStart: a manifest update in between may have replaced the
  // records or dropped the location.
  const AssetRecord* record = package->Manifest()->FindAsset(m_Location);
  if (record == nullptr) return Fail("Location " + m_Location + " is gone");
  std::string error = package->ReadBundle(*m_Bundle);
  if (error.empty()) error = Resolve(*package, *m_Bundle, *record);
  if (!error.empty()) return Fail(error);
  Succeed();
}

AssetLoadOperation::AssetLoadOperation(std::weak_ptr<AssetPackage> package, std::string location,
                                       const TypeInfo* type)
    : PackageLoadOperation(std::move(package), std::move(location)), m_Type(type) {}

std::string AssetLoadOperation::Resolve(AssetPackage& package, LoadedBundle& bundle,
                                        const AssetRecord& record) {
  // A mismatch implies that m_Type is not null, so the message can use its name.
  if (!IsOfType(record.type, m_Type)) {
    return "The asset at " + record.location + " is a " + record.type + ", not a " +
           m_Type->Name();
  }
  std::string error;
  m_Asset = package.ObjectOf(bundle, record, error);
  return error;
}

SubAssetsLoadOperation::SubAssetsLoadOperation(std::weak_ptr<AssetPackage> package,
                                               std::string location, const TypeInfo* type)
    : PackageLoadOperation(std::move(package), std::move(location)), m_Type(type) {}

std::string SubAssetsLoadOperation::Resolve(AssetPackage& package, LoadedBundle& bundle,
                                            const AssetRecord& record) {
  std::vector<Ref<Object>>* all = nullptr;
  if (std::string error = package.SubAssetsOf(bundle, record, all); !error.empty()) return error;
  // Filters by the type of the object itself, not the record's. Null objects and unregistered
  // types are left out even without a filter, and a list with no match still succeeds.
  for (const Ref<Object>& object : *all) {
    const TypeInfo* type = object ? TypeRegistry::Instance().FindByType(typeid(*object.Get())) : nullptr;
    if (type && (m_Type == nullptr || type->IsA(*m_Type))) m_SubAssets.push_back(object);
  }
  return {};
}

AllAssetsLoadOperation::AllAssetsLoadOperation(std::weak_ptr<AssetPackage> package,
                                               std::string location, const TypeInfo* type)
    : PackageLoadOperation(std::move(package), std::move(location)), m_Type(type) {}

std::string AllAssetsLoadOperation::Resolve(AssetPackage& package, LoadedBundle& bundle,
                                            const AssetRecord& record) {
  // The location only picks the bundle; the result is that bundle's assets of the wanted type, in
  // manifest order. The first object that cannot be made ends the load.
  for (const AssetRecord& other : package.Manifest()->Assets()) {
    if (other.bundle != record.bundle || !IsOfType(other.type, m_Type)) continue;
    if (other.type == "Scene" || other.type == "RawFile") continue;
    std::string error;
    Ref<Object> object = package.ObjectOf(bundle, other, error);
    if (!object) return error;
    m_Assets.push_back(object);
  }
  return {};
}

RawFileLoadOperation::RawFileLoadOperation(std::weak_ptr<AssetPackage> package,
                                           std::string location)
    : PackageLoadOperation(std::move(package), std::move(location)) {}

std::string RawFileLoadOperation::Resolve(AssetPackage&, LoadedBundle& bundle,
                                          const AssetRecord& record) {
  if (record.type != "RawFile") return record.location + " is not a raw file";
  m_Path = bundle.filePath;
  m_Bytes = bundle.rawBytes;
  return {};
}

// The base gets a copy of package, not a move, because it is locked again below.
SceneLoadOperation::SceneLoadOperation(std::weak_ptr<AssetPackage> package, std::string location,
                                       LoadSceneMode mode)
    : PackageLoadOperation(package, std::move(location)), m_Mode(mode) {
  // Known before the load ends, so that callers can compare scenes that are still loading.
  auto owner = package.lock();
  const AssetRecord* record =
      owner && owner->Manifest() ? owner->Manifest()->FindAsset(Location()) : nullptr;
  if (record) m_SceneName = record->sceneName;
}

std::string SceneLoadOperation::Resolve(AssetPackage&, LoadedBundle& bundle,
                                        const AssetRecord& record) {
  if (record.type != "Scene") return record.location + " is not a scene";
  auto payload = bundle.payloads.find(record.location);
  if (payload == bundle.payloads.end()) {
    return "bundle " + bundle.record.name + " holds no payload for " + record.location;
  }
  m_SceneName = record.sceneName;
  SceneManager& scenes = Runtime::Current().Scenes();
  // The builder captures its own copies of the payload and location, so it does not need the
  // bundle to stay loaded. It is registered first because LoadScene goes by name.
  scenes.RegisterScene(m_SceneName, [document = *payload, origin = record.location](Scene) {
    SceneFile::Build(document, origin);
  });
  m_Scene = scenes.LoadScene(m_SceneName, m_Mode);
  if (!m_Scene.IsValid()) return "scene " + m_SceneName + " could not be loaded";
  return {};
}

// Leaves the bundle held; release or destruction gives it up.
bool SceneLoadOperation::UnloadScene() {
  if (!m_Scene.isLoaded()) return false;
  return Runtime::Current().Scenes().UnloadScene(m_Scene);
}

}  // namespace vg::engine
