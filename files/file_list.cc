/*
 * Builds, matches and orders the file lists the chooser shows. buildFileList splits a mask on '|',
 * expands a lone vowel into its accented forms and adds a wildcard to each part. Each part scans
 * the current folder, so the caller must chdir first, keeping regular, non-hidden files whose
 * shown name matches, up to limit in total across all parts. Matching is wildcard-based and
 * ignores case through upperLatin1. Sorting uses foldName keys with leading digits padded, so
 * numbers order by value.
 */
#include "files/file_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/text_encoding.h"

namespace lq::files {
namespace {

constexpr unsigned char kNotALetter = 0xFE;

// Bytes 0x80-0xFF: the accented letters of the old DOS code page at
// 0x80-0xA5 and those of Windows-1252 at 0xC0-0xFF, each to its plain letter.
constexpr std::array<unsigned char, 128> makeFoldTable() {
  std::array<unsigned char, 128> t{};
  // Every byte the table does not set folds to kNotALetter, so all such bytes compare equal in
  // sort keys.
  for (auto& b : t) b = kNotALetter;
  auto set = [&t](int from, int to, unsigned char target) {
    for (int b = from; b <= to; ++b) t[static_cast<size_t>(b - 0x80)] = target;
  };
  for (int b : {0x80, 0x87}) set(b, b, 'C');
  for (int b : {0x81, 0x96, 0x97, 0x9A, 0xA3}) set(b, b, 'U');
  for (int b : {0x82, 0x88, 0x89, 0x8A, 0x90}) set(b, b, 'E');
  set(0x83, 0x86, 'A');
  for (int b : {0x8E, 0x8F, 0xA0}) set(b, b, 'A');
  for (int b : {0x8B, 0x8C, 0x8D, 0xA1}) set(b, b, 'I');
  for (int b : {0x93, 0x94, 0x95, 0x99, 0xA2}) set(b, b, 'O');
  set(0x98, 0x98, 'Y');
  set(0xA4, 0xA5, 'N');
  for (int base : {0xC0, 0xE0}) {
    set(base + 0x00, base + 0x05, 'A');
    set(base + 0x06, base + 0x06, 0x91);
    set(base + 0x07, base + 0x07, 'C');
    set(base + 0x08, base + 0x0B, 'E');
    set(base + 0x0C, base + 0x0F, 'I');
    set(base + 0x11, base + 0x11, 'N');
    set(base + 0x12, base + 0x16, 'O');
    set(base + 0x17, base + 0x17, 'X');
    set(base + 0x19, base + 0x1C, 'U');
    set(base + 0x1D, base + 0x1D, 'Y');
  }
  return t;
}

constexpr std::array<unsigned char, 128> kFoldTable = makeFoldTable();

// "2.wav" becomes "000000000000002.WAV" and "10.wav" becomes "000000000000010.WAV", so 2 sorts
// first. A run of 15 or more digits, or one that is not at the start, is left as it is.
std::string sortKey(const std::string& name) {
  std::string key = foldName(name);
  size_t digits = 0;
  while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9') ++digits;
  if (digits > 0 && digits < 15) key.insert(0, 15 - digits, '0');
  return key;
}

bool sameLetter(unsigned char a, unsigned char b) {
  return upperLatin1(a) == upperLatin1(b);
}

// '*' matches any run of bytes and '?' any one byte. On a mismatch after a star, the star takes
// one more byte and matching resumes just past it; with no star seen, the match fails.
bool matchFrom(std::string_view name, std::string_view pattern) {
  // Iterative matching with one backtrack point: linear in practice, and no
  // pattern can make it recurse deeply.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || sameLetter(static_cast<unsigned char>(pattern[p]),
                                                static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> splitParts(std::string_view mask) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Empty parts are skipped: "a||b" gives a and b, and an empty mask gives no parts at all.
  while (start <= mask.size()) {
    size_t end = mask.find('|', start);
    if (end == std::string_view::npos) end = mask.size();
    if (end > start) parts.emplace_back(mask.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

const char* vowelGroup(const std::string& part) {
  // Only a one-character part that is a vowel, in either case, is replaced by its group.
  if (part.size() != 1) return nullptr;
  switch (upperLatin1(static_cast<unsigned char>(part[0]))) {
    case 'A':
      return "a|\xE1|\xE0|\xE3|\xE2|\xE4";
    case 'E':
      return "e|\xC9|\xE8|\xEA|\xEB";
    case 'I':
      return "i|\xED|\xEC|\xEE|\xEF";
    case 'O':
      return "o|\xF3|\xF2|\xF4|\xF5|\xF6";
    case 'U':
      return "u|\xFA|\xF9|\xFB|\xFC";
    default:
      return nullptr;
  }
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

void listMatching(const std::string& pattern, std::vector<TMySearchRec>& list, size_t limit) {
  std::unique_ptr<DIR, DirCloser> dir(opendir("."));
  if (!dir) return;
  // limit counts the whole list, including entries added by earlier parts.
  while (list.size() < limit) {
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) break;
    const std::string osName = entry->d_name;
    // Names starting with '.' are skipped, and matching is done on the shown form, not the raw
    // bytes.
    if (osName.empty() || osName[0] == '.') continue;  // hidden, "." and ".."
    const std::string shown = displayName(osName);
    if (!matchesMask(shown, pattern)) continue;
    struct stat st {};
    // stat follows links, so a link to a regular file is listed while folders and other kinds are
    // not; time and size are cut to 32 bits.
    if (stat(osName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    TMySearchRec rec;
    rec.time = static_cast<uint32_t>(st.st_mtime);
    rec.size = static_cast<uint32_t>(st.st_size);
    rec.attributes = 0x20;
    rec.longName = shown;
    rec.osName = osName;
    list.push_back(std::move(rec));
  }
}

}  // namespace

std::string foldName(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    const auto b = static_cast<unsigned char>(c);
    // ASCII letters are upper-cased, other ASCII bytes are kept and bytes 0x80 and above go
    // through kFoldTable.
    if (b >= 'a' && b <= 'z')
      c = static_cast<char>(b - 32);
    else if (b >= 0x80)
      c = static_cast<char>(kFoldTable[b - 0x80]);
  }
  return folded;
}

bool compareNames(const TMySearchRec& a, const TMySearchRec& b) {
  return sortKey(a.longName) < sortKey(b.longName);
}

void sortFileList(std::vector<TMySearchRec>& list) {
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(list.size());
  // Each key is computed once rather than at every comparison. std::sort is not stable, so names
  // with equal keys, such as a.wav and A.WAV, end up in no fixed order.
  for (size_t i = 0; i < list.size(); ++i) keys.emplace_back(sortKey(list[i].longName), i);
  std::sort(keys.begin(), keys.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TMySearchRec> sorted;
  sorted.reserve(list.size());
  for (const auto& key : keys) sorted.push_back(std::move(list[key.second]));
  list = std::move(sorted);
}

bool matchesMask(std::string_view name, std::string_view pattern) {
  if (matchFrom(name, pattern)) return true;
  // A name with no dot gets a second try with ".*" removed, so "ab" matches "a*.*" as "a*".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return matchFrom(name, pattern.substr(0, pattern.size() - 2));
  }
  return false;
}

std::string expandVowelGroups(std::string_view mask) {
  std::string joined;
  for (const std::string& part : splitParts(mask)) {
    if (!joined.empty()) joined += '|';
    const char* group = vowelGroup(part);
    joined += group ? group : part;
  }
  return joined;
}

std::vector<TMySearchRec> buildFileList(std::string_view mask, size_t limit) {
  std::vector<std::string> parts = splitParts(expandVowelGroups(mask));
  // An empty mask still makes one pass, with "*.*", listing every file.
  if (parts.empty()) parts.emplace_back();
  std::vector<TMySearchRec> list;
  for (std::string& part : parts) {
    // A part with a dot gets only "*": "*.wav" becomes "*.wav*", which also takes "x.wave"; "ab"
    // becomes "ab*.*".
    part += part.find('.') != std::string::npos ? "*" : "*.*";
    listMatching(part, list, limit);
  }
  return list;
}

std::string displayName(std::string_view osName) {
  std::string shown = fromUtf8(osName);
  for (char& c : shown) {
    const auto b = static_cast<unsigned char>(c);
    // Control bytes and DEL become '?', so a name can be spoken and drawn on one row.
    if (b < 32 || b == 127) c = '?';
  }
  return shown;
}

}  // namespace lq::files
