/*
 * Turns type information and exceptions into the text that the loader managers log.
 */
#include "assets/loaders/ResLoaderSupport.h"

#include <stdexcept>
#include <vector>

#include "core/log/GLog.h"
#include "engine/log/Logger.h"

namespace vg::assets::loaders {

// A registered name wins; otherwise the demangled name is cut after its last colon outside angle
// brackets. For "a::B<c::D>" the cut is at index 2, and the colons at depth 1 are passed over.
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

// Builds the format and its arguments side by side, taking each placeholder number from
// args.size() before the argument is added. With the fields address and assetType the text ends in
// "address={0} assetType={1} exception={2}".
void LogStepFailed(std::string_view step, std::initializer_list<LogField> fields,
                   const std::exception_ptr& exception) {
  if (!core::GLog::IsLogLevelAllowed(core::LogLevel::Error)) return;
  std::string format = "[BaseResLoader] ";
  format += step;
  format += " failed.";
  // Kept in a local because the argument below is made from a view of it, which must stay valid
  // until LogFormat returns.
  const std::string described = Describe(exception);
  std::vector<core::FormatArg> args;
  args.reserve(fields.size() + 1);
  for (const LogField& field : fields) {
    format += ' ';
    format += field.name;
    format += "={" + std::to_string(args.size()) + "}";
    args.emplace_back(field.value);
  }
  format += " exception={" + std::to_string(args.size()) + "}";
  args.emplace_back(std::string_view(described));
  core::GLog::LogFormat(core::LogLevel::Error, nullptr, format, std::span<const core::FormatArg>(args));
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
