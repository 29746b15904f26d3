// The letters folder as the build made it, against the names the library
// asks for and the format every player of the suite expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/test_support.h"
#include "tools/audio_dsp.h"
#include "tools/audio_probe.h"
#include "tools/sound_list.h"
#include "wav/wav_header.h"
#include "testing/build_paths.h"

namespace lq::sounds {
namespace {

const std::string kLettersDir = lq::testing::binDir() + "/../share/loquax/som/letras";
const std::string kDataFile = lq::testing::sourceDir() + "/data/recorded_sounds.txt";

// Characters the suite may speak that have a file of their own: the
// printable bytes of Windows-1252. The rest (controls, 127 and the five
// unassigned codes) are spoken as "_unknown".
std::vector<int> spokenCharacterCodes() {
  const std::set<int> noFile = {127, 129, 141, 143, 144, 157};
  std::vector<int> codes;
  for (int c = 32; c <= 255; ++c)
    if (!noFile.count(c)) codes.push_back(c);
  return codes;
}

// The number-word file names: "_" + word, with "ã" and "õ" unaccented,
// "dezessete" shortened to keep it apart from "dezesseis", cut to 8.
std::string numberWordName(std::string word) {
  for (char& c : word) {
    if (c == '\xE3') c = 'a';
    if (c == '\xF5') c = 'o';
  }
  if (word == "dezessete") word = "dezeset";
  return ("_" + word).substr(0, 8);
}

struct NameGroup {
  std::string user;
  std::vector<std::string> names;
  // The most sample bytes the user takes from one file; 0 when unlimited.
  size_t maxDataBytes = 0;
};

// Every sound name the library asks for, grouped by what asks for it.
std::vector<NameGroup> requiredNames() {
  std::vector<NameGroup> groups;
  // A recorded unit must fit the diphone synthesizer's 64000-byte buffer.
  NameGroup characters{
      "speakChar, spellText and the diphone synthesizer's recorded units", {"_unknown"}, 63956};
  for (int c : spokenCharacterCodes()) characters.names.push_back("_" + std::to_string(c));
  groups.push_back(characters);

  groups.push_back({"speak", {"_zero", "_MENOS", "_FON9"}});

  // Number words longer than 30000 samples would be cut off.
  NameGroup numbers{"speakNumberWords", {"_uma", "_duas"}, 30000};
  const char* words[] = {"zero",
                         "um",
                         "dois",
                         "tres",
                         "quatro",
                         "cinco",
                         "seis",
                         "sete",
                         "oito",
                         "nove",
                         "dez",
                         "onze",
                         "doze",
                         "treze",
                         "quatorze",
                         "quinze",
                         "dezesseis",
                         "dezessete",
                         "dezoito",
                         "dezenove",
                         "vinte",
                         "trinta",
                         "quarenta",
                         "cinquenta",
                         "sessenta",
                         "setenta",
                         "oitenta",
                         "noventa",
                         "cem",
                         "cento",
                         "duzentos",
                         "trezentos",
                         "quatrocentos",
                         "quinhentos",
                         "seiscentos",
                         "setecentos",
                         "oitocentos",
                         "novecentos",
                         "trilh\xE3o",
                         "bilh\xE3o",
                         "milh\xE3o",
                         "mil",
                         "trilh\xF5"
                         "es",
                         "bilh\xF5"
                         "es",
                         "milh\xF5"
                         "es",
                         "e"};
  for (const char* w : words) numbers.names.push_back(numberWordName(w));
  groups.push_back(numbers);

  NameGroup calendar{"speakTime and speakDate",
                     {"_Domingo", "_Segunda", "_Terca", "_Quarta", "_Quinta", "_Sexta", "_Sabado",
                      "_primeir", "_de", "_hora", "_horas", "_EHORA", "_minuto", "_minutos"}};
  for (const char* month : {"Janeiro", "Fevereiro", "Marco", "Abril", "Maio", "Junho", "Julho",
                            "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"})
    calendar.names.push_back("_" + std::string(month).substr(0, 7));
  groups.push_back(calendar);

  NameGroup editor{"the line editor",
                   {"_DEL", "_VELOC", "_FALACI", "_FALDLG", "_APFCPO", "_APICPO", "_CPOAPA"}};
  // Alt+Right: the phonetic name of the letter under the cursor.
  for (int c : spokenCharacterCodes())
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128)
      editor.names.push_back("_FON" + std::to_string(c));
  groups.push_back(editor);

  groups.push_back(
      {"the file chooser and screen review", {"_BUSCAR", "_ACHEI", "_NAOACH", "_DEL"}});
  groups.push_back({"the battery report", {"_SEMBAT", "_SEMENER"}});
  groups.push_back({"playDtmf",
                    {"dtmf_0", "dtmf_1", "dtmf_2", "dtmf_3", "dtmf_4", "dtmf_5", "dtmf_6", "dtmf_7",
                     "dtmf_8", "dtmf_9", "dtmf_#", "dtmf_X"}});
  return groups;
}

class RecordedSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { list_ = new SoundList(readSoundList(kDataFile)); }
  static void TearDownTestSuite() {
    delete list_;
    list_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(list_->error, "");
    ASSERT_FALSE(list_->entries.empty());
  }
  static std::string pathOf(const std::string& name) { return kLettersDir + "/" + name + ".wav"; }

