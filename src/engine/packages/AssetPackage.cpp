/*
 * Serves the assets of one named package from bundle files on disk. InitializeAsync finds the
 * folders and parses the manifest, which the lookups and bundle reads then rely on. Load calls
 * start operations that hold the package weakly; a bundle is acquired, read once into payloads or
 * raw bytes, and its objects are then made on demand and handed to the current ObjectRegistry. The
 * bundle keeps weak handles to those objects and a count of its users. Unloading destroys the
 * objects and drops the bundle, which is read again from disk when next needed.
 */
#include "engine/packages/AssetPackage.h"

#include <algorithm>
#include <filesystem>

#include "engine/log/Logger.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/packages/OperationRunner.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "engine/packages/PatchFolderNames.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"
#include "engine/storage/JsonText.h"

namespace vg::engine {

namespace fs = std::filesystem;

// Reads the manifest inside its start: initialisation is done when InitializeAsync returns.
class InitializeOperation final : public AsyncOperation {
 public:
  // Held weakly because the package stores this operation in m_Initialize; a strong pointer back
  // would keep both alive for good.
  explicit InitializeOperation(std::weak_ptr<AssetPackage> package) : m_Package(std::move(package)) {}

 private:
  void OnStart() override {
    auto package = m_Package.lock();
    std::string error;
    if (!package) return Fail("the package is gone");
    PackageSystem& system = PackageSystem::Get();
    // Counted before the scripted outcome is looked up, so scripted runs count as well.
    system.CountOperation(package->Name(), PackageOperationKind::Initialize);
    if (const ScriptedOutcome* script = system.ScriptedOutcomeOf(package->Name(), PackageOperationKind::Initialize)) {
      if (script->mode == ScriptedOutcome::Mode::Fail) return Fail(script->error);
      // Neither Fail nor Succeed is called here, so the operation stays unfinished.
      if (script->mode == ScriptedOutcome::Mode::Never) return;
    }
    if (!package->ReadManifest(error)) return Fail(error);
    Succeed();
  }
  std::weak_ptr<AssetPackage> m_Package;
};

// Unloads at most one unused bundle per step, which spreads the work over successive updates. The
// loop count is therefore also the largest number of bundles it can unload.
class UnloadUnusedOperation final : public AsyncOperation {
 public:
  UnloadUnusedOperation(std::weak_ptr<AssetPackage> package, int loops)
      : m_Package(std::move(package)), m_LoopsLeft(loops) {}

 private:
  void OnStart() override { Loop(); }
  void OnUpdate() override { Loop(); }
  void Loop() {
    auto package = m_Package.lock();
    if (!package) return Fail("the package is gone");
    // While unloading is held, the step neither finishes the operation nor uses up a loop.
    if (package->m_UnloadUnusedHeld) return;
    // The order of the tests matters: a count of 0 succeeds without unloading anything. With a
    // count of 2 and three unused bundles, the start unloads one (1 left), the next update unloads
    // another (0 left) and succeeds, and the third bundle stays. If nothing is unused, it succeeds
    // at once.
    if (m_LoopsLeft <= 0 || !package->UnloadOneUnusedBundle() || --m_LoopsLeft == 0) Succeed();
  }
  std::weak_ptr<AssetPackage> m_Package;
  int m_LoopsLeft;
};

// Drops every bundle in one step, whatever its user count. Whoever still shares a LoadedBundle
// keeps that structure, but the objects made from it are destroyed.
class UnloadAllOperation final : public AsyncOperation {
 public:
  explicit UnloadAllOperation(std::weak_ptr<AssetPackage> package) : m_Package(std::move(package)) {}

