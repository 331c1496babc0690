/*
 * Hands the push token to callbacks, at once if it is known and otherwise when InvokeToken
 * delivers it.
 */
#include "sdk/login/PushMessagingManager.h"

#include "engine/log/Logger.h"

namespace vg::sdk {

namespace {
struct TokenStore {
  std::mutex lock;  // guards the waiting list
  std::vector<PushMessagingManager::TokenCallback> callbacks;
  bool initialized = false;  // main thread
  std::string token;         // main thread
};
TokenStore& Store() {
  static TokenStore s_Store;
  return s_Store;
}
}  // namespace

void PushMessagingManager::GetTokenAsync(TokenCallback callback) {
  TokenStore& store = Store();
  if (store.initialized) {
    // Runs inside the caller's call, and an exception from it reaches the caller, unlike in
    // InvokeToken.
    if (callback) callback(store.token);
    return;
  }
  std::lock_guard lock(store.lock);
  store.callbacks.push_back(std::move(callback));
}

void PushMessagingManager::InvokeToken(const std::string& token) {
  TokenStore& store = Store();
  // Set before the callbacks run, so one that calls GetTokenAsync again is answered at once. Even
  // an empty token counts as initialized.
  store.initialized = true;
  store.token = token;
  std::vector<TokenCallback> waiting;
  {
    std::lock_guard lock(store.lock);
    // Emptied under the lock but run outside it: the mutex is not recursive, so a callback that
    // asked for WaitingCount would deadlock. Each waiting callback is also called only once, even
    // if a second token arrives.
    waiting.swap(store.callbacks);
  }
  for (const TokenCallback& callback : waiting) {
    if (!callback) continue;
    // One failing callback must not keep the token from those after it.
    try {
      callback(token);
    } catch (const std::exception& error) {
      engine::Logger::Log(engine::LogType::Error, std::string("[Firebase] token callback failed: ") + error.what());
    }
  }
}

bool PushMessagingManager::IsTokenInitialized() { return Store().initialized; }

std::size_t PushMessagingManager::WaitingCount() {
  std::lock_guard lock(Store().lock);
  return Store().callbacks.size();
}

void PushMessagingManager::ResetForTests() {
  TokenStore& store = Store();
  std::lock_guard lock(store.lock);
  store.callbacks.clear();
  store.initialized = false;
  store.token.clear();
}

}  // namespace vg::sdk
