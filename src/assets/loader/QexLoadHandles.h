#pragma once
// The handles of each kind of package load. Each keeps a typed reference to the same operation
// as its base, subscribes completion one-shot, and waits synchronously where the load allows it
// (scene and all-assets loads do not: their WaitForCompletion does nothing).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/loader/QexBaseLoadHandle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/packages/LoadOperations.h"

namespace vg::assets {

// One asset.
class QexNormalLoadHandle : public QexBaseLoadHandle {
 public:
  explicit QexNormalLoadHandle(std::shared_ptr<engine::AssetLoadOperation> coreHandle);

  engine::Ref<engine::Object> GetAssetObject() override;
  // The asset when it is a node; package assets never are (prefabs come as node templates).
  engine::Ref<engine::Scenode> GetScenode() override;
  void RegistCompleteHandle(std::function<void()> complete) override {
    SubscribeOnce(std::move(complete));
  }
  void WaitForCompletion() override { CompleteSynchronously(); }

  const std::shared_ptr<engine::AssetLoadOperation>& coreHandle() const { return m_Operation; }

 private:
  std::shared_ptr<engine::AssetLoadOperation> m_Operation;
};

// A node template and where its instances go. World position and rotation, as given.
class QexInstantiateLoadHandle : public QexBaseLoadHandle {
 public:
  QexInstantiateLoadHandle(std::shared_ptr<engine::AssetLoadOperation> coreHandle,
                           engine::Scenode* parent, engine::Vector3 position = {},
                           engine::Quaternion rotation = engine::Quaternion::identity);

  engine::Ref<engine::Object> GetAssetObject() override;
  // A new instance of the template on every call, owned by the caller; none while nothing is
  // loaded or when the asset is not a node template. A parent that has been destroyed since
  // leaves the instance at the root of the active scene.
  engine::Ref<engine::Scenode> GetScenode() override;
  void RegistCompleteHandle(std::function<void()> complete) override {
    SubscribeOnce(std::move(complete));
  }
  void WaitForCompletion() override { CompleteSynchronously(); }

  const engine::Ref<engine::Scenode>& parent() const { return m_Parent; }
  const engine::Vector3& position() const { return m_Position; }
  const engine::Quaternion& rotation() const { return m_Rotation; }
  const std::shared_ptr<engine::AssetLoadOperation>& coreHandle() const { return m_Operation; }

 private:
  engine::Ref<engine::Scenode> m_Parent;
  engine::Vector3 m_Position;
  engine::Quaternion m_Rotation;
  std::shared_ptr<engine::AssetLoadOperation> m_Operation;
};

// A raw file of the raw package.
class QexRawLoadHandle : public QexBaseLoadHandle {
 public:
  explicit QexRawLoadHandle(std::shared_ptr<engine::RawFileLoadOperation> rawHandle);

  const std::string& GetRawFilePath() const { return m_RawHandle->FilePath(); }
  const std::string& GetRawFileText() const { return m_RawHandle->FileText(); }
  std::vector<std::uint8_t> GetRawFileData() const { return m_RawHandle->FileData(); }
  void RegistCompleteHandle(std::function<void()> complete) override {
    SubscribeOnce(std::move(complete));
  }
  void WaitForCompletion() override { CompleteSynchronously(); }

 private:
  std::shared_ptr<engine::RawFileLoadOperation> m_RawHandle;
};

class QexSceneLoadHandle : public QexBaseLoadHandle {
 public:
  explicit QexSceneLoadHandle(std::shared_ptr<engine::SceneLoadOperation> coreHandle);

  void RegistCompleteHandle(std::function<void()> complete) override {
    SubscribeOnce(std::move(complete));
  }

  const std::shared_ptr<engine::SceneLoadOperation>& coreHandle() const { return m_Operation; }

 private:
  std::shared_ptr<engine::SceneLoadOperation> m_Operation;
};

// Every asset of one type in the bundle of a location.
class QexTagLoadHandle : public QexBaseLoadHandle {
 public:
  explicit QexTagLoadHandle(std::shared_ptr<engine::AllAssetsLoadOperation> coreHandle);

  const std::vector<engine::Ref<engine::Object>>& AllAssetObjects() const {
    return m_Operation->AllAssets();
  }
  void RegistCompleteHandle(std::function<void()> complete) override {
    SubscribeOnce(std::move(complete));
  }

  const std::shared_ptr<engine::AllAssetsLoadOperation>& coreHandle() const { return m_Operation; }

 private:
  std::shared_ptr<engine::AllAssetsLoadOperation> m_Operation;
};

// The sprites of an atlas location.
class SpriteAtlasHandle : public QexBaseLoadHandle {
 public:
  explicit SpriteAtlasHandle(std::shared_ptr<engine::SubAssetsLoadOperation> coreHandle);

  const std::vector<engine::Ref<engine::Object>>& SubAssetObjects() const {
    return m_Operation->SubAssets();
  }
  void RegistCompleteHandle(std::function<void()> complete) override {
    SubscribeOnce(std::move(complete));
  }
  void WaitForCompletion() override { CompleteSynchronously(); }

  const std::shared_ptr<engine::SubAssetsLoadOperation>& coreHandle() const { return m_Operation; }

 private:
  std::shared_ptr<engine::SubAssetsLoadOperation> m_Operation;
};

}  // namespace vg::assets
