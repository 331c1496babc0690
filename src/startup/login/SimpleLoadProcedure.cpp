/*
 * Runs the first-load steps one after another as a coroutine. Execute sets up localisation, waits
 * for the sound template and then for the text settings, and only then initialises the fallback
 * fonts and logs the outcome. A load that cannot be started ends in an early return or a
 * broadcast, and m_isDone links the settings callbacks to the waiting routine.
 */
#include "startup/login/SimpleLoadProcedure.h"

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/messaging/MessengerType.h"
#include "core/startup/GameManager.h"
#include "core/text/CompositeFormat.h"
#include "engine/log/Logger.h"
#include "engine/packages/PackageAssets.h"
#include "startup/login/SimpleAudioManager.h"
#include "widgets/text/L10NMgr.h"
#include "widgets/text/MobileFontsManager.h"

namespace vg::startup {

namespace {

const char* StatusName(assets::AssetLoadStatus status) {
  switch (status) {
    case assets::AssetLoadStatus::Succeeded:
      return "Succeeded";
    case assets::AssetLoadStatus::Failed:
      return "Failed";
    default:
      return "None";
  }
}

void SendFontLoad(const std::string& result) {
  core::Messenger::Broadcast<std::string>(core::MessengerType::ON_FONT_LOAD, result);
}

}  // namespace

engine::Routine SimpleLoadProcedure::Execute(core::GameManager& manager) {
  widgets::L10NMgr::Instance().Init();
  engine::Routine music = PlayLoadingBGM(engine::Ref<core::GameManager>(&manager));
  co_await music;
  engine::Routine fonts = LoadFonts();
  co_await fonts;
  widgets::MobileFontsManager::Initialize();
  core::GLog::DebugFormat("[SimpleLoadProcedure] language {0}, login music {1}, text settings {2}",
                          widgets::L10NMgr::Instance().CurrentCode(), SimpleAudioManager::Instance() != nullptr ? "on" : "off",
                          widgets::GlyphoraSettings::Global() != nullptr ? "loaded" : "missing");
  core::GLog::SetImmediateWriteLog(false);
}

engine::Routine SimpleLoadProcedure::PlayLoadingBGM(engine::Ref<core::GameManager> manager) {
  std::shared_ptr<assets::IAssetHandle> handle;
  try {
    handle = assets::AssetManager::LoadAssetAsyncByUnmanaged<engine::ScenodeTemplate>(SOUND_ADDRESS);
  } catch (const std::exception&) {
    co_return;  // no loader: the start-up goes on without music
  }
  if (!handle) co_return;
  co_await handle;
  if (handle->Status() != assets::AssetLoadStatus::Succeeded) co_return;
  auto source = handle->GetAssetObject().As<engine::ScenodeTemplate>();
  // manager is tested after the wait because the object may have been destroyed while the template
  // was loading.
  if (source != nullptr && manager != nullptr) source->Instantiate(manager->node());
  // The handle stays: the music's template lives for the process.
}

engine::Routine SimpleLoadProcedure::LoadFonts() {
  // Cleared before the request, since a callback that fires inside LoadAssetAsync sets it to true;
  // clearing it afterwards would leave the wait below without an end.
  m_isDone = false;
  engine::Ref<SimpleLoadProcedure> self(this);
  const std::string settingsKey = key;
  auto onGet = [self, settingsKey](const std::shared_ptr<assets::PoolAssetHandle<widgets::GlyphoraSettings>>& handle) {
    engine::Ref<widgets::GlyphoraSettings> settings = handle ? handle->Result() : nullptr;
    // Handed over before m_isDone is set, so that Execute, once resumed, goes on to the fonts with
    // the settings already passed in.
    widgets::GlyphoraSettings::SetGlobal(settings);
    if (self != nullptr) self->m_isDone = true;
    if (settings == nullptr) {
      engine::Debug::LogError("[PRODUCE][FontProcedure] Load " + settingsKey + " failure!");
      SendFontLoad(core::FormatText("Result isNull : {0}", StatusName(handle ? handle->Status() : assets::AssetLoadStatus::None)));
    } else {
      // The text means "success". Listeners of ON_FONT_LOAD get this literal on success and an
      // error description otherwise, so changing it changes what they receive.
      SendFontLoad("成功");
    }
  };
  auto onFailed = [self](const std::exception_ptr& failure) {
    std::string message = "unknown failure";
    try {
      // Rethrowing is how the text is read out of an exception_ptr; a null pointer or an exception
      // not derived from std::exception keeps "unknown failure".
      if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      message = error.what();
    } catch (...) {
    }
    SendFontLoad(message);
    if (self != nullptr) self->m_isDone = true;
  };
  try {
    _fontsHandle = assets::AssetManager::LoadAssetAsync<widgets::GlyphoraSettings>(key, onGet, onFailed);
  } catch (const std::exception& error) {
    SendFontLoad(error.what());
    // Without this, a request that throws before either callback has run would leave the wait
    // below pending.
    m_isDone = true;
  }
  engine::WaitUntil done{[self] { return self == nullptr || self->m_isDone; }};
  co_await done;
}

void SimpleLoadProcedure::DestroyNow() {
  if (_fontsHandle) {
    // Resetting the pointer after the recycle keeps a second DestroyNow from recycling the same
    // handle again.
    _fontsHandle->Recycle();
    _fontsHandle.reset();
  }
  core::ProcedureBase::DestroyNow();
}

}  // namespace vg::startup