  // The samples of a built file, after checking its header is exactly the
  // canonical one for its size.
  static std::vector<uint8_t> samplesOf(const std::string& name) {
    const testing::Bytes file = testing::readFile(pathOf(name));
    if (file.size() < wav::kHeaderSize) {
      ADD_FAILURE() << name << ": " << file.size() << " bytes";
      return {};
    }
    const auto dataSize = static_cast<int32_t>(file.size() - wav::kHeaderSize);
    uint8_t header[wav::kHeaderSize];
    wav::buildWavHeader(header, 11025, 8, 1, dataSize);
    EXPECT_TRUE(std::equal(header, header + wav::kHeaderSize, file.begin()))
        << name << ": not the canonical 11025 Hz 8-bit mono header";
    return std::vector<uint8_t>(file.begin() + wav::kHeaderSize, file.end());
  }

  static SoundList* list_;
};

SoundList* RecordedSounds::list_ = nullptr;

TEST_F(RecordedSounds, DataFileListsEveryNameTheLibraryAsksFor) {
  std::set<std::string> listed;
  for (const SoundEntry& e : list_->entries) listed.insert(e.name);
  for (const NameGroup& group : requiredNames()) {
    for (const std::string& name : group.names) {
      EXPECT_TRUE(listed.count(name)) << "\"" << name << "\", asked for by " << group.user;
      EXPECT_TRUE(testing::fileExists(pathOf(name))) << name << " was not built";
      if (group.maxDataBytes != 0) {
        EXPECT_LE(samplesOf(name).size(), group.maxDataBytes) << name << " is too long";
      }
    }
  }
  // The tones are tones, and "dtmf_X" is the star key.
  for (const SoundEntry& e : list_->entries) {
    if (e.name.rfind("dtmf_", 0) != 0) continue;
    EXPECT_EQ(e.kind, SoundKind::Dtmf) << e.name;
    const char key = e.name[5] == 'X' ? '*' : e.name[5];
    EXPECT_EQ(e.key, key) << e.name;
  }
}

TEST_F(RecordedSounds, EveryListedSoundIsACanonicalFileOfPlausibleLength) {
  for (const SoundEntry& e : list_->entries) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(testing::fileExists(pathOf(e.name)));
    const std::vector<uint8_t> s = samplesOf(e.name);
    const double seconds = static_cast<double>(s.size()) / 11025;
    if (e.kind == SoundKind::Dtmf) {
      EXPECT_NEAR(seconds, kDtmfSeconds, 0.001);
    } else {
      EXPECT_GE(seconds, 0.1);
      EXPECT_LE(seconds, 3.0);
    }
    ASSERT_FALSE(s.empty());
    int peak = 0, clipped = 0;
    for (uint8_t b : s) {
      peak = std::max(peak, std::abs(b - 128));
      clipped += b == 0 || b == 255;
    }
    EXPECT_GE(peak, 40) << "nearly silent";
    EXPECT_EQ(clipped, 0) << "samples at full scale";
    // Starting and ending at silence, so joined words do not click.
    EXPECT_LE(std::abs(s.front() - 128), 2);
    EXPECT_LE(std::abs(s.back() - 128), 2);
  }
}

TEST_F(RecordedSounds, SpokenSoundsShareOneLoudness) {
  for (const SoundEntry& e : list_->entries) {
    if (e.kind != SoundKind::Speech) continue;
    const std::vector<double> centred = probe::centred(samplesOf(e.name));
    const Samples s(centred.begin(), centred.end());
    const double db = 20 * std::log10(activeLevel(s, 11025) / kSpeechLevel);
    EXPECT_NEAR(db, 0.0, 1.5) << e.name << " is off the common level";
  }
}

TEST_F(RecordedSounds, SameWordsGiveTheSameRecording) {
  // Upper- and lower-case letters share their names: a synthesizer that kept
  // state from one sound to the next would make them differ.
  std::map<std::string, std::string> firstWithWords;
  int compared = 0;
  for (const SoundEntry& e : list_->entries) {
    if (e.kind != SoundKind::Speech) continue;
    auto [it, fresh] = firstWithWords.emplace(e.words, e.name);
    if (fresh) continue;
    EXPECT_EQ(testing::readFile(pathOf(e.name)), testing::readFile(pathOf(it->second)))
        << e.name << " and " << it->second;
    ++compared;
  }
  EXPECT_GE(compared, 26);
}

