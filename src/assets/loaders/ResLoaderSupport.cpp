#include "assets/loaders/ResLoaderSupport.h"

#include <stdexcept>

#include "core/log/GLog.h"
#include "engine/log/Logger.h"

namespace vg::assets::loaders {

std::string ShortTypeName(const std::type_info& type) {
  if (const engine::TypeInfo* info = engine::TypeRegistry::Instance().FindByType(type)) {
    return info->Name();
  }
  std::string name = engine::DemangledName(type);
  // Keep the last component, but not inside template arguments ("a::B<c::D>" -> "B<c::D>").
  std::size_t cut = std::string::npos;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name[i] == ':') cut = i;
  }
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

namespace {
std::string Describe(const std::exception_ptr& exception) {
  return engine::DescribeException(exception);
}
}  // namespace

void LogLoadRequestCreationFailed(std::string_view address, std::string_view assetType,
                                  const std::exception_ptr& exception) {
  core::GLog::ErrorFormat(
      "[BaseResLoader] Load request creation failed. address={0} assetType={1} exception={2}",
      address, assetType, Describe(exception));
}

void LogAssetLoadFailed(std::string_view address, std::string_view targetType,
                        std::string_view assetType, const std::exception_ptr& exception) {
  core::GLog::ErrorFormat(
      "[BaseResLoader] Asset load failed. address={0} targetType={1} assetType={2} "
      "exception={3}",
      address, targetType, assetType, Describe(exception));
}

void LogPrepareAssetApplyFailed(std::string_view address, std::string_view targetType,
                                std::string_view assetType, const std::exception_ptr& exception) {
  core::GLog::ErrorFormat(
      "[BaseResLoader] Prepare asset apply failed. address={0} targetType={1} assetType={2} "
      "exception={3}",
      address, targetType, assetType, Describe(exception));
}

void LogApplyAssetFailed(std::string_view address, std::string_view targetType,
                         std::string_view assetType, const std::exception_ptr& exception) {
  core::GLog::ErrorFormat(
      "[BaseResLoader] Apply asset failed. address={0} targetType={1} assetType={2} "
      "exception={3}",
      address, targetType, assetType, Describe(exception));
}

void LogVerifyAppliedAssetFailed(std::string_view targetType, std::string_view assetType,
                                 std::string_view slot, const std::exception_ptr& exception) {
  core::GLog::ErrorFormat(
      "[BaseResLoader] Verify applied asset failed. targetType={0} assetType={1} slot={2} "
      "exception={3}",
      targetType, assetType, slot, Describe(exception));
}

void LogPostCommitCallbackFailed(std::string_view address, std::string_view targetType,
                                 std::string_view assetType, const std::exception_ptr& exception) {
  core::GLog::ErrorFormat(
      "[BaseResLoader] Post-commit callback failed. address={0} targetType={1} assetType={2} "
      "exception={3}",
      address, targetType, assetType, Describe(exception));
}

void LogCheckBindingFailed(std::string_view address, std::string_view targetType,
                           const std::exception_ptr& exception) {
  core::GLog::ErrorFormat(
      "[BaseResLoader] Check binding failed. address={0} targetType={1} exception={2}", address,
      targetType, Describe(exception));
}

void LogLoadRawAssetTypeMismatch(std::string_view assetType) {
  core::GLog::ErrorFormat("[BaseResLoader] LoadRawAsset requires asset type RawObject, actual={0}",
                          assetType);
}

std::exception_ptr NullRequestError(std::string_view address) {
  return std::make_exception_ptr(
      std::runtime_error("Asset request is null. address=" + std::string(address)));
}

}  // namespace vg::assets::loaders
