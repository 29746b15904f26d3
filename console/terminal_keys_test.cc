/*
 * Unit tests for TerminalKeyDecoder. Tables pair byte strings with the events they must give when
 * decoded in one feed followed by expire(). Other tests feed bytes in pieces to check that held
 * sequences, split UTF-8 characters, pastes and overlong noise decode the same wherever reads end.
 * The helpers key and pasteOf build expected events and compare them whole with operator==.
 */
#include "console/terminal_keys.h"

#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace lq::console {
namespace {

using Kind = TerminalInput::Kind;

// The character defaults to -1, matching what named keys and Alt combinations carry.
TerminalInput key(int vk, unsigned modifiers = 0, int character = -1) {
  TerminalInput in;
  in.virtualKey = vk;
  in.modifiers = modifiers;
  in.character = character;
  return in;
}

// Calling expire() after feed() makes a trailing lone Escape or a bare ESC [ decode as the tables
// expect.
std::vector<TerminalInput> decode(std::string_view bytes) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalInput> out = decoder.feed(bytes);
  for (const TerminalInput& in : decoder.expire()) out.push_back(in);
  return out;
}

TEST(TerminalKeys, SequencesWithModifiers) {
  const struct {
    const char* bytes;
    TerminalInput want;
  } cases[] = {
      {"\x1bOP", key(kVkF1)},
      {"\x1b[1;2P", key(kVkF1, kShiftDown)},
      {"\x1b[1;5P", key(kVkF1, kCtrlDown)},
      {"\x1b[15~", key(kVkF1 + 4)},
      {"\x1b[24;5~", key(kVkF12, kCtrlDown)},
      {"\x1b[21~", key(kVkF10)},
      {"\x1b[[A", key(kVkF1)},
      {"\x1b[A", key(kVkUp)},
      {"\x1bOB", key(kVkDown)},
      {"\x1b[1;5C", key(kVkRight, kCtrlDown)},
      {"\x1b[1;3D", key(kVkLeft, kAltDown)},
      {"\x1b[H", key(kVkHome)},
      {"\x1b[1~", key(kVkHome)},
      {"\x1b[4~", key(kVkEnd)},
      {"\x1b[F", key(kVkEnd)},
      {"\x1b[2;2~", key(kVkInsert, kShiftDown)},
      {"\x1b[2;5~", key(kVkInsert, kCtrlDown)},
      {"\x1b[3~", key(kVkDelete)},
      {"\x1b[5;5~", key(kVkPrior, kCtrlDown)},
      {"\x1b[6~", key(kVkNext)},
      {"\x1b[Z", key(kVkTab, kShiftDown, 9)},
      {"\x1b[27;5;13~", key(kVkReturn, kCtrlDown, 13)},
      {"\x1b[13;5u", key(kVkReturn, kCtrlDown, 13)},
      {"\x1b[127;5u", key(kVkBack, kCtrlDown, 8)},
      {"\x1b[27;6;65~", key('A', kCtrlDown | kShiftDown, 1)},
  };
  for (const auto& c : cases) {
    // The trace skips the Escape byte so the rest of the sequence prints readably.
    SCOPED_TRACE(c.bytes + 1);
    const auto got = decode(c.bytes);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.want);
  }
}

