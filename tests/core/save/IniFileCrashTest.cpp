// A writer killed in the middle of a save must leave the previous save readable.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SaveTestSupport.h"
#include "core/save/IniFile.h"

namespace vg::core {
namespace {

namespace fs = std::filesystem;

class IniFileCrashTest : public test::SaveTest {};

TEST_F(IniFileCrashTest, KillingTheWriterMidWriteLeavesThePreviousSaveIntact) {
  IniFile file("bag", "bag1", "", false);
  file.SetData("items", "sword", "previous");
  file.Flush(true);
  const std::string previous = ReadFile(file.filePath());
  for (int i = 0; i < 4000; ++i) file.SetData("big", "key" + std::to_string(i), std::string(100, 'x'));

  // The write in progress goes to "<file>.tmp"; as a FIFO it stalls once the pipe is full, so the
  // child is certainly in the middle of writing when it is killed.
  const std::string temp = file.filePath() + ".tmp";
  ASSERT_EQ(::mkfifo(temp.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    file.Flush(true);
    ::_exit(0);
  }
  const int fifo = ::open(temp.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fifo, 0);
  pollfd ready{fifo, POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 30000), 1) << "the child never started writing";
  char partial[4096];
  const ssize_t partialBytes = ::read(fifo, partial, sizeof(partial));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(fifo);
  ASSERT_GT(partialBytes, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_EQ(ReadFile(file.filePath()), previous);
  // What a killed writer leaves on a real disk: the first part of the new text.
  fs::remove(temp);
  WriteFile(temp, std::string(partial, static_cast<std::size_t>(partialBytes)));

  IniFile reopened("bag", "bag1", "", false);
  EXPECT_EQ(reopened.GetData("items", "sword", ""), "previous");
  EXPECT_FALSE(reopened.HasSection("big"));
  reopened.SetData("items", "sword", "next");
  reopened.Flush(true);
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EQ(IniFile("bag", "bag1", "", false).GetData("items", "sword", ""), "next");
}

}  // namespace
}  // namespace vg::core
