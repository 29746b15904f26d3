// Loading the rule file and the exception list.
#include "diphone/diphone_rules.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace lq::diphone {
namespace {

// Caps of each part of a rule, as stated on Rule.
constexpr size_t kContextLimit = 5;
constexpr size_t kOutputLimit = 11;

// Keeps at most limit bytes; shorter text is kept whole.
std::string cut(std::string_view text, size_t limit) {
  return std::string(text.substr(0, std::min(text.size(), limit)));
}

// One line of a text file, without its line end (LF or CR LF).
bool readLine(std::ifstream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // The files are opened in binary mode, so a CR LF line keeps its CR after getline, and it is
  // removed here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

RulesState& rulesState() {
  // A function-local static: one rule state for the whole process, built on first use.
  static RulesState state;
  return state;
}

void resetDiphoneRules() {
  // Replaces both the rule lists and the exception list with empty ones.
  rulesState() = RulesState{};
}

Rule parseRuleLine(std::string_view line) {
  Rule rule;
  // Without "(" the whole line, cut to 5 bytes, is the left context, and the empty centre makes
  // the loader skip it ("sem parenteses" -> left "sem p").
  const size_t open = line.find('(');
  if (open == std::string_view::npos) {
    rule.left = cut(line, kContextLimit);
    return rule;
  }
  rule.left = cut(line.substr(0, open), kContextLimit);
  std::string_view rest = line.substr(open + 1);
  const size_t close = rest.find(')');
  // "=" is searched for only after ")", so an "=" inside the centre does not start the output.
  const size_t equals = rest.find('=', close == std::string_view::npos ? 0 : close);
  const size_t centreEnd = std::min(close, equals);
  // When neither ")" nor "=" is found, centreEnd is npos and is bounded by rest.size().
  rule.centre = cut(rest.substr(0, std::min(centreEnd, rest.size())), kContextLimit);
  // A right context exists only when ")" comes before "="; with both missing, npos < npos is
  // false.
  if (close != std::string_view::npos && close < equals) {
    const size_t rightEnd = equals == std::string_view::npos ? rest.size() : equals;
    rule.right = cut(rest.substr(close + 1, rightEnd - close - 1), kContextLimit);
  }
  if (equals != std::string_view::npos) {
    std::string_view output = rest.substr(equals + 1);
    // The output stops at the first "|"; what follows ("resto" in the tests) is dropped.
    output = output.substr(0, std::min(output.find('|'), output.size()));
    rule.output = cut(output, kOutputLimit);
  }
  return rule;
}

bool loadDiphoneRules(const std::string& path) {
  // The lists are cleared before the open is tried, so a failed load leaves no rules at all.
  releaseDiphoneRules();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (readLine(in, line)) {
    if (!line.empty() && line[0] == ';') continue;
    Rule rule = parseRuleLine(line);
    // Blank lines and lines without a centre are dropped here.
    if (rule.centre.empty()) continue;
    const auto first = static_cast<unsigned char>(rule.centre[0]);
    // Only centres starting at bytes 32..95 are kept, in buckets 0..63 ('A' = 65 goes to 33). A
    // centre starting with a lower-case letter (97 and up) is never loaded.
    if (first < 32 || first > 95) continue;
    rulesState().rules[first - 32].push_back(std::move(rule));
  }
  return true;
}

bool loadDiphoneExceptions(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  auto& list = rulesState().exceptions;
  std::string line;
  // The cap is checked before each read, so reading stops at kMaxExceptions entries and later
  // lines are never read.
  while (list.size() < kMaxExceptions && readLine(in, line)) {
    if (line.empty()) continue;
    // The cut comes before the search for "=", so an "=" past byte 255 is part of the word.
    if (line.size() > kMaxWordLength) line.resize(kMaxWordLength);
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      // A line without "=" is a word with an empty respelling.
      list.emplace_back(line, std::string());
      continue;
    }
    std::string respelling = line.substr(equals + 1);
    respelling.resize(std::min(respelling.find('|'), respelling.size()));
    list.emplace_back(line.substr(0, equals), std::move(respelling));
  }
  // The whole list is sorted, including pairs from earlier loads. std::string compares bytes as
  // unsigned, giving byte order; the stable sort keeps duplicates in load order.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return true;
}

void releaseDiphoneRules() {
  // Only the rule buckets are emptied; the exception list keeps its pairs.
  for (auto& list : rulesState().rules) list.clear();
}

}  // namespace lq::diphone