TEST(TerminalKeys, BytesAndCharacters) {
  const struct {
    std::string bytes;
    std::vector<TerminalInput> want;
  } cases[] = {
      {"a", {key('A', 0, 'a')}},
      {"A", {key('A', kShiftDown, 'A')}},
      {"5", {key('5', 0, '5')}},
      {" ", {key(' ', 0, ' ')}},
      {"\r", {key(kVkReturn, 0, 13)}},
      {"\n", {key(kVkReturn, kCtrlDown, 13)}},
      {"\x7f", {key(kVkBack, 0, 8)}},
      {"\x08", {key(kVkBack, kCtrlDown, 8)}},
      {"\t", {key(kVkTab, 0, 9)}},
      {"\x03", {key('C', kCtrlDown, 3)}},
      {"\x1c", {key(0, kCtrlDown, 0x1c)}},
      {std::string(1, '\0'), {}},
      {"\xc3\xa7", {key(0, 0, 0xE7)}},      // ç
      {"\xe2\x82\xac", {key(0, 0, 0x80)}},  // €
      {"\xe4\xb8\xad", {key(0, 0, '?')}},   // no Windows-1252 form
      {"\xff", {key(0, 0, '?')}},           // not UTF-8
      {"\x1b", {key(kVkEscape, 0, 27)}},
      {"\x1b\x1b", {key(kVkEscape, 0, 27), key(kVkEscape, 0, 27)}},
      {"\x1b"
       "a",
       {key('A', kAltDown)}},
      {"\x1b"
       "5",
       {key('5', kAltDown)}},
      {"\x1b\x01", {key('A', kAltDown | kCtrlDown)}},
      {"\x1b[", {key(0, kAltDown)}},  // Alt+[ : no key of its own
      {"ab", {key('A', 0, 'a'), key('B', 0, 'b')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(decode(c.bytes), c.want);
  }
}

TEST(TerminalKeys, AnEscapeWaitsForTheRestOfItsSequence) {
  TerminalKeyDecoder decoder;
  // Only 'x' is returned; the Escape is held because it may start a sequence.
  EXPECT_TRUE(decoder.feed("x\x1b").size() == 1);
  EXPECT_TRUE(decoder.pending());
  // An incomplete CSI gives nothing until its final byte arrives.
  EXPECT_TRUE(decoder.feed("[1;5").empty());
  const auto got = decoder.feed("A");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], key(kVkUp, kCtrlDown));
  EXPECT_FALSE(decoder.pending());
  // A UTF-8 character split between reads.
  EXPECT_TRUE(decoder.feed("\xc3").empty());
  const auto split = decoder.feed("\xa3");  // ã
  ASSERT_EQ(split.size(), 1u);
  EXPECT_EQ(split[0].character, 0xE3);
}

TEST(TerminalKeys, MouseAndFocusReports) {
  // Ten reports give seven events. The release ('m'), the motion (bit 32) and the sideways wheel
  // (66) are dropped.
  const auto got = decode(
      "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<2;1;1M\x1b[<1;1;1M\x1b[<64;9;9M"
      "\x1b[<65;9;9M\x1b[<32;2;2M\x1b[<66;2;2M\x1b[I\x1b[O");
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0].kind, Kind::mouseButton);
  EXPECT_EQ(got[0].button, MouseButton::left);
  EXPECT_EQ(got[0].column, 5);
  EXPECT_EQ(got[0].row, 3);
  EXPECT_EQ(got[1].button, MouseButton::right);
  EXPECT_EQ(got[2].button, MouseButton::middle);
  EXPECT_EQ(got[3].kind, Kind::wheel);
  EXPECT_GT(got[3].wheelDelta, 0);
  EXPECT_LT(got[4].wheelDelta, 0);
  EXPECT_EQ(got[5].kind, Kind::focusIn);
  EXPECT_EQ(got[6].kind, Kind::focusOut);
}

TEST(TerminalKeys, NoiseIsDroppedWithoutLosingWhatFollows) {
  // The first number is capped and is no known tilde key. The run of 80 '1's passes the sequence
  // limit and is skipped through its '~'. The 'z' after them must still arrive intact.
  const auto got = decode("\x1b[99999999~\x1b[" + std::string(80, '1') + "~" + "z");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), key('Z', 0, 'z'));
  for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i].character, -1);
}

}  // namespace
}  // namespace lq::console

