#pragma once
// Registries of the UI binder and gear classes, and the size of the root canvas. Application-
// facing only. The binder registry is filled by the registrar installed with SetBinderRegistrar
// (the gear registry likewise) on its first use; without one both start empty.
//
// The root canvas is the RectTransform of "UIRoot/RootCanvas"; it is looked up on the first
// GetCanvasSize and cached until that component is destroyed, after which the next call searches
// again.

#include <cstdint>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/object/Object.h"
#include "engine/ui/RectTransform.h"

namespace vg::scripting {

class UIExpansionUtility {
 public:
  static constexpr std::uint16_t TrueValue = 1;
  static constexpr std::uint16_t FalseValue = 0;

  // In registration order; registering a key again replaces its type in place.
  using BinderDic = std::vector<std::pair<std::string, std::type_index>>;
  using GearDic = std::vector<std::pair<int, std::type_index>>;
  using Registrar = void (*)();

  static const BinderDic& RegisterBinderDic();
  static const GearDic& RegisterGearDic();
  // The binder keys in registration order, rebuilt after each RegisterBinder.
  static const std::vector<std::string>& RegisterBinderKeyList();

  // Key: the class name without namespace and with every "Binder" removed.
  static void RegisterBinder(const std::type_info& binderType);
  static void RegisterGear(int gearType, const std::type_info& binderType);

  // The root canvas's rectangle size; 1920 x 1080 (with a warning) when there is none.
  static void GetCanvasSize(float& width, float& height);

  // Called once, at the first use of the respective registry.
  static void SetBinderRegistrar(Registrar registrar);
  static void SetGearRegistrar(Registrar registrar);
  // Empties the registries, the caches and the registrars (tests, runtime restarts).
  static void Reset();
};

}  // namespace vg::scripting
