#pragma once
// A skeleton's data as an asset: the JSON document (engine/skeleton/SkeletonData.h) given as text
// or as a file, read on first use and shared by every skeleton made from it. An asset without a
// document holds a skeleton with no bones whose default skin is m_DefaultSkinName; one with
// m_HasSkeletonData false holds none. A document that is refused (or a file that cannot be read)
// is logged once and leaves the asset without a skeleton.
//
// Serialized: "m_DefaultSkinName", "m_HasSkeletonData", "m_SkeletonJson", "m_SkeletonJsonFile".

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/DataObject.h"
#include "engine/skeleton/SkeletonData.h"

namespace vg::engine {

class SkeletonDataAsset final : public DataObject {
 public:
  // The skeleton, or null when the asset has none. `quiet`: no error line for an asset that has
  // no skeleton (a refused document is always logged, once).
  const SkeletonData* GetSkeletonData(bool quiet);
  std::shared_ptr<const SkeletonData> GetSharedSkeletonData(bool quiet);

  // Replaces the document; the data is read again on next use.
  void SetSkeletonJson(std::string json);
  void SetSkeletonJsonFile(std::string path);

  std::string m_DefaultSkinName = "default";
  bool m_HasSkeletonData = true;
  std::string m_SkeletonJson;
  std::string m_SkeletonJsonFile;  // read when m_SkeletonJson is empty

 private:
  std::shared_ptr<const SkeletonData> Build();

  std::optional<std::shared_ptr<const SkeletonData>> m_Data;  // set once read (null: refused)
};

}  // namespace vg::engine
