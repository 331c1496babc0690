// Build tool: writes an encrypted bundle container for each bundle file given.
//
//   VG_BUNDLE_KEY=<Base64> VG_BUNDLE_IV_MASTER=<Base64> vgbundleencryptor IN OUT [IN OUT ...]
//
// The key material comes from the environment, never from the command line, so it does not show
// in process lists or shell histories. Each bundle's IV is derived from its file name (the name
// the package loads it by); --name NAME sets it for the next pair.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/container/BundleEncryptor.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: VG_BUNDLE_KEY=<Base64> VG_BUNDLE_IV_MASTER=<Base64> vgbundleencryptor "
               "[--name NAME] IN OUT [[--name NAME] IN OUT ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* key = std::getenv("VG_BUNDLE_KEY");
  const char* ivMaster = std::getenv("VG_BUNDLE_IV_MASTER");
  if (key == nullptr || ivMaster == nullptr) {
    std::fprintf(stderr, "vgbundleencryptor: VG_BUNDLE_KEY and VG_BUNDLE_IV_MASTER must be set\n");
    return Usage();
  }
  struct Job {
    std::string input, output, name;
  };
  std::vector<Job> jobs;
  std::string name;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "--help" || args[i] == "-h") return Usage(), 0;
    if (args[i] == "--name") {
      if (i + 1 >= args.size()) return Usage();
      name = args[i + 1];
      i += 2;
      continue;
    }
    if (i + 1 >= args.size()) return Usage();
    Job job{args[i], args[i + 1], name};
    if (job.name.empty()) job.name = std::filesystem::path(job.input).filename().string();
    jobs.push_back(std::move(job));
    name.clear();
    i += 2;
  }
  if (jobs.empty()) return Usage();
  try {
    const vg::assets::BundleEncryptor encryptor(key, ivMaster);
    for (const Job& job : jobs) {
      encryptor.EncryptFile(job.input, job.output, job.name);
      std::printf("%s -> %s (%s)\n", job.input.c_str(), job.output.c_str(), job.name.c_str());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vgbundleencryptor: %s\n", error.what());
    return 1;
  }
  return 0;
}
