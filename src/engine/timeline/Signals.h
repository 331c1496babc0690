#pragma once
// Signals: a signal asset names a moment, a signal emitter puts it on a track's marker list (or
// the timeline's own) at a time, and a signal receiver on the bound node answers it with the
// persistent event configured for that asset. Scripts and code add run-time listeners to the
// reaction's event.

#include <memory>
#include <utility>
#include <vector>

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

class SignalReceiver final : public Behaviour, public INotificationReceiver {
 public:
  static constexpr std::size_t kMaxReactions = 1024;

  // The reaction to `asset`, made empty when there is none; null (logged) for a dead asset or a
  // full list.
  PersistentEvent<>* AddReaction(const Ref<SignalAsset>& asset);
  // Sets the reaction's persistent listeners to those of `reaction`.
  PersistentEvent<>* AddReaction(const Ref<SignalAsset>& asset, const PersistentEvent<>& reaction);
  PersistentEvent<>* GetReaction(const SignalAsset* asset);
  bool RemoveReaction(const SignalAsset* asset);
  int Count() const { return static_cast<int>(m_Reactions.size()); }

  // A signal emitter's asset invokes its reaction (guarded, persistent then run-time listeners).
  void OnNotify(const Playable& origin, const INotification& notification, Object* context) override;

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  // Shared: a listener may remove its reaction while it runs.
  std::vector<std::pair<Ref<SignalAsset>, std::shared_ptr<PersistentEvent<>>>> m_Reactions;
};

}  // namespace vg::engine
