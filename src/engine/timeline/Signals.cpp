/*
 * Stores the reactions of a signal receiver and runs the one that matches a notification. Entries
 * come either from JSON, with a name and a null asset, or from AddReaction, with the asset and an
 * empty name. Find resolves both kinds, and the receiver's lookup, removal and notification all go
 * through it. Events are held by shared pointer, so an address handed out stays the same when the
 * vector grows.
 */
#include "engine/timeline/Signals.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log/Logger.h"

namespace vg::engine {

namespace {
void ReactionError(const std::string& why) { Debug::LogError("[SignalReceiver] " + why); }
}  // namespace

// Clones each event instead of sharing its pointer, so RemapReferences on the copy leaves the
// source's targets alone. The new list is complete before it replaces m_Entries.
SignalReactions& SignalReactions::operator=(const SignalReactions& other) {
  if (this == &other) return *this;
  std::vector<Entry> copied;
  copied.reserve(other.m_Entries.size());
  for (const Entry& entry : other.m_Entries) {
    copied.push_back({entry.asset, entry.signalName, std::make_shared<PersistentEvent<>>(*entry.reaction)});
  }
  m_Entries = std::move(copied);
  return *this;
}

const SignalReactions::Entry* SignalReactions::Find(const SignalAsset* asset) const {
  if (asset == nullptr) return nullptr;
  for (const Entry& entry : m_Entries) {
    if (entry.asset.Get() == asset) return &entry;
  }
  // No entry holds this asset, so the name decides. An empty name must stop here: entries made by
  // code have an empty signalName, and once their asset is dead they would match an unnamed asset.
  const std::string& name = asset->GetName();
  if (name.empty()) return nullptr;
  for (const Entry& entry : m_Entries) {
    if (!entry.asset.IsAlive() && entry.signalName == name) return &entry;
  }
  return nullptr;
}

void from_json(const nlohmann::json& data, SignalReactions& reactions) {
  reactions.m_Entries.clear();
  if (data.is_null()) return;
  if (!data.is_array()) {
    ReactionError("the reactions are not a JSON array");
    return;
  }
  for (const nlohmann::json& entry : data) {
    // Only stored entries count towards the limit; skipped ones use no slot.
    if (reactions.m_Entries.size() >= SignalReactions::kMaxReactions) {
      ReactionError("more than " + std::to_string(SignalReactions::kMaxReactions) +
                    " reactions: the rest are skipped");
      return;
    }
    // An element that is not an object takes end() here. The test below depends on its order: end
    // first, then the string type, then get_ref, which needs a string.
    auto signal = entry.is_object() ? entry.find("signal") : entry.end();
    if (signal == entry.end() || !signal->is_string() || signal->get_ref<const std::string&>().empty() ||
        signal->get_ref<const std::string&>().size() > SignalReactions::kMaxSignalNameLength) {
      ReactionError("a reaction names no signal");
      continue;
    }
    const std::string& name = signal->get_ref<const std::string&>();
    if (std::any_of(reactions.m_Entries.begin(), reactions.m_Entries.end(),
                    [&](const SignalReactions::Entry& e) { return e.signalName == name; })) {
      ReactionError("a second reaction to the signal '" + name + "' is skipped");
      continue;
    }
    // Read in place: the listeners' targets are filled in later by the build under way.
    auto reaction = std::make_shared<PersistentEvent<>>();
    // Without a "reaction" key the entry is still stored, with an event that has no listeners.
    if (auto listeners = entry.find("reaction"); listeners != entry.end()) from_json(*listeners, *reaction);
    reactions.m_Entries.push_back({nullptr, name, std::move(reaction)});
  }
}

void SignalReactions::RemapReferences(const ObjectRemap& remap) {
  for (Entry& entry : m_Entries) entry.reaction->RemapReferences(remap);
}

PersistentEvent<>* SignalReceiver::AddReaction(const Ref<SignalAsset>& asset) {
  // Looking first avoids a second entry for the asset and lets a full list still return a reaction
  // it already has.
  if (PersistentEvent<>* existing = GetReaction(asset.Get())) return existing;
  if (!asset.IsAlive()) {
    Debug::LogError("[SignalReceiver] " + GetName() + ": a reaction needs a live signal asset", this);
    return nullptr;
  }
  std::vector<SignalReactions::Entry>& entries = m_Events.Entries();
  if (entries.size() >= kMaxReactions) {
    Debug::LogError("[SignalReceiver] " + GetName() + " is full (" + std::to_string(kMaxReactions) + " reactions)",
                    this);
    return nullptr;
  }
  entries.push_back({asset, std::string(), std::make_shared<PersistentEvent<>>()});
  return entries.back().reaction.get();
}

PersistentEvent<>* SignalReceiver::AddReaction(const Ref<SignalAsset>& asset, const PersistentEvent<>& reaction) {
  PersistentEvent<>* event = AddReaction(asset);
  if (event != nullptr) *event = reaction;
  return event;
}

PersistentEvent<>* SignalReceiver::GetReaction(const SignalAsset* asset) {
  const SignalReactions::Entry* entry = m_Events.Find(asset);
  return entry != nullptr ? entry->reaction.get() : nullptr;
}

bool SignalReceiver::RemoveReaction(const SignalAsset* asset) {
  const SignalReactions::Entry* entry = m_Events.Find(asset);
  if (entry == nullptr) return false;
  std::vector<SignalReactions::Entry>& entries = m_Events.Entries();
  // Find returns a pointer into this vector, so its distance from data() is the index to erase:
  // the third entry gives 2.
  entries.erase(entries.begin() + (entry - entries.data()));
  return true;
}

void SignalReceiver::OnNotify(const Playable&, const INotification& notification, Object*) {
  const auto* emitter = dynamic_cast<const SignalEmitter*>(&notification);
  if (emitter == nullptr) return;
  const SignalReactions::Entry* entry = m_Events.Find(emitter->asset.Get());
  if (entry == nullptr) return;
  const std::shared_ptr<PersistentEvent<>> held = entry->reaction;  // a listener may remove it
  held->Invoke();
}

}  // namespace vg::engine