 private:
  void OnStart() override {
    auto package = m_Package.lock();
    if (!package) return Fail("the package is gone");
    // The objects must be destroyed before the map is cleared: the registry owns them, so dropping
    // the bundle's handles alone would leave them alive.
    for (auto& [name, bundle] : package->m_Bundles) AssetPackage::DestroyObjectsOf(*bundle);
    package->m_Bundles.clear();
    Succeed();
  }
  std::weak_ptr<AssetPackage> m_Package;
};

AssetPackage::AssetPackage(std::string name) : m_Name(std::move(name)) {}
AssetPackage::~AssetPackage() = default;

std::string AssetPackage::BuiltinFolder() const {
  return DataFolders::ContentPath() + "/packages/" + m_Name;
}

std::string AssetPackage::PersistentFolder() const {
  return PackageSystem::BundleFolder() + "/" + m_Name;
}

// Takes the first folder that has the file: the package's own persistent folder, then the folders
// found by FindPersistentFolders, then the built-in one. The built-in path is returned without a
// check, so a file that exists nowhere shows up as a read failure in the caller.
std::string AssetPackage::FilePath(std::string_view file) const {
  std::error_code ec;
  std::string persistent = PersistentFolder() + "/" + std::string(file);
  if (fs::is_regular_file(persistent, ec)) return persistent;
  for (const std::string& folder : m_PersistentFolders) {
    std::string candidate = folder + "/" + std::string(file);
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return BuiltinFolder() + "/" + std::string(file);
}

// Rebuilds the list that FilePath searches. Without a bundle folder the list stays empty and
// lookups fall through to the built-in folder.
void AssetPackage::FindPersistentFolders() {
  m_PersistentFolders.clear();
  std::error_code ec;
  const fs::path root = PackageSystem::BundleFolder();
  if (!fs::is_directory(root, ec)) return;
  std::vector<std::string> patchFolders;
  // The error_code overloads keep a failing scan from throwing; it ends the loop, and the folders
  // found so far are kept.
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (!it->is_directory(typeEc)) continue;
    // Staging folders of an unpack and set-aside patches hold nothing the package may use.
    if (!PatchFolderNames::IsPatchFolder(it->path().filename().string())) continue;
    const fs::path inner = it->path() / m_Name;
    // Only a patch folder with a subfolder named after this package counts. The folder bearing the
    // package's own name is left out here, since it is PersistentFolder itself and is added below.
    if (it->path().filename() != m_Name && fs::is_directory(inner, typeEc)) {
      patchFolders.push_back(inner.string());
    }
  }
  // Directory iteration has no defined order, so sorting makes the search order repeatable. For a
  // package "base" with patch folders p1 and p2, the list becomes root/base, root/p1/base,
  // root/p2/base, and a file present in both patches comes from p1.
  std::sort(patchFolders.begin(), patchFolders.end());
  m_PersistentFolders.push_back(PersistentFolder());
  m_PersistentFolders.insert(m_PersistentFolders.end(), patchFolders.begin(), patchFolders.end());
}

// The first call creates and starts the operation; later calls return the same one, even if it
// failed, so the manifest is not read again this way. The package must be owned by a shared_ptr,
// or weak_from_this gives an empty pointer and the operation fails.
std::shared_ptr<AsyncOperation> AssetPackage::InitializeAsync() {
  if (!m_Initialize) {
    m_Initialize = std::make_shared<InitializeOperation>(weak_from_this());
    OperationRunner::Get().Start(m_Initialize);
  }
  return m_Initialize;
}

OperationStatus AssetPackage::InitializeStatus() const {
  return m_Initialize ? m_Initialize->Status() : OperationStatus::None;
}

bool AssetPackage::ReadManifest(std::string& error) {
  // Must come before FilePath, which would otherwise search an outdated folder list for the
  // manifest.
  FindPersistentFolders();
  std::string path = FilePath(kManifestFile);
  ReadFileResult read = FileUtil::ReadWholeFile(path, PackageManifest::kMaxBytes);
  if (read.status != ReadFileStatus::Ok) {
    error = "Package " + m_Name + ": manifest " + path + " cannot be read: " +
            (read.status == ReadFileStatus::TooLarge ? "too large" : read.error);
    Debug::LogError("[AssetPackage] " + error);
    return false;
  }
  // Assigned before the check, so a malformed manifest also replaces an earlier one with nothing,
  // whereas a file that cannot be read leaves the earlier one in place.
  m_Manifest = PackageManifest::Parse(read.content, path);
  if (!m_Manifest) {
    error = "Package " + m_Name + ": manifest " + path + " is malformed";
    return false;
  }
  return true;
}

void AssetPackage::SetDecryptionService(std::shared_ptr<IBundleDecryptionService> service) {
  m_Decryption = std::move(service);
}

// Answers false for every location until a manifest has been read.
bool AssetPackage::CheckLocationValid(std::string_view location) const {
  return m_Manifest && m_Manifest->FindAsset(location) != nullptr;
}

// An empty result can mean no manifest, an unknown location, an unknown bundle or a bundle whose
// group is empty; callers cannot tell these apart.
std::string AssetPackage::GetGroupName(std::string_view location) const {
  if (!m_Manifest) return {};
  const AssetRecord* asset = m_Manifest->FindAsset(location);
  if (asset == nullptr) return {};
  const BundleRecord* bundle = m_Manifest->FindBundle(asset->bundle);
  return bundle ? bundle->group : std::string();
}

void AssetPackage::SetLoadKnob(std::string location, LoadKnob knob) {
  m_Knobs[std::move(location)] = std::move(knob);
}

// A knob set through SetLoadKnob replaces the manifest's knob for that location as a whole; the
// two are not merged.
LoadKnob AssetPackage::KnobOf(const AssetRecord& record) const {
  auto it = m_Knobs.find(record.location);
  return it == m_Knobs.end() ? record.knob : it->second;
}

template <class Op>
std::shared_ptr<Op> AssetPackage::Begin(std::shared_ptr<Op> operation, int priority) {
  // The priority is set first because Start may already run the operation's OnStart.
  operation->SetPriority(priority);
  OperationRunner::Get().Start(operation);
  return operation;
}

std::shared_ptr<AssetLoadOperation> AssetPackage::LoadAssetAsync(std::string location,
                                                                 const TypeInfo* type,
                                                                 int priority) {
  return Begin(std::make_shared<AssetLoadOperation>(weak_from_this(), std::move(location), type),
               priority);
}

std::shared_ptr<SubAssetsLoadOperation> AssetPackage::LoadSubAssetsAsync(std::string location,
                                                                         const TypeInfo* type,
                                                                         int priority) {
  return Begin(
      std::make_shared<SubAssetsLoadOperation>(weak_from_this(), std::move(location), type),
      priority);
}

std::shared_ptr<AllAssetsLoadOperation> AssetPackage::LoadAllAssetsAsync(std::string location,
                                                                         const TypeInfo* type,
                                                                         int priority) {
  return Begin(
      std::make_shared<AllAssetsLoadOperation>(weak_from_this(), std::move(location), type),
      priority);
}

std::shared_ptr<RawFileLoadOperation> AssetPackage::LoadRawFileAsync(std::string location,
                                                                     int priority) {
  return Begin(std::make_shared<RawFileLoadOperation>(weak_from_this(), std::move(location)),
               priority);
}

std::shared_ptr<SceneLoadOperation> AssetPackage::LoadSceneAsync(std::string location,
                                                                 LoadSceneMode mode,
                                                                 int priority) {
  return Begin(std::make_shared<SceneLoadOperation>(weak_from_this(), std::move(location), mode),
               priority);
}

std::shared_ptr<AsyncOperation> AssetPackage::UnloadUnusedAssetsAsync(int loopCount) {
  auto operation = std::make_shared<UnloadUnusedOperation>(weak_from_this(), loopCount);
  OperationRunner::Get().Start(operation);
  return operation;
}

// Returns the shared entry for the bundle, creating it on first use, and counts the caller as a
// user. Nothing is read from disk yet; ReadBundle does that. A manifest must be loaded, as the
// pointer is used unchecked.
std::shared_ptr<LoadedBundle> AssetPackage::AcquireBundle(const std::string& name) {
  auto& bundle = m_Bundles[name];
  if (!bundle) {
    bundle = std::make_shared<LoadedBundle>();
    bundle->record = *m_Manifest->FindBundle(name);  // the manifest checked the name
  }
  // While this count is above 0, UnloadOneUnusedBundle passes the bundle over.
  ++bundle->users;
  return bundle;
}

// Handles whose object has already been destroyed elsewhere give null and are skipped.
void AssetPackage::DestroyObjectsOf(LoadedBundle& bundle) {
  for (auto& [location, object] : bundle.objects) {
    if (Object* alive = object.Get()) Object::Destroy(alive);
  }
  for (auto& [location, objects] : bundle.subAssets) {
    for (auto& object : objects) {
      if (Object* alive = object.Get()) Object::Destroy(alive);
    }
  }
}

bool AssetPackage::UnloadOneUnusedBundle() {
  for (auto it = m_Bundles.begin(); it != m_Bundles.end(); ++it) {
    LoadedBundle& bundle = *it->second;
    if (bundle.users > 0) continue;
    DestroyObjectsOf(bundle);
    m_Bundles.erase(it);
    // Returning right after the erase means the invalidated iterator is never advanced.
    return true;
  }
  return false;
}

std::shared_ptr<AsyncOperation> AssetPackage::UnloadAllAssetsAsync() {
  auto operation = std::make_shared<UnloadAllOperation>(weak_from_this());
  OperationRunner::Get().Start(operation);
  return operation;
}

// Fills `bytes` from bundle.filePath, which ReadBundleFrom must have set. Returns an empty string
// on success and the reason otherwise, as the other bundle readers here do.
std::string AssetPackage::ReadBundleBytes(LoadedBundle& bundle, std::string& bytes) {
  const std::string& name = bundle.record.name;
  if (!bundle.record.encrypted) {
    ReadFileResult read = FileUtil::ReadWholeFile(bundle.filePath, kMaxBundleBytes);
    if (read.status == ReadFileStatus::Ok) {
      bytes = std::move(read.content);
      return {};
    }
    return "bundle " + name + " cannot be read: " +
           (read.status == ReadFileStatus::TooLarge ? std::string("too large") : read.error);
  }
  if (!m_Decryption) return "bundle " + name + " is encrypted and no decryption service is set";
  try {
    auto stream = m_Decryption->OpenBundle({m_Name, name, bundle.filePath});
    if (!stream) return "bundle " + name + " could not be decrypted";
    std::int64_t length = stream->Length();
    // Checked before the resize, so that a negative or huge length reported by the stream does not
    // become an allocation.
    if (length < 0 || static_cast<std::uint64_t>(length) > kMaxBundleBytes) {
      return "bundle " + name + " is too large";
    }
    bytes.resize(static_cast<std::size_t>(length));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      // A read may return fewer bytes than asked for, so each one continues where the last
      // stopped. For a length of 10 and reads of 6 and 4, the second starts at offset 6 with room
      // for 4.
      std::size_t got = stream->Read(std::span<std::uint8_t>(
          reinterpret_cast<std::uint8_t*>(bytes.data()) + filled, bytes.size() - filled));
      if (got == 0) break;
      filled += got;
    }
    // Cuts off the unfilled tail when the stream ended before its stated length.
    bytes.resize(filled);
  } catch (const std::exception& e) {
    return "bundle " + name + " could not be decrypted: " + e.what();
  }
  return {};
}

