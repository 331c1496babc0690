/*
 * Relays page numbers from the swiper on the same node to a script event between OnEnable and
 * OnDisable. Awake adds a swiper if the node has none.
 */
#include "scripting/ui/LuaPageSwiperEventHandler.h"

#include "engine/scene/Scenode.h"

namespace vg::scripting {

PageSwiper* LuaPageSwiperEventHandler::PageSwiper() {
  if (!m_PageSwiper) m_PageSwiper = engine::Ref<scripting::PageSwiper>(GetComponent<scripting::PageSwiper>());
  return m_PageSwiper.Get();
}

void LuaPageSwiperEventHandler::Awake() {
  if (GetComponent<scripting::PageSwiper>() == nullptr) node()->AddComponent<scripting::PageSwiper>();
}

void LuaPageSwiperEventHandler::OnEnable() {
  if (auto* swiper = PageSwiper()) {
    swiper->OnPageChg.Add(
        engine::Delegate<void(int)>::Bind(*this, &LuaPageSwiperEventHandler::OnPageChanged));
  }
}

void LuaPageSwiperEventHandler::OnDisable() {
  if (auto* swiper = PageSwiper()) {
    // Must bind the same object and method as OnEnable did, or the subscription would stay.
    swiper->OnPageChg.Remove(
        engine::Delegate<void(int)>::Bind(*this, &LuaPageSwiperEventHandler::OnPageChanged));
  }
}

void LuaPageSwiperEventHandler::OnDestroy() { m_OnPageChg.reset(); }

void LuaPageSwiperEventHandler::OnPageChanged(int page) {
  // Null after OnDestroy or when cleared through the setter; the page number is then dropped.
  if (m_OnPageChg) m_OnPageChg->Invoke(page);
}

}  // namespace vg::scripting
