#pragma once
// Raises a LuaEvent<string> with whatever is sent to Execute (a control's event or an animation
// event bound on the template).

#include <memory>
#include <string>

#include "engine/scene/Behaviour.h"
#include "scripting/events/LuaEvent.h"

namespace vg::scripting {

class LuaStringEventHandler final : public engine::Behaviour {
 public:
  using StringEvent = LuaEvent<std::string>;

  const std::shared_ptr<StringEvent>& OnCallback() const { return m_OnCallback; }
  void SetOnCallback(std::shared_ptr<StringEvent> event) { m_OnCallback = std::move(event); }

  void Execute(const std::string& msg) {
    if (m_OnCallback) m_OnCallback->Invoke(msg);
  }

  void OnDestroy() override { m_OnCallback.reset(); }

 private:
  std::shared_ptr<StringEvent> m_OnCallback = std::make_shared<StringEvent>();
};

}  // namespace vg::scripting
