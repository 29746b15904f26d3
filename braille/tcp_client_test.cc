#include "braille/tcp_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "braille/braille_client.h"
#include "braille/braille_test_support.h"
#include "testing/child_program.h"

namespace lq::braille {
namespace {

using testing::Listener;
using testing::openSocketCount;
using testing::readUntilClosed;

TEST(TcpClientTest, DottedAddresses) {
  struct Case {
    const char* text;
    bool dotted;
  };
  const Case cases[] = {
      {"10.0.0.1", true},
      {"1.2.3.4.5", true},  // the test counts at least three stops
      {"127.0.0.1", true},
      {"255.255.255.255", true},
      {"0.0.0.0", true},
      {"1.2.3", false},
      {"256.1.1.1", false},
      {"1..2.3", false},
      {"1.2.3.", false},
      {".1.2.3", false},
      {"", false},
      {"1.2.3.4a", false},
      {"1.2.3.0004", false},        // a fourth digit in a group
      {"100.100.100.1001", false},  // 16 characters
      {"localhost", false},
      {"1.2.3.-4", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isDottedAddress(c.text), c.dotted) << c.text;
}

TEST(TcpClientTest, ResolvesDottedAddressesAndTheLocalName) {
  EXPECT_EQ(resolveHost("127.0.0.1"), htonl(0x7F000001));
  EXPECT_EQ(resolveHost("10.1.2.3"), htonl(0x0A010203));
  EXPECT_EQ(ntohl(resolveHost("localhost")) >> 24, 127u);
  // Passes the dotted test but is no address: no connection to anywhere.
  EXPECT_EQ(resolveHost("1.2.3.4.5"), 0u);
  EXPECT_EQ(resolveHost(""), 0u);
}

TEST(TcpClientTest, ConnectsSendsLinesAndKeepsTheLocalAddress) {
  Listener listener;
  resetTcpClient();
  const int socket = openTcpConnection("127.0.0.1", listener.port());
  ASSERT_GE(socket, 0);
  EXPECT_EQ(lastLocalAddress(), htonl(0x7F000001));
  const int server = listener.accept();
  ASSERT_GE(server, 0);
  EXPECT_TRUE(sendLine(socket, "Ok"));
  EXPECT_TRUE(sendLine(socket, ""));
  close(socket);
  EXPECT_EQ(readUntilClosed(server), "Ok\r\n\r\n");
  close(server);
}

TEST(TcpClientTest, FailedConnectionsLeaveNoSocketOpen) {
  int closedPort = 0;
  {
    Listener gone;
    closedPort = gone.port();
  }
  const int before = openSocketCount();
  EXPECT_EQ(openTcpConnection("127.0.0.1", closedPort), -1);
  EXPECT_EQ(openTcpConnection("1.2.3.4.5", 80), -1);
  EXPECT_EQ(openTcpConnection("127.0.0.1", 0), -1);
  EXPECT_EQ(openSocketCount(), before);
}

// A server running with its listen queue full never takes the connection:
// the kernel would keep a blocking connect waiting for minutes, before the
// first prompt. It is given up in a fraction of a second, socket closed.
TEST(TcpClientTest, AServerThatNeverTakesTheConnectionIsGivenUpAtOnce) {
  const int port = lq::testing::unusedTcpPort();
  lq::testing::FakeService service("backlog", "tcp:" + std::to_string(port));
  ASSERT_TRUE(service.ready());
  const int before = openSocketCount();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(openTcpConnection("127.0.0.1", port), -1);
  // Generous for a loaded machine: the kernel alone would wait minutes.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(openSocketCount(), before);

  // The braille client, with the server's process running, stays silent.
  resetBrailleClient();
  BrailleClientState& s = brailleClientState();
  s.serverProgram = "fake_service";
  s.host = "127.0.0.1";
  s.port = port;
  EXPECT_FALSE(connectBrailleServer());
  EXPECT_FALSE(brailleConnected());
  resetBrailleClient();
}

TEST(TcpClientTest, SendingToAClosedPeerRaisesNoSignal) {
  Listener listener;
  const int socket = openTcpConnection("127.0.0.1", listener.port());
  ASSERT_GE(socket, 0);
  close(listener.accept());
  // The first send may still be taken; a later one meets the reset.
  for (int i = 0; i < 50; ++i) sendLine(socket, "linha");
  EXPECT_FALSE(sendLine(socket, "linha"));
  close(socket);
}

}  // namespace
}  // namespace lq::braille
