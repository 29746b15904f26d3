// What speak makes heard, checked through a recorder.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ini.h"
#include "speech/number_words.h"
#include "speech/speech.h"
#include "testing/recording_output.h"
#include "testing/test_support.h"
#include "platform/letters.h"

namespace lq::speech {
namespace {

using Events = std::vector<std::string>;

// Recorded number words hold their own names as samples, so a joined
// number sound reads back as "_vinte_e_um".
void writeWordFile(const std::string& dir, const std::string& name) {
  std::ofstream out(dir + "/" + name + ".wav", std::ios::binary);
  out << std::string(44, 'H') << name;
}

class SpeakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini::resetIni();
    for (const char* w :
         {"_um",    "_dois",    "_tres",    "_cinco",   "_sete",    "_dez",  "_vinte", "_e",
          "_cento", "_mil",     "_duzento", "_quatroc", "_cinquen", "_seis", "_uma",   "_duas",
          "_doze",  "_quinhen", "_milhoes", "_trinta",  "_oito",    "_nove"}) {
      writeWordFile(dir.path(), w);
    }
    out = &lq::testing::installRecorder(dir.path());
  }
  void TearDown() override { lq::testing::removeRecorder(); }

  Events heard(const std::string& text) {
    out->events.clear();
    speak(text);
    return out->events;
  }

  lq::testing::TempDir dir;
  lq::testing::RecordingOutput* out = nullptr;
};

TEST_F(SpeakTest, PiecesOfText) {
  struct Case {
    const char* text;
    Events expected;
  } cases[] = {
      {"007", {"_zero", "_zero", "image:_sete", "words: "}},
      {"123456", {"image:_cento_e_vinte_e_tres_mil_e_quatroc_e_cinquen_e_seis", "words: "}},
      {"1234567", {"_49", "_50", "_51", "_52", "_53", "_54", "_55", "words: "}},
      {"12-34", {"_49", "_50", "_45", "_51", "_52", "words: "}},
      {"-5", {"_MENOS", "image:_cinco", "words: "}},
      {"10 20", {"image:_dez", "words: ", "image:_vinte", "words: "}},
      {"10-20", {"_49", "_48", "_45", "_50", "_48", "words: "}},
      {"guarda-chuva", {"words:guarda", "words:chuva "}},
      {"www.",
       {"_119", "_119", "_119", "_46", "sleep:50", "sleep:50", "sleep:50", "sleep:50", "sleep:50",
        "words: "}},
      {"ab://cd", {"words:ab", "_58", "_47", "_47", "words:cd "}},
      {"a, b", {"words:a", "_44", "sleep:50", "sleep:50", "sleep:50", "words: b "}},
      {"x\ty", {"words:x", "_FON9", "words:y "}},
      {"- a", {"_45", "sleep:50", "sleep:50", "sleep:50", "words: a "}},
      {"(", {"_40", "sleep:50", "sleep:50", "sleep:50", "sleep:50", "words: "}},
  };
  for (const auto& c : cases) EXPECT_EQ(heard(c.text), c.expected) << c.text;
}

