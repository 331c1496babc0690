#pragma once
// One load operation of the asset manager's loader. Pools hold one per key; unpooled loads hand
// it to the caller, who releases it. Handles are shared (std::shared_ptr): completion callbacks
// and pools may keep them. Main thread only.
//
// The engine has no node cloning, so a scene-object asset (a prefab) is delivered as an
// engine::ScenodeTemplate: GetAssetObject() gives the template, and nodes are made from it with
// ScenodeTemplate::Instantiate. GetScenode() gives a node only where a handle makes one (an
// instantiate handle makes a new instance on every call).

#include <exception>
#include <functional>

#include "assets/loader/AssetLoadStatus.h"
#include "engine/object/Object.h"
#include "engine/scene/Scenode.h"

namespace vg::assets {

class IAssetHandle {
 public:
  virtual ~IAssetHandle() = default;

  // The operation still exists (it has not been released).
  virtual bool IsValid() const = 0;
  // The loaded asset, or none.
  virtual engine::Ref<engine::Object> GetAssetObject() = 0;
  // The loaded asset as a scene node, or none.
  virtual engine::Ref<engine::Scenode> GetScenode() = 0;
  // Ends the operation and lets the package drop what it holds for it.
  virtual void Release() = 0;
  virtual bool IsDone() const = 0;
  virtual AssetLoadStatus Status() const = 0;
  // The exception that describes a failure.
  virtual std::exception_ptr OperationException() const = 0;
  // Calls `complete` once when the operation has finished; at once when it already has.
  virtual void RegistCompleteHandle(std::function<void()> complete) = 0;
  // Finishes the operation synchronously.
  virtual void WaitForCompletion() = 0;
};

}  // namespace vg::assets
