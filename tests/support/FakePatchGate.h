#pragma once
// A patch gate for tests of asset loading: patches listed in `missing` are not prepared, every
// request for a patch is recorded (and handed to `onRequest` when set). Install() puts it in
// place for the test; the process reset takes it away again.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/patch/PatchGate.h"

namespace vg::test {

class FakePatchGate final : public assets::IPatchGate {
 public:
  bool IsPatchPrepared(std::string_view patchName) override {
    asked.emplace_back(patchName);
    return !missing.contains(patchName);
  }
  std::string PatchFolder(std::string_view patchName) override { return "patches/" + std::string(patchName); }
  void RequestPatch(std::string_view patchName) override {
    requests.emplace_back(patchName);
    if (onRequest) onRequest(std::string(patchName));
  }

  static std::shared_ptr<FakePatchGate> Install(std::set<std::string, std::less<>> missing = {}) {
    auto gate = std::make_shared<FakePatchGate>();
    gate->missing = std::move(missing);
    assets::PatchGate::Install(gate);
    return gate;
  }

  std::set<std::string, std::less<>> missing;
  std::vector<std::string> asked;
  std::vector<std::string> requests;
  std::function<void(const std::string&)> onRequest;
};

}  // namespace vg::test
