// The braille server is looked for by name among the running processes and
// reached on the loopback address; the tests run their own "pinhost" and
// point the client at its port.
#include "braille/braille_client.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "braille/braille_display.h"
#include "braille/braille_start.h"
#include "braille/braille_test_support.h"
#include "braille/process_lookup.h"
#include "console/console_fixture.h"

namespace lq::braille {
namespace {

using testing::Listener;
using testing::NamedProcess;
using testing::openSocketCount;

// A /proc of our own, with the processes a test wants.
class FakeProc {
 public:
  void add(int pid, const std::string& comm, const std::string& cmdline) {
    const std::string folder = dir_.file(std::to_string(pid));
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/comm") << comm << "\n";
    std::ofstream(folder + "/cmdline", std::ios::binary) << cmdline << std::string(1, '\0');
  }
  const std::string& path() const { return dir_.path(); }

 private:
  lq::testing::TempDir dir_;
};

TEST(ProcessLookupTest, FindsTheServerByItsProgramName) {
  struct Case {
    std::string comm;
    std::string cmdline;
    bool found;
  };
  const Case cases[] = {
      {"pinhost", "/opt/braille/pinhost", true},
      {"pinhost.exe", "C:\\braille\\pinhost.exe", true},
      {"PinHost.EXE", "", true},
      {"wine-preloader", "/home/u/.wine/pinhost.exe", true},
      {"pinhostd", "/usr/sbin/pinhostd", false},
      {"xpinhost", "xpinhost", false},
      {"bash", "-bash", false},
  };
  for (const Case& c : cases) {
    FakeProc proc;
    proc.add(1, "init", "/sbin/init");
    proc.add(4242, c.comm, c.cmdline);
    EXPECT_EQ(processRunning("pinhost", proc.path()), c.found) << c.comm << " " << c.cmdline;
  }
  EXPECT_FALSE(processRunning("pinhost", "/no/such/folder"));
}

TEST(ProcessLookupTest, SeesARealProcess) {
  NamedProcess server("pinhost");
  EXPECT_TRUE(processRunning("pinhost"));
}

class BrailleClientTest : public console::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    resetBrailleClient();
    // No BRLTTY display for these tests: a local BrlAPI socket nobody has.
    setenv("BRLAPI_HOST", ":9797", 1);
  }
  void TearDown() override {
    resetBrailleClient();
    disconnectBrailleDisplay();
    unsetenv("BRLAPI_HOST");
    ConsoleTest::TearDown();
  }
  void pointAt(const Listener& listener) { brailleClientState().port = listener.port(); }
};

TEST_F(BrailleClientTest, WithoutTheServerNoSocketIsMade) {
  FakeProc proc;
  proc.add(1, "init", "/sbin/init");
  proc.add(77, "pinhostd", "/usr/sbin/pinhostd");
  brailleClientState().procDir = proc.path();
  Listener listener;  // even with something listening on the port
  pointAt(listener);
  const int before = openSocketCount();
  EXPECT_FALSE(connectBrailleServer());
  EXPECT_FALSE(brailleConnected());
  EXPECT_EQ(openSocketCount(), before);
  sendBrailleLine("nada");  // ignored
  EXPECT_EQ(listener.accept(100), -1);
}

TEST_F(BrailleClientTest, ServerRunningButNotListeningLeavesNoSocket) {
  NamedProcess server("pinhost");
  int closedPort = 0;
  {
    Listener gone;
    closedPort = gone.port();
  }
  brailleClientState().port = closedPort;
  const int before = openSocketCount();
  EXPECT_FALSE(connectBrailleServer());
  EXPECT_EQ(openSocketCount(), before);
}

TEST_F(BrailleClientTest, ConsoleRowsReachTheServerAsEightyTwoBytes) {
  Listener listener;
  NamedProcess server("pinhost", &listener);
  pointAt(listener);
  startBraille();
  open();
  ASSERT_TRUE(brailleConnected());
  console::writeText("Ok");
  console::setCursor(3, 2);
  console::writeText("Ol\xE1");
  EXPECT_EQ(console::windowTitle(), "Ol\xE1");
  resetBrailleClient();  // closes the connection: the server has it all

  const std::string okRow = "Ok" + std::string(78, ' ') + "\r\n";
  const std::string blankRow = std::string(80, ' ') + "\r\n";
  const std::string olaRow = "  Ol\xE1" + std::string(75, ' ') + "\r\n";
  EXPECT_EQ(okRow.size(), 82u);
  EXPECT_EQ(server.received(), okRow + blankRow + olaRow);
}

// The server takes the connection but never reads: rows are dropped whole
// once the socket is full, the console goes on, and when the server reads
// at last it finds only whole lines.
TEST_F(BrailleClientTest, AServerThatNeverReadsDoesNotFreezeTheConsole) {
  Listener listener;
  NamedProcess server("pinhost");  // named, but the test holds the connection
  pointAt(listener);
  startBraille();
  open();
  ASSERT_TRUE(brailleConnected());
  const int connection = listener.accept();
  ASSERT_GE(connection, 0);
  std::string row(80, ' ');
  const int rows = 200000;  // 16 MB: more than any socket holds
  for (int i = 0; i < rows; ++i) {
    row.replace(0, 6, std::to_string(100000 + i % 900000));
    sendBrailleLine(row);
  }
  EXPECT_TRUE(brailleConnected());
  const int dropped = brailleClientState().droppedRows;
  EXPECT_GT(dropped, 0);
  console::writeText("depois");  // the console carries on; its row is dropped
  EXPECT_EQ(rowText(1), "depois");
  EXPECT_EQ(brailleClientState().droppedRows, dropped + 1);
  // The server reads at last; the next row first completes the one cut short.
  std::string received = testing::readUntilClosed(connection, 300);
  const std::string last = "fim" + std::string(77, ' ');
  sendBrailleLine(last);
  resetBrailleClient();
  received += testing::readUntilClosed(connection);
  close(connection);
  ASSERT_EQ(received.size() % 82, 0u);
  for (size_t at = 0; at < received.size(); at += 82) {
    ASSERT_EQ(received.substr(at + 80, 2), "\r\n") << "line at byte " << at;
  }
  EXPECT_EQ(received.substr(received.size() - 82), last + "\r\n");
  EXPECT_LT(received.size() / 82, static_cast<size_t>(rows));
}

}  // namespace
}  // namespace lq::braille
