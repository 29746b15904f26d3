/*
 * Tests the protocol pieces on their own: the reader against cut-up and malformed streams, the
 * SPEAK body, and the address forms. It then runs a client against fake services that the testing
 * support starts in several modes: mute, closing, sending garbage, refusing through backlog, and
 * answering once. Each client test checks that a failure comes by its deadline and leaves the
 * client closed, and that a working answer and its notices arrive in order.
 */
#include "sapi/ssip_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "sapi/ssip_reply.h"
#include "testing/child_program.h"
#include "testing/test_support.h"

namespace lq::sapi {
namespace {

using Clock = SsipClock;
using std::chrono::milliseconds;

// Drains the reader in arrival order until next() reports nothing left.
std::vector<SsipReply> allReplies(SsipReader& reader) {
  std::vector<SsipReply> replies;
  for (SsipReply r; reader.next(r);) replies.push_back(r);
  return replies;
}

TEST(SsipReader, TakesRepliesAndNoticesHoweverTheBytesAreCut) {
  const std::string stream =
      "208 OK CLIENT NAME SET\r\n"
      "225-21\r\n225 OK MESSAGE QUEUED\r\n"
      "701-21\r\n701-3\r\n701 BEGIN\r\n"
      "249-espeak\tpt-BR\tnone\r\n249 OK VOICE LIST SENT\r\n";
  // Cuts of 1, 2 and 7 bytes split codes, lines and CR LF pairs across feeds; 1000 feeds the whole
  // stream at once.
  for (size_t cut : {1u, 2u, 7u, 1000u}) {
    SsipReader reader;
    for (size_t i = 0; i < stream.size(); i += cut) ASSERT_TRUE(reader.feed(stream.substr(i, cut)));
    const std::vector<SsipReply> replies = allReplies(reader);
    // Lines with "-" after the code continue a reply, so the stream holds four replies.
    ASSERT_EQ(replies.size(), 4u) << cut;
    EXPECT_EQ(replies[0].code, 208);
    EXPECT_EQ(replies[1].lines, (std::vector<std::string>{"21", "OK MESSAGE QUEUED"}));
    EXPECT_TRUE(replies[2].isNotice());
    long message = 0;
    EXPECT_TRUE(ssipNoticeMessage(replies[2], message));
    EXPECT_EQ(message, 21);
    // Code 225 is an answer, so no id is read from it even though its first line holds 21.
    EXPECT_FALSE(ssipNoticeMessage(replies[1], message)) << "an answer is not a notice";
    // Tabs inside a line are kept as they are.
    EXPECT_EQ(replies[3].lines.front(), "espeak\tpt-BR\tnone");
  }
}

TEST(SsipReader, RefusesWhatIsNotTheProtocol) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no code", "OK\r\n"},
      {"letters for digits", "2x8 OK\r\n"},
      {"no separator", "208OK\r\n"},
      {"code changes inside a reply", "225-21\r\n226 OK\r\n"},
      {"binary noise", std::string("\x01\xfe~~ \xff\r\n", 8)},
      {"a line that never ends", std::string(20000, 'a')},
  };
  for (const auto& c : cases) {
    SsipReader reader;
    EXPECT_FALSE(reader.feed(c.bytes)) << c.what;
    EXPECT_TRUE(reader.refused()) << c.what;
    // Once refused, the reader refuses even a valid line.
    EXPECT_FALSE(reader.feed("208 OK\r\n")) << c.what << ": refused for good";
  }
}

TEST(SsipText, BodyEscapesLeadingFullStopsAndEnds) {
  const struct {
    const char *in, *out;
  } cases[] = {{"ol\xC3\xA1", "ol\xC3\xA1\r\n.\r\n"},
               {".", "..\r\n.\r\n"},
               {"um\n.\ndois", "um\r\n..\r\ndois\r\n.\r\n"},
               {"a\r\nb", "a\r\nb\r\n.\r\n"},
               {"fim. e .isso", "fim. e .isso\r\n.\r\n"}};
  // "." alone becomes ".." before the closing line, while a "." inside a line is left as it is.
  for (const auto& c : cases) EXPECT_EQ(ssipSpeakBody(c.in), c.out) << c.in;
}

