#pragma once
// The parts of the loader managers that do not depend on their types: type names and the log
// lines of the shared binding mechanism (BaseResLoader).

#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/object/Object.h"
#include "engine/resources/TypeRegistry.h"

namespace vg::assets::loaders {

// The registered type name, else the C++ name without its namespaces ("Image").
std::string ShortTypeName(const std::type_info& type);

template <class T>
const std::string& TypeNameOf() {
  static const std::string name = ShortTypeName(typeid(T));
  return name;
}

// Engine identity: both objects alive and the same object.
inline bool SameEngineObject(const engine::Ref<engine::Object>& a,
                             const engine::Ref<engine::Object>& b) {
  return a.IsAlive() && b.IsAlive() && a.GetInstanceID() == b.GetInstanceID();
}

// The error lines of BaseResLoader (through GLog). Addresses are arguments, never part of the
// format, so that braces in an address cannot break the line.
void LogLoadRequestCreationFailed(std::string_view address, std::string_view assetType,
                                  const std::exception_ptr& exception);
void LogAssetLoadFailed(std::string_view address, std::string_view targetType,
                        std::string_view assetType, const std::exception_ptr& exception);
void LogPrepareAssetApplyFailed(std::string_view address, std::string_view targetType,
                                std::string_view assetType, const std::exception_ptr& exception);
void LogApplyAssetFailed(std::string_view address, std::string_view targetType,
                         std::string_view assetType, const std::exception_ptr& exception);
void LogVerifyAppliedAssetFailed(std::string_view targetType, std::string_view assetType,
                                 std::string_view slot, const std::exception_ptr& exception);
void LogPostCommitCallbackFailed(std::string_view address, std::string_view targetType,
                                 std::string_view assetType, const std::exception_ptr& exception);
void LogCheckBindingFailed(std::string_view address, std::string_view targetType,
                           const std::exception_ptr& exception);
void LogLoadRawAssetTypeMismatch(std::string_view assetType);

// The exception of a request that returned no handle.
std::exception_ptr NullRequestError(std::string_view address);

}  // namespace vg::assets::loaders