std::string AssetPackage::ReadBundle(LoadedBundle& bundle) {
  // Only a successful read sets this flag, so a failed bundle is tried again on the next load.
  if (bundle.read) return {};
  std::string error = ReadBundleOrBuiltin(bundle);
  // Once per bundle and reason: every load of it fails the same way until it is unloaded.
  if (!error.empty() && error != bundle.loggedFailure) {
    Debug::LogError("[AssetPackage] " + m_Name + ": " + error + " (" + bundle.filePath + ")");
    bundle.loggedFailure = error;
  }
  return error;
}

std::string AssetPackage::ReadBundleOrBuiltin(LoadedBundle& bundle) {
  const std::string& name = bundle.record.name;
  std::string error = ReadBundleFrom(bundle, FilePath(name));
  if (error.empty()) return {};
  // A downloaded copy that cannot be used must not hide the copy the application ships: it is
  // set aside (kept for a look, and no longer found) and the built-in copy is served.
  const std::string builtin = BuiltinFolder() + "/" + name;
  std::error_code ec;
  // Both paths are built the same way, so equal strings mean the built-in copy itself has just
  // failed. In that case, or when no built-in copy exists, there is nothing to fall back to and
  // the first error stands.
  if (bundle.filePath == builtin || !fs::is_regular_file(builtin, ec)) return error;
  const std::string persistent = bundle.filePath;
  const std::string aside = persistent + ".bad";
  // A failed rename only changes the warning; the built-in copy is served either way. Since the
  // file then keeps its name, FilePath can find it again after an unload.
  fs::rename(persistent, aside, ec);
  Debug::LogWarning("[AssetPackage] " + m_Name + ": the downloaded " + error + "; " +
                    (ec ? "it could not be set aside (" + ec.message() + ")"
                        : "it is set aside as " + aside) +
                    " and the built-in copy is served");
  return ReadBundleFrom(bundle, builtin);
}

