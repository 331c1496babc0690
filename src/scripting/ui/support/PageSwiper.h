#pragma once
// A paged scroll view (placeholder for the real widget). Pages count from 1. OnPageChg is raised
// when a swipe settles on a page and when the page is set with dispatch requested.

#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"

namespace vg::scripting {

class PageSwiper : public engine::Behaviour {
 public:
  int CurrentPage() const { return m_Page; }
  void SetPage(int page, bool dispatchEvent);
  // Called when a swipe comes to rest on `page`.
  void SettleOnPage(int page);

  engine::Event<int> OnPageChg;

 private:
  int m_Page = 1;
};

}  // namespace vg::scripting
