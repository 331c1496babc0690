#pragma once
// References from a component's fields to other objects of the same scene document or node
// template, or to assets, written in the data as
//   { "path": "Shop/Panel/Buy", "type": "Store" }
//   { "asset": "firstpkg/materials/route", "type": "Material" }
// "path" names a node by its path from the top of the document: its first part is the name of a
// top-level node of the document (of a template: its root), the rest a path below that node;
// "type" picks the first component on that node of that registered type (or of a type derived
// from it); without "type" the reference is the node itself. "asset" names an asset by its
// address, loaded at once through the installed asset resolver (the package system's, see
// SetAssetResolver) as "type" when given; the resolver keeps it loaded while the runtime lives.
//
// A field reader cannot resolve a reference yet, since the nodes it names may not exist; it
// hands the reference to the build under way (Defer), and the build resolves it once the tree
// it belongs to is complete and before anything in it wakes. A scene file's build resolves
// references between its top-level nodes too (a reference to a later top-level node is
// resolved once that one is built). A reference read outside any build is resolved at once
// against the loaded scenes (Scenode::Find). A reference that names nothing is logged, with the
// field that holds it, and left empty. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vg::engine {

class Object;
class Scenode;

struct ObjectPath {
  std::string path;   // a node path; empty for an asset
  std::string type;   // empty: the node itself (or an asset of any type)
  std::string asset;  // an asset address; empty for a node path
  std::string field;  // the field that holds the reference, for the log (may be empty)
};

class SceneReferences {
 public:
  static constexpr std::size_t kMaxPathLength = 1024;

  // Reads { "path": ..., "type": ... }; empty with `problem` set when the value is not one.
  static std::optional<ObjectPath> Read(const nlohmann::json& value, std::string& problem);

  // Calls `resolved` with the object the path names (nullptr when it names none, logged) once
  // the build under way can tell; at once when no build is under way or the path names an asset.
  static void Defer(ObjectPath path, std::function<void(Object*)> resolved);

  // Loads the asset at an address as the registered type named `type` (any type when empty);
  // null when it cannot. Installed by the package system; without one no asset resolves.
  using AssetResolver = std::function<Object*(const std::string& address, const std::string& type)>;
  static void SetAssetResolver(AssetResolver resolver);

  // Opened by the builders around a build (NodeBuilder, SceneFile); a scope opened while
  // another is open joins it, and the outermost one resolves what is still pending when it
  // closes.
  class BuildScope {
   public:
    explicit BuildScope(std::string_view origin);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

    // A top-level node of the document is complete: resolves what can be resolved now.
    void RootBuilt(Scenode& root);

    struct State;  // the build's roots and pending references

   private:
    State* m_State;
    bool m_Owner;
  };

  // While it lives no build is under way on this thread (the one under way resumes after it):
  // what a tree builds as it wakes is a document of its own.
  class Outside {
   public:
    Outside();
    ~Outside();
    Outside(const Outside&) = delete;
    Outside& operator=(const Outside&) = delete;

   private:
    BuildScope::State* m_Suspended;
  };
};

}  // namespace vg::engine
