// The number forms of the data files: a sign place (blank or '-'), the digits and, on a data
// line, one trailing blank. Counters are single precision: seven significant digits, in
// exponent form from 10,000,000 on. Formatting and parsing use to_chars/from_chars so that
// the locale the console sets never changes the decimal point.
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/number_forms.h"

namespace tolvan {
namespace {

constexpr int kSignificantDigits = 7;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the number at the start of `s` (digits, point, exponent), 0 when there is none.
size_t NumberLength(std::string_view s, bool& negativeExponent) {
  size_t i = 0, digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  size_t e = i;
  if (e < s.size() && (s[e] == 'E' || s[e] == 'e' || s[e] == 'D' || s[e] == 'd')) {
    ++e;
    bool minus = e < s.size() && s[e] == '-';
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    if (e < s.size() && IsDigit(s[e])) {
      while (e < s.size() && IsDigit(s[e])) ++e;
      negativeExponent = minus;
      i = e;
    }
  }
  return i;
}

// The decimal digits (trailing zeros dropped) and the decimal exponent of a float value,
// rounded to seven significant digits: 12345678 gives "1234568" and 7.
void Digits(float value, std::string& digits, int& exponent) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value),
                           std::chars_format::scientific, kSignificantDigits - 1);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  size_t e = s.find('e');
  digits.clear();
  for (char c : s.substr(0, e)) {
    if (IsDigit(c)) digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string_view exp = s.substr(e + 1);
  if (!exp.empty() && exp[0] == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
}

std::string ExponentForm(const std::string& digits, int exponent) {
  std::string out(1, digits[0]);
  if (digits.size() > 1) out += "." + digits.substr(1);
  int magnitude = std::abs(exponent);
  out += exponent < 0 ? "E-" : "E+";
  if (magnitude < 10) out += '0';
  return out + std::to_string(magnitude);
}

// Fixed form; a value below 1 has no zero before the point (" .5"), as BASIC prints it.
std::string FixedForm(const std::string& digits, int exponent) {
  if (exponent < 0) return "." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  size_t whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) return digits + std::string(whole - digits.size(), '0');
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

}  // namespace

std::string NumberText(int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string NumberField(int64_t value) {
  return NumberText(value) + " ";
}

std::string SingleText(double value) {
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) throw std::overflow_error("Overflow");
  float f = static_cast<float>(value);
  if (f == 0.0f) return " 0";
  std::string digits;
  int exponent = 0;
  Digits(std::fabs(f), digits, exponent);
  bool exponentForm = exponent >= kSignificantDigits || exponent < -kSignificantDigits;
  std::string body = exponentForm ? ExponentForm(digits, exponent) : FixedForm(digits, exponent);
  return (f < 0 ? "-" : " ") + body;
}

std::string SingleField(double value) {
  return SingleText(value) + " ";
}

double ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool negativeExponent = false;
  size_t length = NumberLength(text.substr(i), negativeExponent);
  if (length == 0) return 0;
  std::string number(text.substr(i, length));
  for (char& c : number) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  double value = 0;
  auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    if (!negativeExponent) throw std::overflow_error("Overflow");
    value = 0;
  }
  return negative ? -value : value;
}

// Rounds half to even, as BASIC's CINT does (2.5 gives 2, 3.5 gives 4); a result outside
// the 16-bit range is an overflow.
int ParseWholeNumber(std::string_view text) {
  double value = ParseNumber(text);
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

int RoundTo16(double value) {
  if (!(value > -32769.0 && value < 32768.0)) throw std::overflow_error("Overflow");
  double low = std::floor(value);
  double diff = value - low;
  double rounded = low;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(low, 2.0) != 0.0)) rounded = low + 1;
  if (rounded < -32768.0 || rounded > 32767.0) throw std::overflow_error("Overflow");
  return static_cast<int>(rounded);
}

}  // namespace tolvan
