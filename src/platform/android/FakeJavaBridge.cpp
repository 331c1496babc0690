/*
 * Stands in for the Java bridge with tables of prepared answers and a record of the calls. Setters
 * store an answer under a key of call kind, class, member and arguments; the matching call builds
 * the same key, is counted and gets a copy of that answer. Strings, integers and the file
 * provider's availability pass through the byte table, while object fields, intents and void calls
 * have their own storage. One mutex guards it all, and it is not recursive, so code holding it
 * must not use SetAnswer(), Call() or CountOf().
 */
#include "platform/android/FakeJavaBridge.h"

namespace vg::platform {

namespace {
// Strings and byte arrays share one answer table.
std::optional<std::vector<std::uint8_t>> AsBytes(const std::optional<std::string>& text) {
  // Null stays distinct from an empty string, which becomes an empty array.
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<std::string> AsText(const std::optional<std::vector<std::uint8_t>>& bytes) {
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}
}  // namespace

void FakeJavaBridge::SetStaticString(const std::string& className, const std::string& methodName,
                                     const std::vector<std::string>& args,
                                     std::optional<std::string> answer) {
  // The arguments are part of the key: an answer set for one list is not found by a call with
  // another, which reads as null.
  SetAnswer({Kind::StaticMethod, className, methodName, args}, AsBytes(answer));
}

void FakeJavaBridge::SetStaticField(const std::string& className, const std::string& fieldName,
                                    std::optional<std::string> answer) {
  SetAnswer({Kind::StaticField, className, fieldName, {}}, AsBytes(answer));
}

void FakeJavaBridge::SetActivityBytes(const std::string& methodName, const std::string& arg,
                                      std::optional<std::vector<std::uint8_t>> answer) {
  // The one argument is part of the key, so this answer is separate from the one
  // SetActivityString() stores for the same method without arguments.
  SetAnswer({Kind::ActivityMethod, JavaBridge::kPlayerClassName, methodName, {arg}},
            std::move(answer));
}

int FakeJavaBridge::StaticCallCount(const std::string& className, const std::string& methodName,
                                    const std::vector<std::string>& args) const {
  return CountOf({Kind::StaticMethod, className, methodName, args});
}

int FakeJavaBridge::FieldReadCount(const std::string& className,
                                   const std::string& fieldName) const {
  return CountOf({Kind::StaticField, className, fieldName, {}});
}

int FakeJavaBridge::ActivityCallCount(const std::string& methodName, const std::string& arg) const {
  // Covers calls with this one argument; CallActivityString() calls have an empty argument list
  // and are not included.
  return CountOf({Kind::ActivityMethod, JavaBridge::kPlayerClassName, methodName, {arg}});
}

int FakeJavaBridge::TotalCalls() const {
  std::lock_guard lock(m_Mutex);
  return m_TotalCalls;
}

std::optional<std::string> FakeJavaBridge::CallStaticString(const std::string& className,
                                                            const std::string& methodName,
                                                            const std::vector<std::string>& args) {
  return AsText(Call({Kind::StaticMethod, className, methodName, args}));
}

std::optional<std::string> FakeJavaBridge::GetStaticStringField(const std::string& className,
                                                                const std::string& fieldName) {
  return AsText(Call({Kind::StaticField, className, fieldName, {}}));
}

std::optional<std::vector<std::uint8_t>> FakeJavaBridge::CallActivityBytes(
    const std::string& methodName, const std::string& arg) {
  return Call({Kind::ActivityMethod, JavaBridge::kPlayerClassName, methodName, {arg}});
}

void FakeJavaBridge::SetStaticObject(const std::string& className, const std::string& methodName,
                                     std::optional<JavaObjectFields> answer) {
  std::lock_guard lock(m_Mutex);
  // The field names a caller asks for are not in the key, so one answer serves differing requests.
  m_Objects[{Kind::StaticObject, className, methodName, {}}] = std::move(answer);
}

int FakeJavaBridge::StaticObjectCallCount(const std::string& className,
                                          const std::string& methodName) const {
  return CountOf({Kind::StaticObject, className, methodName, {}});
}

std::optional<JavaObjectFields> FakeJavaBridge::CallStaticObject(
    const std::string& className, const std::string& methodName,
    const std::vector<std::string>& fieldNames) {
  const Key key{Kind::StaticObject, className, methodName, {}};
  // Does its own counting, as Call() reads the byte table and would lock the mutex a second time.
  std::lock_guard lock(m_Mutex);
  ++m_TotalCalls;
  ++m_Calls[key];
  auto it = m_Objects.find(key);
  if (it == m_Objects.end() || !it->second) return std::nullopt;
  JavaObjectFields read;
  for (const std::string& name : fieldNames) {
    auto field = it->second->find(name);
    // One missing field makes the whole answer null: with only "id" stored, a request for "id" and
    // "name" gets nothing, not half an object.
    if (field == it->second->end()) return std::nullopt;
    read.emplace(name, field->second);
  }
  return read;
}

void FakeJavaBridge::SetStaticIntField(const std::string& className, const std::string& fieldName,
                                       std::optional<std::int32_t> answer) {
  SetAnswer({Kind::StaticIntField, className, fieldName, {}},
            answer ? AsBytes(std::to_string(*answer)) : std::nullopt);
}

std::optional<std::int32_t> FakeJavaBridge::GetStaticIntField(const std::string& className,
                                                              const std::string& fieldName) {
  const auto text = AsText(Call({Kind::StaticIntField, className, fieldName, {}}));
  if (!text) return std::nullopt;
  // The text was written by SetStaticIntField() from a 32-bit value, so it parses and fits. These
  // reads have their own kind and do not show in FieldReadCount().
  return static_cast<std::int32_t>(std::stol(*text));
}

void FakeJavaBridge::SetActivityString(const std::string& methodName, std::optional<std::string> answer) {
  SetAnswer({Kind::ActivityMethod, JavaBridge::kPlayerClassName, methodName, {}}, AsBytes(answer));
}

std::optional<std::string> FakeJavaBridge::CallActivityString(const std::string& methodName) {
  return AsText(Call({Kind::ActivityMethod, JavaBridge::kPlayerClassName, methodName, {}}));
}

void FakeJavaBridge::SetFileProviderAvailable(const std::string& providerClassName, bool available) {
  // Only the presence of the answer matters, not its text. A provider that was never set counts as
  // unavailable.
  SetAnswer({Kind::FileProvider, providerClassName, "getUriForFile", {}},
            available ? AsBytes(std::string("yes")) : std::nullopt);
}

int FakeJavaBridge::FileProviderCallCount(const std::string& providerClassName) const {
  return CountOf({Kind::FileProvider, providerClassName, "getUriForFile", {}});
}

std::optional<std::string> FakeJavaBridge::GetUriForFile(const std::string& providerClassName,
                                                         const std::string& authority, const std::string& filePath,
                                                         std::string& error) {
  // The key leaves out authority and path, so the calls for one provider class are counted
  // together, whatever the file.
  if (!Call({Kind::FileProvider, providerClassName, "getUriForFile", {}})) {
    error = "java.lang.ClassNotFoundException: " + providerClassName;
    return std::nullopt;
  }
  return "content://" + authority + "/root" + filePath;
}

std::optional<std::string> FakeJavaBridge::UriFromFile(const std::string& filePath) {
  std::lock_guard lock(m_Mutex);
  ++m_TotalCalls;
  // Counted as a static method call, so StaticCallCount() finds it under "android.net.Uri",
  // "fromFile" and the path. There is no answer to set.
  ++m_Calls[{Kind::StaticMethod, "android.net.Uri", "fromFile", {filePath}}];
  return "file://" + filePath;
}

void FakeJavaBridge::SetStartActivityFailure(std::optional<std::string> error) {
  std::lock_guard lock(m_Mutex);
  // Stays in force for later starts until set to nullopt.
  m_StartFailure = std::move(error);
}

bool FakeJavaBridge::StartActivity(const JavaIntent& intent, std::string& error) {
  std::lock_guard lock(m_Mutex);
  ++m_TotalCalls;
  ++m_Calls[{Kind::Intent, JavaBridge::kPlayerClassName, "startActivity", {}}];
  // Recorded before the failure check, so StartedIntents() also lists intents whose start failed.
  m_Intents.push_back(intent);
  if (m_StartFailure) {
    error = *m_StartFailure;
    return false;
  }
  return true;
}

std::vector<JavaIntent> FakeJavaBridge::StartedIntents() const {
  std::lock_guard lock(m_Mutex);
  return m_Intents;
}

void FakeJavaBridge::SetStaticVoidFailure(const std::string& className, const std::string& methodName,
                                          std::optional<std::string> error) {
  std::lock_guard lock(m_Mutex);
  if (error) {
    m_VoidFailures[{className, methodName}] = std::move(*error);
  } else {
    // An entry means failure, so success is restored by removing it, not by storing an empty text.
    m_VoidFailures.erase({className, methodName});
  }
}

std::vector<FakeJavaBridge::ContextCall> FakeJavaBridge::StaticVoidCalls() const {
  std::lock_guard lock(m_Mutex);
  return m_ContextCalls;
}

bool FakeJavaBridge::CallStaticVoid(const std::string& className, const std::string& methodName,
                                    JavaContext context, std::string& error) {
  std::lock_guard lock(m_Mutex);
  ++m_TotalCalls;
  // Void calls go into this list and the total, not into the per-key counts, so StaticCallCount()
  // does not show them.
  m_ContextCalls.push_back({className, methodName, context});
  auto failure = m_VoidFailures.find({className, methodName});
  // Without an entry the call succeeds, unlike the calls with a result, which answer null until
  // set. The error text is written only on failure.
  if (failure == m_VoidFailures.end()) return true;
  error = failure->second;
  return false;
}

void FakeJavaBridge::SetAnswer(Key key, Answer answer) {
  std::lock_guard lock(m_Mutex);
  // Replaces an earlier answer for the same key and leaves its call count alone.
  m_Answers[std::move(key)] = std::move(answer);
}

FakeJavaBridge::Answer FakeJavaBridge::Call(const Key& key) {
  std::lock_guard lock(m_Mutex);
  ++m_TotalCalls;
  // Counted whether or not an answer exists, so a test can also check calls it never prepared.
  ++m_Calls[key];
  auto it = m_Answers.find(key);
  // A key never set and a key set to null look the same to the caller.
  return it == m_Answers.end() ? std::nullopt : it->second;
}

int FakeJavaBridge::CountOf(const Key& key) const {
  std::lock_guard lock(m_Mutex);
  auto it = m_Calls.find(key);
  return it == m_Calls.end() ? 0 : it->second;
}

}  // namespace vg::platform
