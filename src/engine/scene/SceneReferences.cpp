/*
 * Connects references read from scene data to nodes, components and assets, which may not exist
 * yet when the reference is read. Defer settles asset references at once and queues node paths on
 * the build under way, or searches the loaded scenes when there is none. The outermost BuildScope
 * owns that queue and the list of finished roots, and nested scopes find it through a thread-local
 * pointer. Each finished root triggers another try, and closing the outermost scope makes the
 * final one, handing out nullptr where nothing matches.
 */
#include "engine/scene/SceneReferences.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {

// An empty type picks the node itself. Otherwise components are tried in list order by their
// dynamic type, so a derived component satisfies a reference to its base. An unregistered type
// name gives null, just like a missing component.
Object* Pick(Scenode* node, const std::string& type) {
  if (node == nullptr) return nullptr;
  if (type.empty()) return node;
  const TypeInfo* wanted = TypeRegistry::Instance().Find(type);
  if (wanted == nullptr) return nullptr;
  for (Component* component : node->components()) {
    const TypeInfo* info = TypeRegistry::Instance().FindByType(typeid(*component));
    if (!component->IsDestroyed() && info != nullptr && info->IsA(*wanted)) return component;
  }
  return nullptr;
}

std::string Describe(const ObjectPath& path) {
  return "'" + path.path + "'" + (path.type.empty() ? "" : " (" + path.type + ")");
}

std::string OfField(const ObjectPath& path) { return path.field.empty() ? "" : " (field " + path.field + ")"; }

SceneReferences::AssetResolver& Resolver() {
  // Constructed on first use, so it is ready whenever a resolver is installed. Until then the
  // function is empty and tests false, which makes asset lookups fail with a log line.
  static SceneReferences::AssetResolver resolver;
  return resolver;
}

Object* ResolveAsset(const ObjectPath& path, const std::string& origin) {
  Object* asset = Resolver() ? Resolver()(path.asset, path.type) : nullptr;
  if (asset == nullptr) {
    Debug::LogError("[SceneFile] " + (origin.empty() ? "" : origin + ": ") + "the asset '" + path.asset + "'" +
                    (path.type.empty() ? "" : " (" + path.type + ")") + " cannot be loaded" + OfField(path));
  }
  return asset;
}

}  // namespace

struct SceneReferences::BuildScope::State {
  struct Pending {
    ObjectPath path;
    std::function<void(Object*)> resolved;
  };

  std::string origin;
  // Held as Ref and tested for null at each lookup, since a root may be destroyed before a later
  // pass.
  std::vector<Ref<Scenode>> roots;
  std::vector<Pending> pending;

  // The node the path names among the document's top-level nodes built so far.
  Scenode* Find(const std::string& path) const {
    // "/Shop/Panel/Buy" loses its leading slash, `top` becomes "Shop" and FindChild gets
    // "Panel/Buy". With no slash left, `top` is the whole text and the root itself is the answer.
    std::string_view rest = path;
    if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    const std::size_t slash = rest.find('/');
    const std::string_view top = rest.substr(0, slash);
    for (const Ref<Scenode>& ref : roots) {
      Scenode* root = ref.Get();
      if (root == nullptr || root->GetName() != top) continue;
      if (slash == std::string_view::npos) return root;
      // Several roots may share a name: when the rest of the path fails below one, the next is
      // tried.
      if (Scenode* below = root->FindChild(rest.substr(slash + 1))) return below;
    }
    return nullptr;
  }

  // Resolves what can be resolved; with `final`, also what cannot (logged, handed nullptr).
  void Resolve(bool final) {
    std::vector<Pending> waiting;
    // Taken out first: a resolution may defer another reference.
    std::vector<Pending> now = std::move(pending);
    // A moved-from vector has no promised content, so it is cleared before callbacks can add to
    // it.
    pending.clear();
    for (Pending& p : now) {
      Object* object = Pick(Find(p.path.path), p.path.type);
      if (object == nullptr && !final) {
        waiting.push_back(std::move(p));
        continue;
      }
      if (object == nullptr) {
        Debug::LogError("[SceneFile] " + origin + ": the reference " + Describe(p.path) + " names no object" +
                        OfField(p.path));
      }
      p.resolved(object);
    }
    // Unresolved entries go back behind those that callbacks deferred during this pass; both wait
    // for the next pass.
    for (Pending& p : waiting) pending.push_back(std::move(p));
  }
};

namespace {
// Null means that no build is under way on this thread.
thread_local SceneReferences::BuildScope::State* t_Current = nullptr;
}  // namespace

std::optional<ObjectPath> SceneReferences::Read(const nlohmann::json& value, std::string& problem) {
  auto text = [&](const char* key, std::string& out) {
    auto it = value.find(key);
    if (it == value.end()) return true;
    // A missing key is fine and leaves the field empty. A text of 1024 bytes passes and one of
    // 1025 is refused.
    if (!it->is_string() || it->get_ref<const std::string&>().size() > kMaxPathLength) return false;
    out = it->get<std::string>();
    return true;
  };
  ObjectPath path;
  const bool read = value.is_object() && text("path", path.path) && text("type", path.type) && text("asset", path.asset);
  // Exactly one of path and asset must be set: the two tests are equal when both are empty or both
  // are filled. {"type": "Store"} alone is therefore refused.
  if (!read || path.path.empty() == path.asset.empty()) {
    problem = "a reference is not {\"path\": <node path>, \"type\": <component type>} or {\"asset\": <address>}";
    return std::nullopt;
  }
  return path;
}

void SceneReferences::SetAssetResolver(AssetResolver resolver) { Resolver() = std::move(resolver); }

void SceneReferences::Defer(ObjectPath path, std::function<void(Object*)> resolved) {
  // Assets do not depend on the nodes being built, so they never wait; the build only lends its
  // origin to the log.
  if (!path.asset.empty()) {
    resolved(ResolveAsset(path, t_Current != nullptr ? t_Current->origin : std::string()));
    return;
  }
  if (t_Current != nullptr) {
    t_Current->pending.push_back({std::move(path), std::move(resolved)});
    return;
  }
  Object* object = Pick(Scenode::Find(path.path).Get(), path.type);
  if (object == nullptr) Debug::LogError("[SceneFile] the reference " + Describe(path) + " names no object" + OfField(path));
  resolved(object);
}

// Only the scope that finds no build under way creates the state. A joining scope shares it, and
// its own origin goes unused.
SceneReferences::BuildScope::BuildScope(std::string_view origin)
    : m_State(t_Current), m_Owner(t_Current == nullptr) {
  if (m_Owner) {
    m_State = new State{std::string(origin), {}, {}};
    t_Current = m_State;
  }
}

SceneReferences::BuildScope::~BuildScope() {
  if (!m_Owner) return;
  // Closed before the last resolution: a resolution that reads more data builds on its own.
  t_Current = nullptr;
  // Runs the remaining callbacks inside the destructor, so the state must outlive this pass.
  m_State->Resolve(true);
  delete m_State;
}

// With the pointer cleared, a BuildScope opened meanwhile becomes an owner with its own queue
// instead of joining the suspended build.
SceneReferences::Outside::Outside() : m_Suspended(t_Current) { t_Current = nullptr; }

SceneReferences::Outside::~Outside() { t_Current = m_Suspended; }

void SceneReferences::BuildScope::RootBuilt(Scenode& root) {
  // Listed before the pass, so references into this very root can resolve now.
  m_State->roots.emplace_back(&root);
  m_State->Resolve(false);
}

}  // namespace vg::engine
