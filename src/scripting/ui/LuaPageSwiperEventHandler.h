/*
 * Pairs a replaceable script event with a cached reference to the swiper that feeds it; the
 * subscription follows enabling and disabling, not changes of the event.
 */
#pragma once
// Forwards a page swiper's page changes (pages from 1) to a LuaEvent<int> while enabled.

#include <memory>

#include "engine/scene/Behaviour.h"
#include "scripting/events/LuaEvent.h"
#include "scripting/ui/support/PageSwiper.h"

namespace vg::scripting {

class LuaPageSwiperEventHandler final : public engine::Behaviour {
 public:
  using PageEvent = LuaEvent<int>;

  const std::shared_ptr<PageEvent>& PageChgEvent() const { return m_OnPageChg; }
  // Null is allowed and silences the relay without unsubscribing from the swiper.
  void SetPageChgEvent(std::shared_ptr<PageEvent> event) { m_OnPageChg = std::move(event); }
  // The method shares its type's name, so the type needs the scripting:: qualifier inside this
  // class.
  scripting::PageSwiper* PageSwiper();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnPageChanged(int page);

  std::shared_ptr<PageEvent> m_OnPageChg = std::make_shared<PageEvent>();
  engine::Ref<scripting::PageSwiper> m_PageSwiper;
};

}  // namespace vg::scripting
