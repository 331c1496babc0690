#include "core/log/MainThreadLogListener.h"

#include <string>
#include <utility>

#include "core/text/CompositeFormat.h"
#include "engine/threading/MainThread.h"
#include "engine/threading/MainThreadDispatcher.h"

namespace vg::core {
namespace {

// The owner a posted call checks: none given means the call always runs.
struct OwnerCheck {
  std::weak_ptr<const void> owner;
  bool hasOwner = false;

  explicit OwnerCheck(std::weak_ptr<const void> o)
      : owner(std::move(o)), hasOwner(owner.owner_before(std::weak_ptr<const void>{}) ||
                                      std::weak_ptr<const void>{}.owner_before(owner)) {}
  bool Alive() const { return !hasOwner || !owner.expired(); }
};

}  // namespace

GLog::LogEmittedEvent::Handler MainThreadLogListener::ForLogEmitted(
    GLog::LogEmittedEvent::Handler listener, std::weak_ptr<const void> owner) {
  if (!listener) return {};
  const engine::DelegateKey key = listener.Key();
  OwnerCheck check(std::move(owner));
  return GLog::LogEmittedEvent::Handler::WithKey(
      [listener, check](LogLevel level, std::string_view message) {
        if (engine::IsMainThread()) {
          if (check.Alive()) listener(level, message);
          return;
        }
        engine::MainThreadDispatcher::Main().Post(
            [listener, check, level, text = std::string(message)] {
              if (check.Alive()) listener(level, text);
            });
      },
      key);
}

GLog::WriteFileAction::Handler MainThreadLogListener::ForWriteFile(GLog::WriteFileAction::Handler writer,
                                                                   std::weak_ptr<const void> owner) {
  if (!writer) return {};
  const engine::DelegateKey key = writer.Key();
  OwnerCheck check(std::move(owner));
  return GLog::WriteFileAction::Handler::WithKey(
      [writer, check](LogLevel level, std::string_view format, std::span<const FormatArg> args) {
        if (engine::IsMainThread()) {
          if (check.Alive()) writer(level, format, args);
          return;
        }
        std::string text;
        Format(text, format, args);
        engine::MainThreadDispatcher::Main().Post([writer, check, level, text = std::move(text)] {
          if (!check.Alive()) return;
          const FormatArg formatted[] = {FormatArg(text)};
          writer(level, GLog::kDefaultFormat, formatted);
        });
      },
      key);
}

}  // namespace vg::core
