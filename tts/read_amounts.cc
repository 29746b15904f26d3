// Amounts: sums of money ("R$ 10,50", "US$ 100", "5 €"), a number with its
// unit ("2 kg", "35°C", "50%") and the "x" between two numbers ("3 x 1").
#include <sstream>

#include "platform/letters.h"
#include "tts/normalise.h"
#include "tts/token_readings.h"

namespace lq::tts {

namespace {

bool listed(std::string_view list, std::string_view word) {
  std::istringstream words{std::string(list)};
  for (std::string w; words >> w;) {
    if (w == lowerLatin1(word)) return true;
  }
  return false;
}

// A scale word after a sum ("R$ 2 milhões"): the words that come before the
// currency's name, with "de" where the scale asks for it.
std::string scaleWords(const Readings& readings, std::string_view word) {
  if (listed(joiningWord(readings, "escalas"), word)) return lowerLatin1(word);
  if (listed(joiningWord(readings, "escalas com de"), word)) {
    return lowerLatin1(word) + " " + joiningWord(readings, "de");
  }
  return "";
}

// The cents of a sum: "10,5" has fifty.
uint64_t centsOf(std::string_view fraction) {
  uint64_t cents = 0;
  for (size_t i = 0; i < 2; ++i) {
    cents = cents * 10 + (i < fraction.size() ? static_cast<uint64_t>(fraction[i] - '0') : 0);
  }
  return cents;
}

std::string moneyWords(const Readings& readings, const Measure& currency, const NumberToken& amount,
                       std::string_view scale) {
  const std::string number = numberWords(readings, amount, currency.gender);
  if (!scale.empty()) return number + " " + std::string(scale) + " " + currency.plural;
  // More than two decimals are no cents: the number, then the currency.
  if (amount.fraction.size() > 2) return number + " " + currency.plural;
  const uint64_t cents = centsOf(amount.fraction);
  std::string words;
  if (amount.whole > 0 || cents == 0) {
    words = cardinalWords(amount.whole, currency.gender);
    // "um milhão de reais"
    if (amount.whole > 0 && amount.whole % 1000000 == 0) words += " " + joiningWord(readings, "de");
    words += " " + (amount.whole == 1 ? currency.singular : currency.plural);
  }
  if (cents > 0) {
    if (!words.empty()) words += " " + joiningWord(readings, "e") + " ";
    words +=
        cardinalWords(cents) + " " + (cents == 1 ? currency.centSingular : currency.centPlural);
  }
  return words;
}

// The currency symbol at the start of a text, the longest listed.
const Measure* currencyPrefix(const Readings& readings, std::string_view text) {
  const Measure* found = nullptr;
  for (const Measure& m : readings.currencies) {
    if (text.starts_with(m.symbol) && (!found || m.symbol.size() > found->symbol.size())) {
      found = &m;
    }
  }
  return found;
}

// A scale word in the chunk at offset, and whether it is there.
std::string scaleAt(const TokenContext& context, long offset) {
  if (!context.runsOn(offset - 1)) return "";
  return scaleWords(context.readings, context.at(offset).core);
}

// A unit symbol as written, or in lower case when it has two letters or
// more ("KM", "Kg").
const Measure* unitNamed(const Readings& readings, std::string_view symbol) {
  if (symbol.empty()) return nullptr;
  if (const Measure* unit = findUnit(readings, symbol)) return unit;
  return symbol.size() >= 2 ? findUnit(readings, lowerLatin1(symbol)) : nullptr;
}

}  // namespace

size_t readMoney(const TokenContext& context, std::string& words) {
  const std::string_view core = context.at(0).core;
  const Measure* currency = currencyPrefix(context.readings, core);
  if (!currency) return 0;
  std::optional<NumberToken> amount;
  size_t used = 1;
  if (core.size() > currency->symbol.size()) {
    amount = wholeNumber(core.substr(currency->symbol.size()));
  } else if (context.runsOn(0)) {
    amount = wholeNumber(context.at(1).core);
    used = 2;
  }
  if (!amount) return 0;
  const std::string scale = scaleAt(context, static_cast<long>(used));
  if (!scale.empty()) ++used;
  words = moneyWords(context.readings, *currency, *amount, scale);
  return used;
}

size_t readMeasure(const TokenContext& context, std::string& words) {
  std::string_view core = context.at(0).core;
  // "-5°C": below zero.
  const bool negative = core.size() > 1 && core[0] == '-' && isDigitChar(core[1]);
  if (negative) core.remove_prefix(1);
  words = negative ? joiningWord(context.readings, "menos") + " " : "";
  const auto number = scanNumber(core);
  if (!number) return 0;
  std::string_view symbol = core.substr(number->length);
  size_t used = 1;
  if (symbol.empty()) {
    if (!context.runsOn(0)) return 0;
    symbol = context.at(1).core;
    used = 2;
  }
  if (const Measure* currency = findCurrency(context.readings, symbol)) {
    words += moneyWords(context.readings, *currency, *number, "");
    return used;
  }
  const Measure* unit = unitNamed(context.readings, symbol);
  if (!unit) return 0;
  words += numberWords(context.readings, *number, unit->gender) + " " +
           (takesSingular(*number) ? unit->singular : unit->plural);
  return used;
}

namespace {

bool isTimesSign(std::string_view text) {
  return text == "x" || text == "X";
}

// "3 x 1" is a score, "2 x 3 = 6" a product, "3 x 4 m" and "1920 x 1080"
// sizes.
std::string timesWord(const TokenContext& context, uint64_t first, std::string_view second,
                      long secondAt) {
  for (long k = secondAt; k <= secondAt + 2; ++k) {
    if (context.at(k).core.find('=') != std::string_view::npos) {
      return joiningWord(context.readings, "vezes");
    }
  }
  const auto number = scanNumber(second);
  const bool unitAfter =
      (number && unitNamed(context.readings, second.substr(number->length))) ||
      (context.runsOn(secondAt) && unitNamed(context.readings, context.at(secondAt + 1).core));
  if (unitAfter || first >= 100 || (number && number->whole >= 100)) {
    return joiningWord(context.readings, "por");
  }
  return joiningWord(context.readings, "placar");
}

}  // namespace

size_t readTimesSign(const TokenContext& context, std::string& words) {
  const std::string_view core = context.at(0).core;
  const Readings& readings = context.readings;
  const size_t x = core.find_first_of("xX");
  if (x != std::string_view::npos && x > 0) {
    const auto first = wholeNumber(core.substr(0, x));
    const auto second = wholeNumber(core.substr(x + 1));
    if (!first || !second) return 0;
    words = numberWords(readings, *first, Gender::kMasculine) + " " +
            timesWord(context, first->whole, core.substr(x + 1), 0) + " " +
            numberWords(readings, *second, Gender::kMasculine);
    return 1;
  }
  const auto first = wholeNumber(core);
  if (!first || !context.runsOn(0) || !isTimesSign(context.at(1).core) || !context.runsOn(1) ||
      !scanNumber(context.at(2).core)) {
    return 0;
  }
  words = numberWords(readings, *first, Gender::kMasculine) + " " +
          timesWord(context, first->whole, context.at(2).core, 2);
  return 2;
}

size_t readCounted(const TokenContext& context, std::string& words) {
  const auto number = wholeNumber(context.at(0).core);
  if (!number || !number->fraction.empty() || !context.runsOn(0)) return 0;
  // Four digits without a thousands point are a year: "em 2022 uma".
  if (number->wholeText.size() == 4) return 0;
  const std::string_view noun = context.at(1).core;
  if (!isLowerLetter(static_cast<unsigned char>(noun[0]))) return 0;
  if (nounGender(context.readings, noun) != Gender::kFeminine) return 0;
  words = numberWords(context.readings, *number, Gender::kFeminine);
  return 1;
}

}  // namespace lq::tts
