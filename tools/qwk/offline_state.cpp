/*
 * Turns the text of one caller's state file into an OfflineState and back, without touching the
 * disk. Reading is lenient: a line with an unknown first word, a wrong word count or a bad base
 * number is passed over and the rest still counts. Writing drops the oldest posted replies beyond
 * the limit.
 */
#include "qwk/offline_state.h"

#include <charconv>
#include <sstream>

namespace tolvan::qwk {

namespace {

// Splitting at white space also removes the CR that ends each line.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The whole word must be a number: "12x", "-3" and a value too large for int all give nothing.
std::optional<int> Whole(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

void ApplyLine(OfflineState& state, const std::vector<std::string>& w) {
  if (w.empty()) return;
  // CHOSEN with no numbers gives an empty set, so no base goes in, unlike a missing line, which
  // lets every base in.
  if (w[0] == "CHOSEN") {
    std::set<int> chosen;
    for (size_t i = 1; i < w.size(); ++i)
      if (auto n = Whole(w[i])) chosen.insert(*n);
    state.chosen = chosen;
  } else if (w[0] == "BASE" && w.size() == 4) {
    auto base = Whole(w[1]);
    auto number = Whole(w[2]);
    if (base && number) state.marks[*base] = BaseMark{*number, w[3]};
  } else if (w[0] == "MAIL" && w.size() == 2) {
    state.mailSent.insert(w[1]);
  } else if (w[0] == "POSTED" && w.size() == 2) {
    state.posted.push_back(w[1]);
  } else if (w[0] == "OWN" && w.size() == 2) {
    state.own.insert(w[1]);
  }
}

}  // namespace

OfflineState ParseOfflineState(std::string_view bytes) {
  OfflineState state;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    ApplyLine(state, Words(bytes.substr(pos, end - pos)));
    pos = end + 1;
  }
  return state;
}

std::string FormatOfflineState(const OfflineState& state) {
  std::string out;
  if (state.chosen) {
    out += "CHOSEN";
    for (int n : *state.chosen) out += " " + std::to_string(n);
    out += "\r\n";
  }
  for (const auto& [base, mark] : state.marks)
    out += "BASE " + std::to_string(base) + " " + std::to_string(mark.number) + " " +
           mark.fingerprint + "\r\n";
  for (const std::string& mail : state.mailSent) out += "MAIL " + mail + "\r\n";
  // With 2003 replies noted the first 3 are skipped, which are the oldest.
  size_t skip = state.posted.size() > kPostedKept ? state.posted.size() - kPostedKept : 0;
  for (size_t i = skip; i < state.posted.size(); ++i) out += "POSTED " + state.posted[i] + "\r\n";
  for (const std::string& own : state.own) out += "OWN " + own + "\r\n";
  return out;
}

bool BaseChosen(const OfflineState& state, int number) {
  return !state.chosen || state.chosen->count(number) > 0;
}

}  // namespace tolvan::qwk
