// Tables and names files beyond anything the roster can take are refused
// as they come, each saying why, and running out of memory is said in
// words; the roster stays as it was.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>

#include "CliTestSupport.h"
#include "DB.h"
#include "RosterGen.h"
#include "TableText.h"

namespace orrimax::cli {
namespace {

namespace fs = std::filesystem;

// A fresh temporary folder for each test, plus a generated roster written into it whose bytes are
// kept for comparing after each refused import.
class HostileInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the run's random seed and the test's name, so the tests of one run do
    // not share a folder; removing it first clears anything an earlier run with the same seed left
    // behind.
    dir_ = fs::temp_directory_path() /
           ("orrimax-hostile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a generated roster of `players` players to r.ros and keeps its bytes in roster_, the
  // baseline that each refused import must leave untouched.
  fs::path Roster(std::uint32_t players) {
    gen::RosterShape shape;
    shape.players = players;
    roster_ = gen::GenerateRoster(shape).file;
    gen::WriteBytes(dir_ / "r.ros", roster_);
    return dir_ / "r.ros";
  }

  fs::path dir_;
  std::vector<std::uint8_t> roster_;
};

TEST_F(HostileInputTest, InputsBeyondAnyTableAreRefusedAsTheyCome) {
  const fs::path ros = Roster(30);
  const fs::path out = dir_ / "t.txt";
  ASSERT_EQ(test::RunTool({"export", ros.string(), "-o", out.string()}).status, 0);
  std::ifstream in(out, std::ios::binary);
  std::string header, player;
  std::getline(in, header);
  std::getline(in, player);
  // The header and every player line but the first. Appending that first line twice below gives
  // one line more than the roster holds: 29 + 2 = 31 against 30. getline drops only the LF, so any
  // CR stays in each line, and the added "\n" restores the ending.
  const std::string table = header + "\n" + std::string(std::istreambuf_iterator<char>(in), {});
  std::string names = "ID\tData\tLength\r\n";
  // The header plus kMaxNameEntries + 1 empty entries, one past the limit, because the loop runs
  // while k <= kMaxNameEntries.
  for (std::size_t k = 0; k <= kMaxNameEntries; ++k) names += "0\t\t0\r\n";
  // One byte past kMaxLineBytes, so any line built on it is too long by exactly one.
  const std::string longLine(kMaxLineBytes + 1, '1');
  struct Case {
    const char* option;
    std::string text;
    std::string message;
  };
  // The second case opens a quoted cell before the long run, so a line inside quotes is measured
  // as well. The last case puts the long run into a names file's Data cell.
  const Case cases[] = {
      {"--table", header + "\n" + longLine,
       "Line 1 is longer than any line of a table or a names "
       "file (1 MiB)"},
      {"--table", header + "\n\"" + longLine, "Line 1 is longer"},
      {"--table", table + player + "\n" + player + "\n",
       "The table has more player lines than the roster's 30 players"},
      {"--names", names, "The names file has more entries than a name pool can hold (56270)"},
      {"--names", "ID\tData\tLength\r\n0\t" + longLine + "\t1\r\n", "Line 1 is longer"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir_ / "in.txt", std::ios::binary) << c.text;
    const test::Result r =
        test::RunTool({"import", ros.string(), c.option, (dir_ / "in.txt").string()});
    // Each refusal must exit with status 1, give its reason on stderr, and leave r.ros byte for
    // byte as generated.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(gen::ReadBytes(ros), roster_);
  }
}

#ifndef _WIN32
// Runs `body` in a child process and gives its exit status: what it frees
// stays out of this process's heap.
template <typename Body>
int InChild(const Body& body) {
  // The child ends with _exit, so the test framework's exit handlers and static destructors do not
  // run a second time. The parent sees only the low eight bits of body's return value.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  // A failed fork, a wait that does not reap this child, or a child ended by a signal all give -1,
  // which no status the callers expect equals.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#endif

TEST_F(HostileInputTest, RunningOutOfMemorySaysWhatAndThatNothingChanged) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// __has_feature is Clang's test. GCC instead defines __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__,
// which are checked below.
#define ORRIMAX_SANITIZED 1
#endif
#endif
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || \
    defined(ORRIMAX_SANITIZED)
  GTEST_SKIP() << "needs fork and an address-space limit, which sanitizers reserve beyond";
#else
  const fs::path ros = dir_ / "r.ros", table = dir_ / "t.txt", err = dir_ / "err.txt";
  // The 20000-player roster is built and exported in a child, so that memory never enters this
  // process's heap. The limit measured in the next child then tracks only the test's own
  // footprint.
  ASSERT_EQ(InChild([&] {
              gen::RosterShape shape;
              shape.players = 20000;
              gen::WriteBytes(ros, gen::GenerateRoster(shape).file);
              return test::RunTool({"export", ros.string(), "-o", table.string()}).status;
            }),
            0);
  const std::vector<std::uint8_t> before = gen::ReadBytes(ros);
  const int status = InChild([&] {
    // Room for a few megabytes more than the process holds: the roster
    // (11 MB) and its table (19 MB) do not fit.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    // The first number in statm is the process's total size in pages. With 4096-byte pages, 5000
    // pages give 20480000 + 8388608 = 28868608 bytes.
    const rlim_t size = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (8 << 20);
    // Soft and hard limits are set alike, so allocations that would grow the address space past
    // them fail inside the import.
    const rlimit limit{size, size};
    ::setrlimit(RLIMIT_AS, &limit);
    const test::Result r = test::RunTool({"import", ros.string(), "--table", table.string()});
    // The child's message can reach the parent only through a file; its status comes back as the
    // exit code.
    std::ofstream(err) << r.err;
    return r.status;
  });
  EXPECT_EQ(status, 1);
  std::ifstream in(err);
  const std::string message(std::istreambuf_iterator<char>(in), {});
  // The message must name the roster and end by saying it was not changed, which the byte
  // comparison below confirms.
  EXPECT_TRUE(
      message.starts_with("orrimax-cli: Memory ran out while reading the roster " + ros.string()))
      << message;
  EXPECT_TRUE(message.ends_with(". The roster " + ros.string() + " was not changed.\n")) << message;
  EXPECT_EQ(gen::ReadBytes(ros), before);
#endif
}

}  // namespace
}  // namespace orrimax::cli