TEST_F(SpeakTest, RepeatedSymbolsTurnIntoClicks) {
  const Events events = heard("=====");
  ASSERT_EQ(events.size(), 6u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(events[i], "_61");
  EXPECT_TRUE(events[4].starts_with("image:"));  // the click
  EXPECT_EQ(events[4].size(), 6u + 256u);
  EXPECT_EQ(events[5], "words: ");  // the blank that ends every text
  // Numbers and words between two symbols do not break the run.
  const Events mixed = heard("#1#1#1#1#");
  EXPECT_EQ(std::count(mixed.begin(), mixed.end(), "_35"), 4);
}

TEST_F(SpeakTest, UnspokenCharactersBecomeBlanks) {
  ini::iniWrite("LOQUAX", "CARACTERESNAOFALAR", "*");
  EXPECT_EQ(heard("a*b"), (Events{"words:a b "}));
  EXPECT_EQ(heard("*"), (Events{"_42", "words: "}));  // one character is always spoken
}

TEST_F(SpeakTest, PunctuationMarksInRunningTextCanBeLeftToThePausesAlone) {
  for (const char* value : {"", "Sim", "x"}) {  // named, as by default
    ini::iniWrite("LOQUAX", "FALARPONTUACAO", value);
    out = &lq::testing::installRecorder(dir.path());  // settings read afresh
    EXPECT_EQ(heard("a, b"),
              (Events{"words:a", "_44", "sleep:50", "sleep:50", "sleep:50", "words: b "}))
        << value;
  }
  for (const char* value : {"Nao", "n"}) {
    ini::iniWrite("LOQUAX", "FALARPONTUACAO", value);
    out = &lq::testing::installRecorder(dir.path());  // settings read afresh
    // The pause stays; the mark is not named.
    EXPECT_EQ(heard("a, b"), (Events{"words:a", "sleep:50", "sleep:50", "sleep:50", "words: b "}))
        << value;
    EXPECT_EQ(heard("(x"), (Events{"sleep:50", "sleep:50", "sleep:50", "sleep:50", "words:x "}));
    // A mark with no blank after it is no pause: it is named, as "1.5" or
    // "a.b" need.
    EXPECT_EQ(heard("a.b"), (Events{"words:a", "_46", "words:b "}));
    // A character on its own (one typed, one under the review cursor) is
    // always named.
    out->events.clear();
    speakChar(',');
    speakChar('?');
    EXPECT_EQ(out->events, (Events{"_44", "_63"}));
  }
  ini::iniWrite("LOQUAX", "FALARPONTUACAO", "");
  out = &lq::testing::installRecorder(dir.path());  // settings read afresh
}

TEST_F(SpeakTest, AKeyWaitingStopsAtOnce) {
  out->keys.push_back('x');
  EXPECT_EQ(heard("bom dia"), (Events{"stop"}));
  EXPECT_TRUE(speechState().speechStopped);
  EXPECT_EQ(out->keys.size(), 1u);  // the key stays for whoever reads it
}

TEST_F(SpeakTest, CollectModeHoldsTextUntilAnEmptySpeak) {
  speechState().collectSpeech = true;
  EXPECT_TRUE(heard("a").empty());
  EXPECT_TRUE(heard("b").empty());
  EXPECT_TRUE(heard(".").empty());
  EXPECT_EQ(speechState().pendingSpeech, "a b.");
  speechState().collectSpeech = false;
  EXPECT_EQ(heard(""), (Events{"words:a b", "_46", "sleep:50", "sleep:50", "sleep:50", "sleep:50",
                               "sleep:50", "words: "}));
  EXPECT_TRUE(speechState().pendingSpeech.empty());
  EXPECT_TRUE(heard("").empty());
}

TEST_F(SpeakTest, MissingCharacterFileFallsBackToUnknown) {
  out->missing.insert("_200");
  speakChar(0xC8);
  EXPECT_EQ(out->events, (Events{"_unknown"}));
  out->events.clear();
  speakChar(7);
  speakChar(0);
  speakChar(12);
  EXPECT_EQ(out->events, (Events{"_0", "_12"}));
}

TEST_F(SpeakTest, SignalsAndPauses) {
  out->keys = {'a', 'b'};
  playBeep();
  EXPECT_TRUE(out->keys.empty());
  ASSERT_EQ(out->events.size(), 1u);
  const std::string& beep = out->events[0];
  EXPECT_EQ(beep.size(), 6u + 512u);
  EXPECT_EQ(static_cast<unsigned char>(beep[6 + 4]), 64);
  EXPECT_EQ(static_cast<unsigned char>(beep.back()), 128);

  out->events.clear();
  speechPause(120);
  speechPause(40);
  EXPECT_EQ(out->events, (Events{"sleep:50", "sleep:50"}));

  out->events.clear();
  out->rate15on = true;
  playDtmf("1*#,2a");
  EXPECT_EQ(out->events, (Events{"dtmf_1", "sleep:100", "dtmf_X", "sleep:100", "dtmf_#",
                                 "sleep:100", "sleep:1000", "dtmf_2", "sleep:100"}));
  EXPECT_TRUE(out->rate15on);

  out->events.clear();
  out->cutting = true;
  playClick();
  EXPECT_TRUE(out->cutting);
  EXPECT_EQ(upperLatin1("a\xE7z1\xFF"), "A\xC7Z1\xDF");
}

TEST_F(SpeakTest, SpellingStopsOnAKeyAndNamesTabs) {
  spellText("a\tb");
  EXPECT_EQ(out->events, (Events{"_97", "_FON9", "_98"}));
  out->events.clear();
  out->keys.push_back('q');
  spellText("abc");
  EXPECT_TRUE(out->events.empty());
  playMessage("_BUSCAR");
  playMessage("proprio");
  EXPECT_EQ(out->events, (Events{"_BUSCAR", "proprio"}));
}

TEST_F(SpeakTest, NumberWordsJoinIntoOneSoundInPiecesOf30000) {
  out->events.clear();
  speakNumberWords("vinte e um", true);
  EXPECT_EQ(out->events, (Events{"image:_vinte_e_uma"}));
  out->events.clear();
  speakNumberWords(numberToWords(2000000), false);  // "dois milhões " with the accent dropped
  EXPECT_EQ(out->events, (Events{"image:_dois_milhoes"}));

  std::ofstream(dir.file("_big.wav"), std::ios::binary)
      << std::string(44, 'H') << std::string(40000, 'B');
  out->events.clear();
  speakNumberWords("dez big dez", false);
  ASSERT_EQ(out->events.size(), 3u);
  EXPECT_EQ(out->events[0], "image:_dez");
  EXPECT_EQ(out->events[1], "image:" + std::string(30000, 'B'));  // cut to one piece
  EXPECT_EQ(out->events[2], "image:_dez");
}

// A sentence without punctuation may be longer than the synthesizer takes
// at once: it is spoken whole, in parts cut between words.
TEST_F(SpeakTest, LongRunOfWordsIsSpokenWholeInPartsCutAtBlanks) {
  std::string sentence;
  for (int i = 0; sentence.size() < 2600; ++i) sentence += i % 3 ? "amarelo de " : "casa ";
  const std::string noBlanks(1500, 'a');
  for (const std::string& text : {sentence, noBlanks}) {
    std::string joined;
    for (const std::string& e : heard(text)) {
      ASSERT_TRUE(e.starts_with("words:")) << e;
      const std::string part = e.substr(6);
      EXPECT_LE(part.size(), 999u);
      // A part after the first starts at a blank: no word is cut in two.
      if (!joined.empty() && text.find(' ') != std::string::npos) {
        EXPECT_EQ(part[0], ' ');
      }
      joined += part;
    }
    EXPECT_EQ(joined, text + " ");
  }
}

TEST_F(SpeakTest, KeyBetweenPartsOfALongRunStopsIt) {
  std::vector<std::string> parts;
  setLetterRunSpeaker([&](std::string_view run) {
    parts.emplace_back(run);
    out->keys.push_back('x');  // typed while the first part is heard
  });
  speak(std::string(3000, 'a'));
  EXPECT_EQ(parts.size(), 1u);
  EXPECT_TRUE(speechState().speechStopped);
}

}  // namespace
}  // namespace lq::speech
