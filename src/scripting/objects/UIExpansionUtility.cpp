#include "scripting/objects/UIExpansionUtility.h"

#include <optional>

#include "core/runtime/PerRuntime.h"
#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"
#include "scripting/objects/GetReferenceTable.h"

namespace vg::scripting {

namespace {
struct Registries {
  std::optional<UIExpansionUtility::BinderDic> binders;
  std::optional<UIExpansionUtility::GearDic> gears;
  std::optional<std::vector<std::string>> binderKeys;
  UIExpansionUtility::Registrar binderRegistrar = nullptr;
  UIExpansionUtility::Registrar gearRegistrar = nullptr;
};

// The binder and gear registries describe the process's types; the cached root canvas is a
// scene object and belongs to the runtime it was found in.
Registries& State() {
  static Registries s_Registries;
  return s_Registries;
}

class RootCanvasCache final : public core::PerRuntime<RootCanvasCache> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() { rootCanvas.Reset(); }

  engine::Ref<engine::RectTransform> rootCanvas;
};

UIExpansionUtility::BinderDic& Binders() {
  Registries& state = State();
  if (!state.binders) {
    state.binders.emplace();
    // The registrar calls RegisterBinder, which finds the dictionary created above.
    if (state.binderRegistrar != nullptr) state.binderRegistrar();
  }
  return *state.binders;
}

UIExpansionUtility::GearDic& Gears() {
  Registries& state = State();
  if (!state.gears) {
    state.gears.emplace();
    if (state.gearRegistrar != nullptr) state.gearRegistrar();
  }
  return *state.gears;
}

std::string WithoutBinder(std::string name) {
  static constexpr std::string_view kBinder = "Binder";
  for (std::size_t at = name.find(kBinder); at != std::string::npos; at = name.find(kBinder, at)) {
    name.erase(at, kBinder.size());
  }
  return name;
}
}  // namespace

const UIExpansionUtility::BinderDic& UIExpansionUtility::RegisterBinderDic() { return Binders(); }

const UIExpansionUtility::GearDic& UIExpansionUtility::RegisterGearDic() { return Gears(); }

const std::vector<std::string>& UIExpansionUtility::RegisterBinderKeyList() {
  Registries& state = State();
  if (!state.binderKeys) {
    const BinderDic& binders = Binders();
    std::vector<std::string> keys;
    keys.reserve(binders.size());
    for (const auto& [key, type] : binders) keys.push_back(key);
    state.binderKeys = std::move(keys);
  }
  return *state.binderKeys;
}

void UIExpansionUtility::RegisterBinder(const std::type_info& binderType) {
  std::string key = WithoutBinder(GetRefTypeName(binderType));
  BinderDic& binders = Binders();
  bool replaced = false;
  for (auto& [existing, type] : binders) {
    if (existing == key) {
      type = binderType;
      replaced = true;
      break;
    }
  }
  if (!replaced) binders.emplace_back(std::move(key), binderType);
  State().binderKeys.reset();
}

void UIExpansionUtility::RegisterGear(int gearType, const std::type_info& binderType) {
  GearDic& gears = Gears();
  for (auto& [existing, type] : gears) {
    if (existing == gearType) {
      type = binderType;
      return;
    }
  }
  gears.emplace_back(gearType, binderType);
}

void UIExpansionUtility::GetCanvasSize(float& width, float& height) {
  RootCanvasCache& state = RootCanvasCache::Get();
  if (!state.rootCanvas) {
    if (engine::Ref<engine::Scenode> uiRoot = engine::Scenode::Find("UIRoot")) {
      if (engine::Scenode* rootCanvas = uiRoot->FindChild("RootCanvas")) {
        state.rootCanvas = engine::Ref<engine::RectTransform>(rootCanvas->GetComponent<engine::RectTransform>());
      } else {
        engine::Debug::Log("请在UIRoot下新建RootCanvas节点，并挂载Canvas组件");
      }
    }
  }
  if (engine::RectTransform* rootCanvas = state.rootCanvas.Get()) {
    const engine::Rect rect = rootCanvas->rect();
    width = rect.width;
    height = rect.height;
    return;
  }
  engine::Debug::LogWarning("当前场景Canvas未找到！");
  width = 1920;
  height = 1080;
}

void UIExpansionUtility::SetBinderRegistrar(Registrar registrar) { State().binderRegistrar = registrar; }

void UIExpansionUtility::SetGearRegistrar(Registrar registrar) { State().gearRegistrar = registrar; }

void UIExpansionUtility::Reset() {
  State() = Registries{};
  if (RootCanvasCache* cache = RootCanvasCache::TryGet()) cache->Clear();
}

}  // namespace vg::scripting