TEST(SsipAddressText, ReadsTheFormsOfSpeechdAddress) {
  SsipAddress a;
  ASSERT_TRUE(parseSpeechdAddress("unix_socket:/run/x/speechd.sock", a));
  EXPECT_TRUE(a.local);
  EXPECT_EQ(a.path, "/run/x/speechd.sock");
  ASSERT_TRUE(parseSpeechdAddress("inet_socket:127.0.0.1:7000", a));
  EXPECT_FALSE(a.local);
  EXPECT_EQ(a.host, "127.0.0.1");
  EXPECT_EQ(a.port, 7000);
  ASSERT_TRUE(parseSpeechdAddress("inet_socket:localhost", a));
  EXPECT_EQ(a.port, 6560);
  // Each fails differently: an empty path or host, port 0 or 70000, a port with a letter, and an
  // unknown prefix.
  for (const char* bad : {"", "unix_socket:", "inet_socket:", "inet_socket:h:0",
                          "inet_socket:h:70000", "inet_socket:h:1x", "tcp:h:1"})
    EXPECT_FALSE(parseSpeechdAddress(bad, a)) << bad;
}

// A client against the fake services: every failure comes by its deadline
// and loses the service; a working answer comes at once.
class SsipClientTest : public ::testing::Test {
 protected:
  void SetUp() override { events::resetEventLoop(); }
  void TearDown() override { events::resetEventLoop(); }
  SsipAddress at(const std::string& name) {
    SsipAddress a;
    a.path = dir_.file(name);
    return a;
  }
  testing::TempDir dir_;
};

TEST_F(SsipClientTest, AServiceThatFailsIsGivenUpByTheDeadline) {
  constexpr auto kDeadline = milliseconds(300);
  // How long each may take at most: the deadline and a margin for a
  // loaded machine; "backlog" refuses at once.
  for (const char* mode : {"mute", "close", "garbage", "backlog"}) {
    SCOPED_TRACE(mode);
    testing::FakeService service(mode, "unix:" + dir_.file(mode));
    ASSERT_TRUE(service.ready());
    SsipClient client;
    std::string error;
    const auto start = Clock::now();
    SsipReply reply;
    // A mute service may accept the connection and fail only at the command, so both steps
    // together must fail.
    const bool answered = client.open(at(mode), start + kDeadline, error) &&
                          client.command("SET SELF PRIORITY MESSAGE", start + kDeadline, reply);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(client.isOpen());
    // Generous for a loaded machine: a wait without a deadline never ends.
    EXPECT_LT(Clock::now() - start, kDeadline + milliseconds(5000));
  }
}

TEST_F(SsipClientTest, SpeaksHearsTheNoticesAndLosesAServiceThatFallsSilent) {
  testing::FakeService service("once", "unix:" + dir_.file("once"));
  ASSERT_TRUE(service.ready());
  SsipClient client;
  std::vector<std::pair<int, long>> notices;
  client.setNoticeHandler([&](int code, long message) { notices.emplace_back(code, message); });
  std::string error;
  ASSERT_TRUE(client.open(at("once"), Clock::now() + milliseconds(2000), error)) << error;
  SsipReply reply;
  ASSERT_TRUE(
      client.command("SET SELF NOTIFICATION END on", Clock::now() + milliseconds(2000), reply));
  EXPECT_TRUE(reply.isSuccess());
  const long message = client.speak("ol\xC3\xA1", Clock::now() + milliseconds(2000));
  ASSERT_GT(message, 0);
  // Pumps up to 200 times for 10 ms until both the begin and the end notice have arrived.
  for (int i = 0; i < 200 && notices.size() < 2; ++i) events::waitAndPump(10);
  EXPECT_EQ(notices, (std::vector<std::pair<int, long>>{{701, message}, {702, message}}));
  // Now it never answers: the next text is given up at its deadline.
  const auto start = Clock::now();
  EXPECT_LT(client.speak("e agora?", start + milliseconds(300)), 0);
  // The text fails only at its deadline, not earlier: the client waits the full 300 ms for an
  // answer.
  EXPECT_GE(Clock::now() - start, milliseconds(300));
  EXPECT_LT(Clock::now() - start, milliseconds(5000));
  EXPECT_FALSE(client.isOpen());
  // The client is closed now, so speak returns -1 without sending anything.
  EXPECT_LT(client.speak("nada", Clock::now() + milliseconds(300)), 0) << "lost for good";
}

TEST_F(SsipClientTest, NobodyAtTheAddressFailsAtOnce) {
  SsipClient client;
  std::string error;
  const auto start = Clock::now();
  EXPECT_FALSE(client.open(at("ninguem.sock"), start + milliseconds(2000), error));
  // Nothing listens there, so the refusal comes at once rather than at the deadline.
  EXPECT_LT(Clock::now() - start, milliseconds(1500)) << "well before the deadline";
  // The error message names the socket path that could not be reached.
  EXPECT_NE(error.find("ninguem.sock"), std::string::npos) << error;
}

}  // namespace
}  // namespace lq::sapi
