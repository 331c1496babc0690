/*
 * Stores the current page and raises OnPageChg on request, even when the page is unchanged.
 */
#include "scripting/ui/support/PageSwiper.h"

namespace vg::scripting {

void PageSwiper::SetPage(int page, bool dispatchEvent) {
  m_Page = page;
  if (dispatchEvent) OnPageChg.Invoke(page);
}

void PageSwiper::SettleOnPage(int page) { SetPage(page, true); }

}  // namespace vg::scripting