namespace lq::console {
namespace {

TerminalInput pasteOf(const std::string& text) {
  TerminalInput in;
  in.kind = TerminalInput::Kind::paste;
  in.text = text;
  return in;
}

// A pasted path is one paste, whatever it holds and however the terminal's
// bytes are cut into reads; the keys around it stay keys.
TEST(TerminalKeysPaste, APasteIsOneTextWhateverTheSplit) {
  const std::string path =
      "/home/usu\xC3\xA1rio/Grava\xC3\xA7\xC3\xB5"
      "es/entrevista com a professora Maria/parte 1.wav";
  // Escape, Tab and CR inside the paste must stay paste text rather than becoming keys.
  const std::string bytes = "a\x1b[200~" + path + "\x1b\t\r\x1b[201~\x1b[B";
  const std::vector<TerminalInput> want = {key('A', 0, 'a'), pasteOf(fromUtf8(path) + "\x1b\t\r"),
                                           key(kVkDown)};
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    // Every first cut is combined with second cuts every 7 bytes. No expire() is called, so the
    // trailing "\x1b[B" must be decodable as soon as its last byte is fed.
    for (size_t second = cut; second <= bytes.size(); second += 7) {
      TerminalKeyDecoder decoder;
      std::vector<TerminalInput> got = decoder.feed(std::string_view(bytes).substr(0, cut));
      for (const auto& in : decoder.feed(std::string_view(bytes).substr(cut, second - cut)))
        got.push_back(in);
      for (const auto& in : decoder.feed(std::string_view(bytes).substr(second))) got.push_back(in);
      EXPECT_FALSE(decoder.pending());
      EXPECT_EQ(got, want) << "cut at " << cut << " and " << second;
    }
  }
}

// Found by fuzzing: an overlong sequence cut by a read left its tail to be
// typed as characters.
TEST(TerminalKeysPaste, OverlongNoiseIsDroppedWhereverTheReadsEnd) {
  // The '-' run, then "<'0?0;5", are all parameter bytes, so everything up to 'M' is one overlong
  // sequence to drop. The mouse-like tail must not decode as a report.
  const std::string bytes = "r1\x1b[" + std::string(70, '-') + "<'0?0;5M\x1b[I";
  const std::vector<TerminalInput> want = {key('R', 0, 'r'), key('1', 0, '1'),
                                           decode("\x1b[I").front()};
  EXPECT_EQ(decode(bytes), want);
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    TerminalKeyDecoder decoder;
    std::vector<TerminalInput> got = decoder.feed(std::string_view(bytes).substr(0, cut));
    for (const auto& in : decoder.feed(std::string_view(bytes).substr(cut))) got.push_back(in);
    EXPECT_EQ(got, want) << "cut at " << cut;
  }
}

TEST(TerminalKeysPaste, AnUnendedPasteIsKeptAndABigOneBounded) {
  TerminalKeyDecoder decoder;
  // "\x1b[20" could be the start of the end marker, so it is held back rather than appended.
  EXPECT_TRUE(decoder.feed("\x1b[200~caf\xE9 \x1b[20").empty());  // waits for its end
  EXPECT_TRUE(decoder.inPaste());
  // The held tail joins the text, and the test expects the 0xE9 byte to be kept.
  EXPECT_EQ(decoder.expire(), std::vector<TerminalInput>{pasteOf("caf\xE9 \x1b[20")});
  EXPECT_FALSE(decoder.pending());
  // After expire() the decoder is out of paste mode, so 'x' is a key again.
  EXPECT_EQ(decoder.feed("x"), std::vector<TerminalInput>{key('X', 0, 'x')});

  // Three times the limit is sent: only the first kMaxPaste bytes are kept, and 'y' after the
  // marker still decodes.
  const std::string huge(3 * kMaxPaste, 'z');
  const auto got = decode("\x1b[200~" + huge + "\x1b[201~y");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].text, std::string(kMaxPaste, 'z'));
  EXPECT_EQ(got[1], key('Y', 0, 'y'));
}

}  // namespace
}  // namespace lq::console
