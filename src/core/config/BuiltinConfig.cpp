/*
 * Keeps one lazily loaded configuration instance and, apart from it, an optional list of hosts
 * that takes the place of the asset's. Because the list outlives the instance, it can be set
 * before the first access and is applied when the load happens. Environment text is turned into an
 * enum value here too, with Release as the answer for whatever is not understood.
 */
#include "core/config/BuiltinConfig.h"

#include <strings.h>

#include <charconv>
#include <optional>

#include "engine/resources/Resources.h"

namespace vg::core {

namespace {

engine::Ref<BuiltinConfig>& Slot() {
  static engine::Ref<BuiltinConfig> s_Instance;
  return s_Instance;
}

// nullopt means no override; an engaged but empty list is an override that leaves no hosts.
std::optional<std::vector<std::string>>& UpdateUrlsOverride() {
  static std::optional<std::vector<std::string>> s_Override;
  return s_Override;
}

}  // namespace

// Names are tried first, then numbers: " prerelease " and "2" both give PreRelease, while "0", "7"
// and "2x" give Release.
core::DomainEnv BuiltinConfig::ParseDomainEnv(std::string_view name) {
  // Leading and trailing blanks are allowed, as the asset editor may leave them.
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty()) return core::DomainEnv::Release;
  struct Named {
    const char* name;
    core::DomainEnv value;
  };
  static constexpr Named kNames[] = {{"None", core::DomainEnv::None},
                                     {"Test", core::DomainEnv::Test},
                                     {"PreRelease", core::DomainEnv::PreRelease},
                                     {"Release", core::DomainEnv::Release}};
  std::optional<core::DomainEnv> parsed;
  for (const Named& entry : kNames) {
    // The lengths are compared first because the view need not end in a null character, and
    // because strncasecmp alone would accept "Rel" as Release.
    if (name.size() == std::char_traits<char>::length(entry.name) &&
        strncasecmp(name.data(), entry.name, name.size()) == 0) {
      parsed = entry.value;
    }
  }
  if (!parsed) {
    int number = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // Requiring the end pointer to reach the end of the text rejects trailing characters, as in
    // "2x".
    if (error == std::errc() && end == name.data() + name.size() && number >= 0 && number <= 3) {
      parsed = static_cast<core::DomainEnv>(number);
    }
  }
  if (!parsed || *parsed == core::DomainEnv::None) return core::DomainEnv::Release;
  return *parsed;
}

BuiltinConfig& BuiltinConfig::Instance() {
  engine::Ref<BuiltinConfig>& instance = Slot();
  if (!instance) {
    instance = engine::Resources::Load<BuiltinConfig>(kAssetName);
    if (!instance) instance = engine::Object::Create<BuiltinConfig>();
    if (UpdateUrlsOverride()) instance->m_UpdateUrls = *UpdateUrlsOverride();
  }
  instance->SetHideFlags(engine::HideFlags::HideAndDontSave);
  return *instance;
}

void BuiltinConfig::OverrideUpdateUrls(std::optional<std::vector<std::string>> urls) {
  UpdateUrlsOverride() = std::move(urls);
  // Copies rather than moves, since the stored list is needed again if the instance is reloaded.
  if (Slot() && UpdateUrlsOverride()) Slot()->m_UpdateUrls = *UpdateUrlsOverride();
  // The asset's hosts were overwritten in the instance, so only a reload brings them back. A
  // reference obtained earlier is then no longer the current instance.
  if (!UpdateUrlsOverride()) Slot() = nullptr;  // the asset's own hosts on the next access
}

void BuiltinConfig::ResetForTests() {
  Slot() = nullptr;
  UpdateUrlsOverride().reset();
}

}  // namespace vg::core
