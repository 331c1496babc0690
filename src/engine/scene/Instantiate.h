#pragma once
// Copies a live node tree (Object::Instantiate of a node or a component).
//
// The copy is built in passes, so that every reference can lead to its copy before anything
// wakes: first the nodes (the copy's root inactive, so nothing below it wakes yet) and a new
// instance of every component; then the instances join the registry, their registered fields
// are copied with the references inside the tree remapped, and they attach to their nodes in
// component order; last the root takes the original's active flag, which wakes the active part
// of the tree in the engine's order (as a scene file's tree wakes). A component whose type the
// TypeRegistry cannot create is skipped with an error line, and references to it become null.

#include <unordered_map>

#include "engine/object/Object.h"

namespace vg::engine {

class Component;
class Scenode;

class NodeCopier {
 public:
  struct Result {
    Ref<Scenode> root;
    // Every original of the tree (nodes and components) to its copy; null for skipped ones.
    std::unordered_map<const Object*, Object*> copies;
  };

  static Result Copy(const Scenode& original, const InstantiatePlacement& where);

  // The node's private steps the copy goes through.
  static Component* Adopt(Scenode& node, std::shared_ptr<Component> component);
  static void Attach(Scenode& node, Component& component);
};

}  // namespace vg::engine