std::string AssetPackage::ReadBundleFrom(LoadedBundle& bundle, const std::string& path) {
  // Set before reading, because ReadBundleBytes opens this path, ReadBundleOrBuiltin compares it
  // and the failure log names it.
  bundle.filePath = path;
  std::string bytes;
  if (std::string error = ReadBundleBytes(bundle, bytes); !error.empty()) return error;
  // A bundle of raw files is the file itself; the manifest says which locations are raw.
  bool raw = false;
  // One asset of type "RawFile" is enough to treat the whole bundle as raw, and its bytes are then
  // not parsed as JSON.
  for (const AssetRecord& asset : m_Manifest->Assets()) {
    if (asset.bundle == bundle.record.name && asset.type == "RawFile") raw = true;
  }
  if (raw) {
    bundle.rawBytes = std::move(bytes);
  } else {
    std::string problem;
    std::optional<nlohmann::json> document = ParseJsonText(bytes, problem);
    if (!document) return "bundle " + bundle.record.name + " is not valid JSON (" + problem + ")";
    // A document that is not an object is mapped to end(), so it gets the same error as a missing
    // "assets" entry.
    auto payloads = document->is_object() ? document->find("assets") : document->end();
    if (payloads == document->end() || !payloads->is_object()) {
      return "bundle " + bundle.record.name + " has no \"assets\" object";
    }
    bundle.payloads = std::move(*payloads);
  }
  // Reached only once the content is stored, so a bundle marked as read has its payloads or raw
  // bytes in place.
  bundle.read = true;
  return {};
}

