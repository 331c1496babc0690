#include "engine/timeline/Signals.h"

#include <algorithm>
#include <string>

#include "engine/log/Logger.h"

namespace vg::engine {

PersistentEvent<>* SignalReceiver::AddReaction(const Ref<SignalAsset>& asset) {
  if (PersistentEvent<>* existing = GetReaction(asset.Get())) return existing;
  if (!asset.IsAlive()) {
    Debug::LogError("[SignalReceiver] " + GetName() + ": a reaction needs a live signal asset", this);
    return nullptr;
  }
  if (m_Reactions.size() >= kMaxReactions) {
    Debug::LogError("[SignalReceiver] " + GetName() + " is full (" + std::to_string(kMaxReactions) + " reactions)",
                    this);
    return nullptr;
  }
  m_Reactions.emplace_back(asset, std::make_shared<PersistentEvent<>>());
  return m_Reactions.back().second.get();
}

PersistentEvent<>* SignalReceiver::AddReaction(const Ref<SignalAsset>& asset, const PersistentEvent<>& reaction) {
  PersistentEvent<>* event = AddReaction(asset);
  if (event != nullptr) *event = reaction;
  return event;
}

PersistentEvent<>* SignalReceiver::GetReaction(const SignalAsset* asset) {
  if (asset == nullptr) return nullptr;
  for (auto& [key, reaction] : m_Reactions) {
    if (key.Get() == asset) return reaction.get();
  }
  return nullptr;
}

bool SignalReceiver::RemoveReaction(const SignalAsset* asset) {
  auto found = std::find_if(m_Reactions.begin(), m_Reactions.end(),
                            [&](const auto& entry) { return asset != nullptr && entry.first.Get() == asset; });
  if (found == m_Reactions.end()) return false;
  m_Reactions.erase(found);
  return true;
}

void SignalReceiver::OnNotify(const Playable&, const INotification& notification, Object*) {
  const auto* emitter = dynamic_cast<const SignalEmitter*>(&notification);
  if (emitter == nullptr) return;
  const SignalAsset* asset = emitter->asset.Get();
  if (asset == nullptr) return;
  for (const auto& [key, reaction] : m_Reactions) {
    if (key.Get() != asset) continue;
    const std::shared_ptr<PersistentEvent<>> held = reaction;  // a listener may remove it
    held->Invoke();
    return;
  }
}

}  // namespace vg::engine