TEST_F(RecordedSounds, FolderHoldsNoSoundTheListDoesNotName) {
  std::set<std::string> listed;
  for (const SoundEntry& e : list_->entries) listed.insert(e.name + ".wav");
  for (const std::string& folder : {kLettersDir, kLettersDir + "/rapido"}) {
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
      if (item.is_directory() && item.path().filename() == "rapido") continue;
      EXPECT_TRUE(listed.count(item.path().filename().string())) << item.path();
    }
  }
}

// The fast twins the player takes while speech cutting is on: the same
// words, clearly shorter, in the same format and at the same loudness; a
// telephone tone keeps its length.
TEST_F(RecordedSounds, EverySoundHasAFastTwin) {
  double normal = 0, fast = 0;
  for (const SoundEntry& e : list_->entries) {
    SCOPED_TRACE(e.name);
    const std::string twin = "rapido/" + e.name;
    ASSERT_TRUE(testing::fileExists(pathOf(twin)));
    const std::vector<uint8_t> s = samplesOf(twin);
    ASSERT_FALSE(s.empty());
    EXPECT_LE(std::abs(s.front() - 128), 2);
    EXPECT_LE(std::abs(s.back() - 128), 2);
    if (e.kind == SoundKind::Dtmf) {
      EXPECT_EQ(testing::readFile(pathOf(twin)), testing::readFile(pathOf(e.name)));
      continue;
    }
    normal += static_cast<double>(samplesOf(e.name).size());
    fast += static_cast<double>(s.size());
    const std::vector<double> centred = probe::centred(s);
    const double db =
        20 * std::log10(activeLevel(Samples(centred.begin(), centred.end()), 11025) / kSpeechLevel);
    EXPECT_NEAR(db, 0.0, 1.5);
  }
  // Speech cutting plays about twice as fast; the twins come close to it.
  EXPECT_LT(fast / normal, 0.7);
  EXPECT_GT(fast / normal, 0.4);
}

TEST_F(RecordedSounds, TelephoneTonesHoldTheirTwoFrequencies) {
  const std::map<std::string, std::pair<double, double>> pairs = {
      {"dtmf_1", {697, 1209}}, {"dtmf_2", {697, 1336}}, {"dtmf_3", {697, 1477}},
      {"dtmf_4", {770, 1209}}, {"dtmf_5", {770, 1336}}, {"dtmf_6", {770, 1477}},
      {"dtmf_7", {852, 1209}}, {"dtmf_8", {852, 1336}}, {"dtmf_9", {852, 1477}},
      {"dtmf_X", {941, 1209}}, {"dtmf_0", {941, 1336}}, {"dtmf_#", {941, 1477}}};
  const double all[] = {697, 770, 852, 941, 1209, 1336, 1477, 1633};
  for (const auto& [name, pair] : pairs) {
    const std::vector<double> s = probe::centred(samplesOf(name));
    const double low = probe::tonePower(s, pair.first, 11025);
    const double high = probe::tonePower(s, pair.second, 11025);
    EXPECT_GT(low, 0.003) << name;  // an amplitude above about 0.11
    EXPECT_GT(high, 0.003) << name;
    for (double f : all) {
      if (f == pair.first || f == pair.second) continue;
      EXPECT_LT(probe::tonePower(s, f, 11025), std::min(low, high) / 20) << name << " at " << f;
    }
  }
}

TEST(RecordedSoundsTool, ReportsABadDataFileAndBuildsAGoodOne) {
  testing::TempDir dir;
  const std::string bad = dir.file("ruim.txt");
  const std::string badText = "_65 a\n_66\n";
  testing::writeFile(bad, testing::Bytes(badText.begin(), badText.end()));
  testing::RunResult r =
      testing::runProgram("../tools/lqsons", {bad, dir.file("out")}, "", dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "lqsons: " + bad + ": line 2: no words after the name\n");
  EXPECT_FALSE(testing::fileExists(dir.file("out")));

  r = testing::runProgram("../tools/lqsons", {bad}, "", dir.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.output, "usage: lqsons DATAFILE FOLDER\n");

  const std::string good = dir.file("bom.txt");
  const std::string goodText = "_72 h\n_ACHEI achei\ndtmf_5 @tom 5\n";
  testing::writeFile(good, testing::Bytes(goodText.begin(), goodText.end()));
  r = testing::runProgram("../tools/lqsons", {good, dir.file("out")}, "", dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "lqsons: 3 sounds and their fast twins in " + dir.file("out") + "\n");
  EXPECT_TRUE(testing::fileExists(dir.file("out/rapido/_ACHEI.wav")));
  // The same words give the same file as in the built folder.
  EXPECT_EQ(testing::readFile(dir.file("out/_ACHEI.wav")),
            testing::readFile(kLettersDir + "/_ACHEI.wav"));
  EXPECT_EQ(testing::readFile(dir.file("out/dtmf_5.wav")),
            testing::readFile(kLettersDir + "/dtmf_5.wav"));
}

}  // namespace
}  // namespace lq::sounds
