#pragma once
// What a load refused for a missing patch returns instead of a package operation: already
// finished and failed, with a PatchNotPreparedException made once.

#include <string>

#include "assets/loader/IAssetHandle.h"

namespace vg::assets {

class PatchNotPreparedHandle final : public IAssetHandle {
 public:
  PatchNotPreparedHandle(std::string patchName, std::string assetKey);

  const std::string& PatchName() const { return m_PatchName; }
  const std::string& AssetKey() const { return m_AssetKey; }

  bool IsValid() const override { return true; }
  engine::Ref<engine::Object> GetAssetObject() override { return nullptr; }
  engine::Ref<engine::Scenode> GetScenode() override { return nullptr; }
  void Release() override {}
  bool IsDone() const override { return true; }
  AssetLoadStatus Status() const override { return AssetLoadStatus::Failed; }
  std::exception_ptr OperationException() const override { return m_Exception; }
  // Calls `complete` at once; an exception from it is logged, as the package does for its
  // subscribers.
  void RegistCompleteHandle(std::function<void()> complete) override;
  void WaitForCompletion() override {}

 private:
  std::string m_PatchName;
  std::string m_AssetKey;
  std::exception_ptr m_Exception;
};

}  // namespace vg::assets
