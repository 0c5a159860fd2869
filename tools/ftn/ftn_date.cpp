/*
 * Converts between the board's date and time texts and the date line of an FTN message.
 * FormatFtnDate replaces unreadable date parts with defaults and so always yields a date, while
 * ParseFtnDate refuses with nullopt what it cannot read. Both rely on Digits, whose fallback value
 * makes that difference. "03-09-2024" and "14:05:06" become "09 Mar 24  14:05:06", and parsing
 * that gives the same two texts back.
 */
#include "ftn/ftn_date.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

namespace ftn {

namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int Digits(std::string_view s, int fallback = -1) {
  // Signs and blanks count as errors too, so a result of -1 can only be the default fallback,
  // never a number read.
  if (s.empty() || s.size() > 4) return fallback;
  int v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return fallback;
    v = v * 10 + (c - '0');
  }
  return v;
}

int MonthOf(std::string_view name) {
  for (size_t i = 0; i < kMonths.size(); ++i) {
    std::string_view m = kMonths[i];
    // The table's names start with a capital, so only their first letter needs lowering; "MAR" and
    // "mar" both give 3. No match gives 0.
    if (name.size() == 3 && std::tolower(static_cast<unsigned char>(name[0])) == std::tolower(m[0]) &&
        std::tolower(static_cast<unsigned char>(name[1])) == m[1] &&
        std::tolower(static_cast<unsigned char>(name[2])) == m[2])
      return static_cast<int>(i) + 1;
  }
  return 0;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

void FormatFtnDate(std::string_view date, std::string_view time, std::string& out) {
  // Reads month, day and year at fixed places of MM-DD-YYYY; a date under 10 characters becomes 1
  // January 2000.
  int month = date.size() >= 10 ? Digits(date.substr(0, 2), 1) : 1;
  int day = date.size() >= 10 ? Digits(date.substr(3, 2), 1) : 1;
  int year = date.size() >= 10 ? Digits(date.substr(6, 4), 2000) : 2000;
  // Keeps the index into kMonths within the table.
  if (month < 1 || month > 12) month = 1;
  auto two = [](std::string& out, int v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
  };
  // `time` must not point into `out`, which is emptied here before the time is copied.
  out.clear();
  two(out, day % 100);
  out.append(" ").append(kMonths[month - 1]).append(" ");
  two(out, year % 100);
  out.append("  ");
  // The time up to its first NUL, at most 8 characters.
  time = time.substr(0, std::min(time.find('\0'), size_t{8}));
  out.append(time);
}

std::string FormatFtnDate(std::string_view date, std::string_view time) {
  std::string out;
  FormatFtnDate(date, time, out);
  return out;
}

std::optional<BoardDateTime> ParseFtnDate(std::string_view text) {
  std::vector<std::string> w = Words(text);
  // The older form starts with the day of the week and has no seconds.
  if (w.size() == 5 && !w[0].empty() && std::isalpha(static_cast<unsigned char>(w[0][0])))
    w.erase(w.begin());
  if (w.size() != 4) return std::nullopt;
  int day = Digits(w[0]);
  int month = MonthOf(w[1]);
  int year = Digits(w[2]);
  // The year is limited to three digits, so "2024" in full is refused.
  if (day < 1 || day > 31 || month == 0 || year < 0 || w[2].size() > 3) return std::nullopt;
  // Three digits count the years since 1900, so "124" is 2024. Shorter years turn at 80: "79" is
  // 2079 and "80" is 1980.
  year = w[2].size() == 3 ? 1900 + year : (year < 80 ? 2000 + year : 1900 + year);
  std::string_view clock = w[3];
  // Hour and minute start out invalid, so a clock of any other shape fails the range check below.
  // The seconds start at 0, which is what the form without them gets.
  int hour = -1, minute = -1, second = 0;
  if (clock.size() == 8 && clock[2] == ':' && clock[5] == ':') {
    hour = Digits(clock.substr(0, 2));
    minute = Digits(clock.substr(3, 2));
    second = Digits(clock.substr(6, 2));
  } else if (clock.size() == 5 && clock[2] == ':') {
    hour = Digits(clock.substr(0, 2));
    minute = Digits(clock.substr(3, 2));
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  char date[32], time[32];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", month, day, year);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", hour, minute, second);
  return BoardDateTime{date, time};
}

}  // namespace ftn
