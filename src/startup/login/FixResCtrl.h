#pragma once
// The resource repair: a dialog in the splash view that, when confirmed, deletes everything in
// the persistent data folder (files first, then folders; the first failure stops it and is
// logged), clears the stored application and resource versions and quits through the engine.
// Texts are start-up texts, so it works before the localisation tables load.
//
// The engine's stored-settings file lives in the persistent data folder here; the repair leaves
// it (and its ".tmp"/".bad" siblings) in place, so stored settings other than the two version
// keys survive, as they would in a store of their own. Main thread.

#include "core/singleton/Singleton.h"

namespace vg::startup {

class FixResCtrl : public core::Singleton<FixResCtrl> {
 public:
  static constexpr int kDefaultDescId = 33653;
  static constexpr int kConfirmTextId = 33652;
  static constexpr int kCancelTextId = 155;

  // descId: start-up text of the body, 0 for the default body.
  void Show(int descId);
  bool HasClick() const { return _hasClickCancel || _hasClickConform; }
  void ClearCacheAsset();
  void ExitGame();
  void OnClickCancel();
  void Clear() override;

 private:
  friend class core::Singleton<FixResCtrl>;
  FixResCtrl() = default;

  bool _hasClickConform = false;
  bool _hasClickCancel = false;
};

}  // namespace vg::startup