// Returns the object for a location, making it on first use. On failure the result is null,
// `error` holds the reason, and nothing has been registered or cached, so a later call tries
// again.
Ref<Object> AssetPackage::ObjectOf(LoadedBundle& bundle, const AssetRecord& record,
                                   std::string& error) {
  // The handle is tested as well as the entry: if the object has been destroyed since, a new one
  // is made from the payload and replaces the dead handle below.
  if (auto it = bundle.objects.find(record.location); it != bundle.objects.end() && it->second) {
    return it->second;
  }
  auto payload = bundle.payloads.find(record.location);
  if (payload == bundle.payloads.end()) {
    error = "bundle " + bundle.record.name + " holds no payload for " + record.location;
    return nullptr;
  }
  const TypeInfo* type = TypeRegistry::Instance().Find(record.type);
  std::shared_ptr<Object> object = type ? type->CreateInstance() : nullptr;
  if (!object || !dynamic_cast<DataObject*>(object.get())) {
    error = record.location + " has a type that cannot be loaded: " + record.type;
    return nullptr;
  }
  try {
    // A template takes its payload as a description, whatever its JSON kind; other types need an
    // object whose keys match their fields.
    if (auto* nodeTemplate = dynamic_cast<ScenodeTemplate*>(object.get())) {
      nodeTemplate->SetDescription(*payload);
    } else if (!payload->is_object()) {
      error = "the payload of " + record.location + " is not an object";
      return nullptr;
    } else {
      // Filled before Adopt, so the creation hook sees the values from the data, and an object
      // whose fields cannot be read is freed without ever entering the registry.
      type->ReadFields(*object, *payload);
    }
  } catch (const std::exception& e) {
    error = record.location + ": " + e.what();
    return nullptr;
  }
  auto slash = record.location.find_last_of('/');
  // The name is the part after the last slash: "ui/icons/coin" becomes "coin", and a location
  // without a slash is used whole.
  object->SetName(slash == std::string::npos ? record.location : record.location.substr(slash + 1));
  // Taken before the move, which leaves `object` empty; the registry keeps the object alive from
  // then on.
  Object* raw = object.get();
  ObjectRegistry::Current().Adopt(std::move(object));
  RuntimeMemory::Record(*raw, record.memorySize);
  Ref<Object> ref(raw);
  bundle.objects[record.location] = ref;
  return ref;
}

