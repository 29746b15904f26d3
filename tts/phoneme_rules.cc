/*
 * Turns each pattern line into phoneme lines by rewrite rules. parseRules files every rule under
 * the first byte of its match, keeping file order. applyRules scans a word left to right and, at
 * each position, takes the first rule in that bucket whose match, left context and right context
 * all hold, splitting its output at "&" into lines. lettersToPhonemes writes a ";" header for each
 * pattern, then a pause, nothing, or the word's phonemes closed by an empty line, and ends with
 * "__" before linkWords rewrites across word boundaries. The table must be filled by parseRules or
 * loadRules first; both empty it before adding.
 */
#include "tts/phoneme_rules.h"

#include <algorithm>

#include "platform/letters.h"
#include "tts/normalise.h"
#include "tts/stress.h"

namespace lq::tts {

namespace {

// The widths a parsed field is cut to: contexts and match keep five characters, output twenty, and
// the rest is dropped.
constexpr size_t kContextWidth = 5;
constexpr size_t kOutputWidth = 20;

// Letter classes of the contexts, on upper-case Windows-1252 letters only.
bool isVowel(unsigned char c) {
  // The check against upperLatin1 makes any lower-case letter fail every class.
  return c == upperLatin1(c) && isPortugueseVowel(c);
}
bool isConsonant(unsigned char c) {
  return c == upperLatin1(c) && isPortugueseConsonant(c);
}
bool isBackVowel(unsigned char c) {
  return c == 'A' || c == 'O' || c == 0xC1 || c == 0xC2 || c == 0xD3 || c == 0xD4;
}
bool isFrontVowel(unsigned char c) {
  return c == 'E' || c == 'I' || c == 0xC9 || c == 0xCD;
}
bool isLiquid(unsigned char c) {
  return c == 'L' || c == 'R';
}
bool isSonorant(unsigned char c) {
  return c == 'L' || c == 'M' || c == 'N' || c == 'R' || c == 'Z';
}
bool isFinalConsonant(unsigned char c) {
  return c == 'N' || c == 'R' || c == 'S';
}

// Letters are upper-cased before the tests; the lower-case members of the
// classes then need no place of their own.
unsigned char letterAt(std::string_view word, long i) {
  // Positions outside the word read as 0, the "none" that the context symbols test for the start
  // or end of the word.
  return i >= 0 && i < static_cast<long>(word.size()) ? static_cast<unsigned char>(word[i]) : 0;
}

// Reads the context left to right from the letter after the match. "#", "&", "+" and literal
// letters consume a letter. "%" (end of word), "*" (a consonant other than L or R) and "[" (end,
// or a consonant other than H) only look. "\" steps over an S if one is there.
bool rightContextHolds(std::string_view context, std::string_view word, long i) {
  for (unsigned char symbol : context) {
    const unsigned char c = letterAt(word, i);
    const bool none = c == 0;
    switch (symbol) {
      case '#':
        if (none || !isVowel(c)) return false;
        ++i;
        break;
      case '%':
        if (!none) return false;
        break;
      case '&':
        if (none || !isSonorant(c)) return false;
        ++i;
        break;
      case '*':
        if (none || !isConsonant(c) || isLiquid(c)) return false;
        break;
      case '+':
        if (none || !isFrontVowel(c)) return false;
        ++i;
        break;
      case '[':
        if (!none && (!isConsonant(c) || c == 'H')) return false;
        break;
      case '\\':
        if (c == 'S') ++i;
        break;
      default:
        if (none || c != symbol) return false;
        ++i;
        break;
    }
  }
  return true;
}

// `stressed` is the 0-based index of the stressed letter, -1 for none.
bool leftContextHolds(std::string_view context, std::string_view word, long i, long stressed) {
  // Reads the context from its last symbol back to its first, starting at the letter before the
  // match and moving left. "'" holds when the letter right of the current position is the stressed
  // one, and consumes nothing. "_" passes at the word start or on a vowel, stepping over the
  // vowel, but fails on a consonant.
  for (auto it = context.rbegin(); it != context.rend(); ++it) {
    const auto symbol = static_cast<unsigned char>(*it);
    const unsigned char c = letterAt(word, i);
    const bool none = c == 0;
    switch (symbol) {
      case '\'':  // the letter to the right is the stressed one
        if (i + 1 != stressed) return false;
        break;
      case '#':
        if (none || !isVowel(c)) return false;
        --i;
        break;
      case '%':
        if (!none) return false;
        break;
      case ']':
        if (none || !isBackVowel(c)) return false;
        --i;
        break;
      case '_':
        if (!none && !isVowel(c)) return false;
        if (!none) --i;
        break;
      case '|':
        if (none || !isFinalConsonant(c)) return false;
        --i;
        break;
      default:
        if (none || c != symbol) return false;
        --i;
        break;
    }
  }
  return true;
}

const PhonemeRule* findRule(const PhonemeRules& rules, std::string_view word, size_t p,
                            long stressed) {
  const auto first = static_cast<unsigned char>(word[p]);
  // Bytes under 32 never start a rule, since parseRules drops such matches.
  if (first < 32) return nullptr;
  // Rules are tried in file order and the first whose three parts all hold wins, so a general rule
  // must come after the more specific ones in its bucket.
  for (const PhonemeRule& rule : rules.buckets[first]) {
    if (word.substr(p, rule.match.size()) != rule.match) continue;
    if (!leftContextHolds(rule.left, word, static_cast<long>(p) - 1, stressed)) continue;
    if (!rightContextHolds(rule.right, word, static_cast<long>(p + rule.match.size()))) continue;
    return &rule;
  }
  return nullptr;
}

// The field between two delimiters, cut to its width.
std::string field(std::string_view line, size_t& pos, char delimiter, size_t width) {
  // A missing delimiter takes the rest of the line and leaves pos at its end, so every later field
  // is empty: "(C)" gives match "C" with an empty right context and output.
  const size_t end = std::min(line.find(delimiter, pos), line.size());
  std::string text(line.substr(pos, end - pos));
  pos = end < line.size() ? end + 1 : end;
  return text.substr(0, width);
}

// A blank between words pauses nothing; a mark becomes its pause symbol.
bool isPunctuationToken(unsigned char first) {
  // A blank token makes no line at all; a pause mark makes "_" followed by the mark, such as "_,".
  return first == ' ' || isPauseMark(first);
}

void pauseSymbol(unsigned char mark, Lines& out) {
  if (isPauseMark(mark)) out.push_back(std::string("_") + static_cast<char>(mark));
}

}  // namespace

void parseRules(const Lines& lines, PhonemeRules& into) {
  // Existing rules are dropped first, so parsing replaces the table.
  releaseRules(into);
  for (const std::string& line : lines) {
    // A blank line would make a rule that matches nothing and moves nowhere.
    if (line.empty() || line.front() == ';' || line.find_first_not_of(" \t") == std::string::npos) {
      continue;
    }
    size_t pos = 0;
    PhonemeRule rule;
    rule.left = field(line, pos, '(', kContextWidth);
    rule.match = field(line, pos, ')', kContextWidth);
    rule.right = field(line, pos, '=', kContextWidth);
    rule.output = field(line, pos, '|', kOutputWidth);
    // A rule with nothing to match would never move the scan on.
    if (rule.match.empty() || static_cast<unsigned char>(rule.match[0]) < 32) continue;
    into.buckets[static_cast<unsigned char>(rule.match[0])].push_back(std::move(rule));
  }
}

bool loadRules(const std::string& path, PhonemeRules& into) {
  // The table is emptied before reading, so a path that cannot be read leaves it empty and returns
  // false.
  releaseRules(into);
  const auto lines = readTextLines(path);
  if (!lines) return false;
  parseRules(*lines, into);
  return true;
}

void releaseRules(PhonemeRules& rules) {
  for (auto& bucket : rules.buckets) bucket.clear();
}

void applyRules(const PhonemeRules& rules, std::string_view word, int stress, Lines& out) {
  size_t p = 0;              // 0-based; the stress is 1-based
  bool marked = stress < 1;  // one ">" per word
  std::string pending;
  while (p < word.size()) {
    // stress - 1 is the stressed letter's 0-based index for "'" in left contexts; with no stress
    // it is -1 or less and never matches.
    const PhonemeRule* rule = findRule(rules, word, p, stress - 1L);
    // A letter that no rule matches is skipped with no output.
    if (!rule) {
      ++p;
      continue;
    }
    for (char c : rule->output) {
      // The mark goes before the first output character of the first rule starting at or after the
      // stressed letter. A rule that covers the stressed letter from an earlier start passes it
      // on, as does a rule with empty output.
      if (!marked && static_cast<long>(p) + 1 >= stress) {
        pending += '>';
        marked = true;
      }
      // "&" closes one phoneme line and starts the next, so "k&a" gives "k" and "a".
      if (c == '&') {
        out.push_back(std::move(pending));
        pending.clear();
      } else {
        pending += c;
      }
    }
    if (!rule->output.empty()) {
      out.push_back(std::move(pending));
      pending.clear();
    }
    p += rule->match.size();
  }
  // pending is empty here, since each non-empty output was flushed; this empty line closes the
  // word, and linkWords relies on it.
  out.push_back(std::move(pending));
}

bool isUnstressedWord(std::string_view t) {
  // Words of up to two letters and the listed ones get stress 0, so no ">" appears in them.
  return t.size() <= 2 || t == "POR" || t == "DAS" || t == "DOS" || t == "COM" || t == "N\xC3O" ||
         t == "SIM";
}

void linkWords(Lines& lines) {
  // 0-based: a header at i, the previous word's last phoneme at i - 2.
  for (size_t i = 2; i + 2 < lines.size(); ++i) {
    // Only headers matter: lines[i - 1] is then the previous word's empty closing line and lines[i
    // - 2] its last phoneme. A pause or blank token in between puts something else at i - 2, so
    // nothing links across it.
    if (lines[i].empty() || lines[i][0] != ';') continue;
    std::string_view next = lines[i + 1];
    // The stress mark or the one-byte prefix is skipped so the first phoneme letter is tested. A
    // vowel, "w" or "y" links, turning "r2" into "r" and "s2" into "z".
    if (next.starts_with("\xA8") || next.starts_with(">")) next.remove_prefix(1);
    if (!next.empty() && std::string_view("aeiouwy").find(next[0]) != std::string_view::npos) {
      std::string& last = lines[i - 2];
      if (last == "r2") last = "r";
      if (last == "s2") last = "z";
    }
    // Steps past the next word's first phoneme, which cannot be a header.
    ++i;
  }
}

Lines lettersToPhonemes(const PhonemeRules& rules, const Exceptions& exceptions,
                        const Lines& patterns) {
  Lines out;
  for (const std::string& line : patterns) {
    out.push_back(";" + line);
    // The first four characters of a pattern line are skipped and the token after them is
    // upper-cased. A line of four characters or fewer gives an empty token, which becomes the
    // pause "__" and an empty closing line.
    const std::string t = upperLatin1(line.size() > 4 ? std::string_view(line).substr(4) : "");
    if (t.empty()) {
      out.push_back("__");
      out.push_back("");
    } else if (isPunctuationToken(static_cast<unsigned char>(t[0]))) {
      pauseSymbol(static_cast<unsigned char>(t[0]), out);
    } else {
      // The token is respelled by the exceptions dictionary before the rules and the stress are
      // applied, as with "CEU" read as "SEU" in the tests.
      const std::string word = lookupException(exceptions, t);
      applyRules(rules, word, isUnstressedWord(word) ? 0 : findStress(word), out);
    }
  }
  // A final pause closes the list before the words are linked.
  out.push_back("__");
  linkWords(out);
  return out;
}

}  // namespace lq::tts
