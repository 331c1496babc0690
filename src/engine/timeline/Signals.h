#pragma once
// Signals: a signal asset names a moment, a signal emitter puts it on a track's marker list (or
// the timeline's own) at a time, and a signal receiver on the bound node answers it with the
// persistent event configured for that asset. Scripts and code add run-time listeners to the
// reaction's event; they run after the persistent listeners.
//
// Scene data configures a receiver's reactions in "m_Events": each names its signal asset by the
// asset's name (signal assets live outside the scene document) and lists persistent listeners
// whose targets are references into the document (PersistentEvent.h):
//   {"type": "SignalReceiver", "m_Events": [
//     {"signal": "DoorOpens", "reaction": [{"target": {"path": "Door", "type": "DoorLight"}, "method": "On"}]}]}
// A reaction from code is keyed by the asset itself; a reaction from data answers every signal
// asset of that name.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Behaviour.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/PersistentEvent.h"
#include "engine/timeline/TimelineAsset.h"

namespace vg::engine {

class SignalAsset final : public DataObject {};

class SignalEmitter final : public Marker, public INotification {
 public:
  Ref<SignalAsset> asset;
  // Also sent when the play head starts after it (a Play or a jump past it).
  bool retroactive = false;
  // Sent in the first pass only, not again after a loop or a jump back (until the graph is rebuilt).
  bool emitOnce = false;
};

// A track whose markers reach the signal receiver on the bound node; it holds no clips.
class SignalTrack final : public TrackAssetOf<class SignalReceiver> {
 public:
  bool AcceptsClipAsset(const PlayableAsset&) const override { return false; }
};

// A receiver's reactions: signal asset (or, from data, its name) to persistent event. A copy
// carries each reaction's persistent listeners (Object::Instantiate remaps their targets).
class SignalReactions {
 public:
  static constexpr std::size_t kMaxReactions = 1024;
  static constexpr std::size_t kMaxSignalNameLength = 256;

  struct Entry {
    Ref<SignalAsset> asset;   // set by code
    std::string signalName;   // set by data: answers signal assets of this name
    // Shared: a listener may remove its reaction while it runs.
    std::shared_ptr<PersistentEvent<>> reaction;
  };

  SignalReactions() = default;
  SignalReactions(const SignalReactions& other) { *this = other; }
  SignalReactions& operator=(const SignalReactions& other);

  std::vector<Entry>& Entries() { return m_Entries; }
  const std::vector<Entry>& Entries() const { return m_Entries; }
  // The entry keyed by `asset`, else the first data entry naming it; null when none.
  const Entry* Find(const SignalAsset* asset) const;

  // Replaces the reactions with those of a JSON array; entries that cannot be read are logged
  // and skipped.
  friend void from_json(const nlohmann::json& data, SignalReactions& reactions);
  void RemapReferences(const ObjectRemap& remap);

 private:
  std::vector<Entry> m_Entries;
};

class SignalReceiver final : public Behaviour, public INotificationReceiver {
 public:
  static constexpr std::size_t kMaxReactions = SignalReactions::kMaxReactions;

  // The configured reactions (scene data's "m_Events").
  SignalReactions m_Events;

  // The reaction to `asset` (a data reaction naming it counts), made empty when there is none;
  // null (logged) for a dead asset or a full list.
  PersistentEvent<>* AddReaction(const Ref<SignalAsset>& asset);
  // Sets the reaction's persistent listeners to those of `reaction`.
  PersistentEvent<>* AddReaction(const Ref<SignalAsset>& asset, const PersistentEvent<>& reaction);
  PersistentEvent<>* GetReaction(const SignalAsset* asset);
  bool RemoveReaction(const SignalAsset* asset);
  int Count() const { return static_cast<int>(m_Events.Entries().size()); }

  // A signal emitter's asset invokes its reaction (guarded, persistent then run-time listeners).
  void OnNotify(const Playable& origin, const INotification& notification, Object* context) override;

 protected:
  bool ReceivesFrameCalls() const override { return false; }
};

}  // namespace vg::engine