std::string AssetPackage::SubAssetsOf(LoadedBundle& bundle, const AssetRecord& record,
                                      std::vector<Ref<Object>>*& out) {
  // The stored list is returned as it is, without checking whether its objects still live.
  if (auto it = bundle.subAssets.find(record.location); it != bundle.subAssets.end()) {
    out = &it->second;
    return {};
  }
  auto payload = bundle.payloads.find(record.location);
  auto list = payload != bundle.payloads.end() && payload->is_object() ? payload->find("subAssets")
                                                                       : bundle.payloads.end();
  if (payload == bundle.payloads.end() || list == payload->end() || !list->is_array()) {
    return record.location + " has no \"subAssets\" list";
  }
  std::vector<Ref<Object>> made;
  for (const auto& entry : *list) {
    auto typeName = entry.is_object() ? entry.find("type") : entry.end();
    const TypeInfo* type = typeName != entry.end() && typeName->is_string()
                               ? TypeRegistry::Instance().Find(typeName->get<std::string>())
                               : nullptr;
    std::shared_ptr<Object> object = type ? type->CreateInstance() : nullptr;
    // A bad entry is logged and skipped rather than failing the whole list. With three entries of
    // which the second has an unknown type, the result holds the first and third, so positions may
    // differ from those in the data.
    if (!object || !dynamic_cast<DataObject*>(object.get())) {
      Debug::LogError("[AssetPackage] " + record.location + ": a sub-asset has no loadable type");
      continue;
    }
    try {
      type->ReadFields(*object, entry);
    } catch (const std::exception& e) {
      Debug::LogError("[AssetPackage] " + record.location + ": " + e.what());
      continue;
    }
    if (auto name = entry.find("name"); name != entry.end() && name->is_string()) {
      object->SetName(name->get<std::string>());
    }
    Object* raw = object.get();
    ObjectRegistry::Current().Adopt(std::move(object));
    RuntimeMemory::Record(*raw, record.memorySize);
    made.emplace_back(raw);
  }
  // Stored only when complete. `out` points into the bundle's own map, so it must not be used
  // after the bundle is gone.
  out = &(bundle.subAssets[record.location] = std::move(made));
  return {};
}

}  // namespace vg::engine
