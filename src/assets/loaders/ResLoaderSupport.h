#pragma once
// The parts of the loader managers that do not depend on their types: type names and the log
// lines of the shared binding mechanism (BaseResLoader).

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/object/Object.h"
#include "engine/object/TypeRegistry.h"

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

// The error lines of BaseResLoader (through GLog): "[BaseResLoader] <step> failed. name=value ...
// exception=<text>", e.g. step "Asset load" with the fields address, targetType and assetType.
// Values are arguments, never part of the format, so that braces in an address cannot break the
// line.
struct LogField {
  std::string_view name;
  std::string_view value;
};
void LogStepFailed(std::string_view step, std::initializer_list<LogField> fields,
                   const std::exception_ptr& exception);
void LogLoadRawAssetTypeMismatch(std::string_view assetType);

// The exception of a request that returned no handle.
std::exception_ptr NullRequestError(std::string_view address);

}  // namespace vg::assets::loaders
