#pragma once
// One run of a program of ours as a child process, as a user starts it; stdout and stderr go to
// files of the test's folder. Every wait is bounded; the destructor kills a child still running,
// with the programs it started (each child leads a process group of its own).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace vg::test {

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ChildProcess {
 public:
  static constexpr std::chrono::seconds kWait{30};

  // `tag` keeps the output files of several children of one test apart.
  ChildProcess(std::string program, const TempDir& folder, std::vector<std::string> args, const std::string& tag = "")
      : m_Out(folder.Join(tag + "stdout.txt")), m_Err(folder.Join(tag + "stderr.txt")) {
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, m_Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, m_Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&m_Pid, program.c_str(), &actions, &attributes, argv.data(), environ) != 0) m_Pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() {
    if (m_Pid > 0 && !m_Done) {
      ::kill(-m_Pid, SIGKILL);
      ::waitpid(m_Pid, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits (bounded) until `ready` holds for the output so far.
  bool WaitForOutput(const std::function<bool(const std::string&)>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (std::chrono::steady_clock::now() < deadline) {
      if (ready(Stdout() + Stderr())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Signal(int number) { ::kill(m_Pid, number); }
  // The exit status; -1 when the program did not end in time (it is then killed).
  int Wait(std::chrono::seconds limit = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t ended = ::waitpid(m_Pid, &status, WNOHANG);
      if (ended == m_Pid) {
        m_Done = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  std::string Stdout() const { return ReadText(m_Out); }
  std::string Stderr() const { return ReadText(m_Err); }

 private:
  std::string m_Out;
  std::string m_Err;
  pid_t m_Pid = -1;
  bool m_Done = false;
};

}  // namespace vg::test
