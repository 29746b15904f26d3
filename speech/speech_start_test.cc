/*
 * Tests the speech unit's start-up against a settings file kept in a temporary configuration
 * folder: defaults written into a fresh file, the rate-numbered synthesizer keys, the letters
 * folder, the low-vision magnifier settings, a configured speech server that cannot start, the
 * rule files of the TTS settings, and the short-beep and echo settings. Each fixture test points
 * XDG_CONFIG_HOME at its own folder, resets the settings and installs a recording output whose
 * flags the tests read, and undoes all three afterwards. Tests call speechStart again and again;
 * some finish speech between starts, others call resetSpeech so that the settings are read anew.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console.h"
#include "console/magnifier.h"
#include "diphone/diphone.h"
#include "platform/ini.h"
#include "platform/ini_text.h"
#include "platform/paths.h"
#include "speech/speech.h"
#include "speech/tts_config.h"
#include "testing/recording_output.h"
#include "testing/test_support.h"

namespace lq::speech {
namespace {

class SpeechStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment is changed before resetIni, so that the settings file is looked for under
    // the temporary home and never in the user's own.
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    ini::resetIni();
    out = &lq::testing::installRecorder(home.path());
  }
  void TearDown() override {
    lq::testing::removeRecorder();
    // An unset variable was saved as "", so it comes back set to empty rather than unset.
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    ini::resetIni();
  }
  // The user's settings file, whole; a file not yet written gives an empty text.
  std::string iniText() {
    std::ifstream in(home.path() + "/loquax/Loquax.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Members are initialised in declaration order, so the old value is read here, before SetUp
  // changes the variable.
  const char* savedValue = std::getenv("XDG_CONFIG_HOME");
  std::string saved = savedValue ? savedValue : "";
  lq::testing::TempDir home;
  lq::testing::RecordingOutput* out = nullptr;
};

TEST_F(SpeechStartTest, FreshSettingsFileFillsItselfWithDefaults) {
  // resetSpeech first, so initSpeechSettings runs against the empty file and writes its defaults
  // into it.
  resetSpeech();
  speechStart(0, "");
  speak("ab");
  const std::string text = iniText();
  for (const char* line : {"FALANDO=Sim", "ECOAROPCAO=Sim", "FALARTUDO=Sim", "BIPSCLECSCURTOS=NAO",
                           "CARACTERESNAOFALAR=", "[DOVAZUZE]\nMBROLA_DB=br4"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(speechState().speechRate, 3);
  // kClickLength 256 divided by beepStep 1.
  EXPECT_EQ(speechState().clickSamples.size(), 256u);
}

TEST_F(SpeechStartTest, RateComesFromTheSettingsAndSelectsItsKeys) {
  // 9 is outside 1-5, so configuredRate falls back to kDefaultRate, 3.
  ini::iniWrite("TRADUTOR", "VELOCIDADE", "9");
  speechStart(0, "");
  EXPECT_EQ(speechState().speechRate, 3);

  ini::iniWrite("TRADUTOR", "VELOCIDADE", "5");
  ini::iniWrite("SINTETIZADOR", "PAUSAPONTO5", "400");
  ini::iniWrite("SINTETIZADOR", "PAUSAVIRG5", "x");
  // "2OO" holds letters, so parseNumber refuses it and 200 is kept, as "x" keeps 150; PAUSAPONTO3
  // is never read at rate 5.
  ini::iniWrite("SINTETIZADOR", "PAUSADOISPONTOS5", "2OO");
  ini::iniWrite("SINTETIZADOR", "PAUSAPONTO3", "999");
  ini::iniWrite("SINTETIZADOR", "RAPIDINHO5", "Sim");
  ini::iniWrite("SINTETIZADOR", "CORTAFALA5", "Nao");
  speechStart(0, "/sons/prog");
  const SpeechState& s = speechState();
  EXPECT_EQ(s.speechRate, 5);
  EXPECT_EQ(s.punctuationPauses, (std::array<int, 3>{400, 150, 200}));
  EXPECT_TRUE(out->rate15on);
  EXPECT_FALSE(out->cutting);
  EXPECT_EQ(s.programSoundDir, "/sons/prog/");

  // VELOCIDADE is read only when the rate given is 0 or less; RAPIDINHO2 is missing, and
  // onUnlessNo of an empty value is off.
  speechStart(2, "");  // a given rate wins
  EXPECT_EQ(speechState().speechRate, 2);
  EXPECT_FALSE(out->rate15on);
}

void expectTiming(int unitCut, int unitMinimum, int wordPause, const std::string& what) {
  const diphone::DiphoneTiming& t = diphone::diphoneState().timing;
  EXPECT_EQ(t.unitCut, unitCut) << what;
  EXPECT_EQ(t.unitMinimum, unitMinimum) << what;
  EXPECT_EQ(t.wordPause, wordPause) << what;
}

TEST_F(SpeechStartTest, RateSettingsReachTheSynthesizerAsWritten) {
  // Nine characters, cut to kMaxDatabaseName, 8.
  ini::iniWrite("SINTETIZADOR", "DIFONES2", "VOZLENTA9");
  ini::iniWrite("SINTETIZADOR", "CORTEFON2", "123");
  ini::iniWrite("SINTETIZADOR", "SOBRAFON2", "45");
  ini::iniWrite("SINTETIZADOR", "INTERPAL2", "6789");
  speechStart(2, "");
  expectTiming(123, 45, 6789, "rate 2");
  EXPECT_EQ(diphone::diphoneState().diphoneDbName, "VOZLENTA");

  // What is not a number keeps the synthesizer's own default.
  ini::iniWrite("SINTETIZADOR", "CORTEFON4", "x");
  // "-7" is a number; "1e3" stops parseNumber at 'e', so, like "x", it keeps the DiphoneTiming
  // default, which the expectation below gives as 400 and 100.
  ini::iniWrite("SINTETIZADOR", "SOBRAFON4", "-7");
  ini::iniWrite("SINTETIZADOR", "INTERPAL4", "1e3");
  speechFinish();
  speechStart(4, "");
  expectTiming(400, -7, 100, "rate 4");
}

// A fresh installation: every rate takes the settings installed with the
// programs, and they reach the synthesizer and the sound output.
TEST_F(SpeechStartTest, InstalledDefaultsGiveEachRateItsSettings) {
  // The installed file is read as text only, so nothing of it is written into the user's settings.
  const auto content = lq::testing::readFile(installedDataDir() + "/Loquax.ini");
  const ini::IniText installed(std::string(content.begin(), content.end()));
  for (int rate = 1; rate <= 5; ++rate) {
    const auto value = [&](const char* key) {
      return installed.get("SINTETIZADOR", key + std::to_string(rate));
    };
    ASSERT_TRUE(value("CORTEFON") && value("SOBRAFON") && value("INTERPAL")) << rate;
    speechStart(rate, "");
    expectTiming(std::stoi(*value("CORTEFON")), std::stoi(*value("SOBRAFON")),
                 std::stoi(*value("INTERPAL")), "rate " + std::to_string(rate));
    // A missing CORTAFALA is off on both sides: onUnlessNo of an empty value and isYes of "".
    EXPECT_EQ(out->cutting, ini::isYes(value("CORTAFALA").value_or(""))) << rate;
    EXPECT_EQ(speechState().punctuationPauses[0], std::stoi(value("PAUSAPONTO").value_or("250")));
    speechFinish();
  }
  // Nothing of it was copied into the user's own file.
  EXPECT_EQ(iniText().find("SINTETIZADOR"), std::string::npos);
}

TEST_F(SpeechStartTest, LettersFolderDefaultsToTheInstalledData) {
  speechStart(0, "");
  EXPECT_TRUE(speechState().lettersDir.ends_with("/share/loquax/som/letras/"));
  std::filesystem::create_directories(home.path() + "/loquax/minhas");
  // The folder is created first; lettersDir is the configured folder with the slash withSlash
  // adds.
  ini::iniWrite("TRADUTOR", "DIRLETRAS", "@@/minhas");
  speechStart(0, "");
  EXPECT_EQ(speechState().lettersDir, home.path() + "/loquax/minhas/");
}

TEST_F(SpeechStartTest, LowVisionSettingsReachTheMagnifier) {
  console::resetConsole();
  // Traced: "x" and "11" (above 10) give factor 3; "20" and "-1" (outside 0-15) give 14; " 7" is a
  // number, leading blanks allowed; "" and "0" start no magnifier.
  struct Case {
    const char *factor, *text, *background;
    int expectedFactor, expectedText, expectedBackground;
  } cases[] = {{"", "", "", 0, 14, 6},
               {"x", "20", "abc", 3, 14, 6},
               {"11", "1", "2", 3, 1, 2},
               {"4", "15", "0", 4, 15, 0},
               {"0", "-1", " 7", 0, 14, 7}};
  for (const auto& c : cases) {
    ini::iniWrite("BAIXAVISAO", "AMPLIACAO", c.factor);
    ini::iniWrite("BAIXAVISAO", "CORLETRA", c.text);
    ini::iniWrite("BAIXAVISAO", "CORFUNDO", c.background);
    // Factor 0 before each start, so a case that starts no magnifier is seen as 0.
    console::magnifierStart(1, 0);
    speechStart(0, "");
    const console::MagnifierState& m = console::magnifierState();
    EXPECT_EQ(m.factor, c.expectedFactor) << c.factor;
    EXPECT_EQ(m.textColor, c.expectedText) << c.text;
    EXPECT_EQ(m.backColor, c.expectedBackground) << c.background;
    EXPECT_EQ(m.cursorColor, 3);
  }
}

TEST_F(SpeechStartTest, ConfiguredServerFailsToStartAndSpeechStaysOurs) {
  // An empty or "Nao" SAPI returns before [SERVFALA] is read, leaving sapiType 5 from resetSpeech
  // and serverRate 0; type 4 keeps 15 as words per minute, type 5 drops it above 10 to 0, and
  // "x"/"y" give 0. With no server in the hook serverStart fails every case.
  struct Case {
    const char *sapi, *type, *rate;
    int expectedType, expectedRate;
  } cases[] = {{"", "4", "15", 5, 0},  {"Nao", "4", "15", 5, 0}, {"S", "4", "15", 4, 15},
               {"S", "5", "15", 5, 0}, {"sim", "3", "7", 3, 7},  {"S", "x", "y", 0, 0}};
  for (const auto& c : cases) {
    resetSpeech();
    ini::iniWrite("TRADUTOR", "SAPI", c.sapi);
    ini::iniWrite("SERVFALA", "TIPOSAPI", c.type);
    ini::iniWrite("SERVFALA", "VELOCIDADE", c.rate);
    speechStart(0, "");
    EXPECT_FALSE(speechState().sapiActive);
    EXPECT_EQ(speechState().sapiType, c.expectedType) << c.sapi << c.type;
    EXPECT_EQ(speechState().serverRate, c.expectedRate) << c.sapi << c.type;
  }
}

TEST(TtsConfig, RuleFilesFollowTheSettings) {
  lq::testing::TempDir home;
  const std::string saved = std::getenv("XDG_CONFIG_HOME");
  setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
  ini::resetIni();
  TtsConfig config = readTtsConfig();
  EXPECT_EQ(config.database, "br4");
  EXPECT_EQ(config.ruleFiles[0], uttsEngineDir() + "portug.nrl");  // the installed rules
  ini::iniWrite("DOVAZUZE", "DIR", home.path());
  ini::iniWrite("DOVAZUZE", "BASE", "voz");
  config = readTtsConfig();  // no rules in the folder: its "dovazuze" subfolder is tried
  EXPECT_EQ(config.ruleFiles[0], home.path() + "/dovazuze/voz.nrl");
  lq::testing::writeFile(home.file("voz.nrl"), {});
  ini::iniWrite("DOVAZUZE", "DIR", home.path());
  ini::iniWrite("DOVAZUZE", "BASE", "voz");
  ini::iniWrite("DOVAZUZE", "MBROLA_DB", "br9");
  config = readTtsConfig();
  EXPECT_EQ(config.database, "br9");
  EXPECT_EQ(config.ruleFiles[0], home.path() + "/voz.nrl");
  EXPECT_EQ(config.ruleFiles[4], home.path() + "/voz.dfn");
  setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  ini::resetIni();
}

TEST_F(SpeechStartTest, ShortBeepsAndEchoSettings) {
  ini::iniWrite("LOQUAX", "BIPSCLECSCURTOS", "Sim");
  ini::iniWrite("LOQUAX", "ECOAROPCAO", "nao");
  // resetSpeech after the writes, so initSpeechSettings reads them; 128 is 256 halved by beepStep
  // 2, and FALANDO stays at its default Sim.
  resetSpeech();
  EXPECT_EQ(speechState().settings.beepStep, 2);
  EXPECT_EQ(speechState().clickSamples.size(), 128u);
  EXPECT_FALSE(speechState().settings.echoKeys);
  EXPECT_TRUE(speechState().settings.echoTyping);
}

}  // namespace
}  // namespace lq::speech
