// The list behind the spoken file chooser: which files of a folder match
// what the user typed, and in which order they are read out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lq::files {

// One listed file.
struct TMySearchRec {
  uint32_t time = 0;        // modification time, seconds since 1970 (cut to 32 bits)
  uint32_t size = 0;        // bytes, cut to 32 bits
  uint32_t attributes = 0;  // 0x20 archive for every listed file
  std::string longName;     // Windows-1252, as shown and spoken
  std::string shortName;    // the 8.3 alternate name: none on this system
  std::string osName;       // the name as the file system gives it: what opens it
  bool marked = false;
};

// "a"-"z" to "A"-"Z" and every byte from 128 through the fold table, which
// takes accented letters to their plain upper-case letter.
std::string foldName(std::string_view text);

// The list order: folded names, a leading number of up to 15 digits by its
// value ("2.WAV" before "10.WAV"). True when a comes before b.
bool compareNames(const TMySearchRec& a, const TMySearchRec& b);

// Sorts a list in the order of compareNames, folding each name once.
void sortFileList(std::vector<TMySearchRec>& list);

// Matches name against a pattern of "*" and "?", letters without regard to
// case (Windows-1252). A pattern ending in ".*" also matches a name without
// any extension, as masks such as "a*.*" are meant.
bool matchesMask(std::string_view name, std::string_view pattern);

// The mask list of what was typed: parts split at "|", empty ones dropped, a
// single vowel standing for itself with every accent.
std::string expandVowelGroups(std::string_view mask);

// The files of the current folder matching mask (parts separated by "|",
// each taken as a prefix). Folders, hidden files (".name") and anything that
// is not a plain file are left out; a name matched by two parts comes twice.
// At most limit files are listed, in the order the folder gives them.
std::vector<TMySearchRec> buildFileList(std::string_view mask, size_t limit = SIZE_MAX);

// The Windows-1252 form of a name from the file system, safe to show and
// speak: bytes that are not UTF-8 and control characters become "?".
std::string displayName(std::string_view osName);

}  // namespace lq::files
