/*
 * Checks how numbers are written to text fields and read back. The Field forms end in a blank and
 * the Text forms do not; both keep a leading column for the sign, blank when there is no minus.
 * The parsers take the number at the start of the text and give 0 when there is none. Out of
 * range, ParseWholeNumber stops at the int limits, while SingleField, ParseNumber and RoundTo16
 * throw std::overflow_error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "os/files.h"

namespace tolvan {
namespace {

// Counts and levels read from a damaged file stay in the int range (found by fuzzing the
// user list: a number of 1E+101 was cast straight to int).
TEST(NumberForms, WholeNumbersFromDamagedFiles) {
  // D marks an exponent just as E does, and a fraction is cut off, not rounded: 2.9 gives 2.
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {" 12 ", 12},           {"-3", -3},          {"1D101", 2147483647},
      {"-1E+30", -2147483648}, {"2.9", 2},         {"junk", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWholeNumber(c.text), c.value) << c.text;
}

TEST(NumberForms, WholeNumbers) {
  EXPECT_EQ(NumberField(12), " 12 ");
  EXPECT_EQ(NumberField(0), " 0 ");
  EXPECT_EQ(NumberField(-3), "-3 ");
  EXPECT_EQ(NumberText(12), " 12");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(NumberText(4000000000), " 4000000000");
}

// Each field is written as shown and reads back to a value that writes the same field.
TEST(NumberForms, SingleFieldsAndTheirRoundTrip) {
  // Seven significant digits are kept, so 12345678 is written as 1.234568E+07 and reads back as
  // 12345680. From there on, the field no longer changes.
  struct Case {
    double value;
    const char* field;
    double readBack;
  } cases[] = {
      {0, " 0 ", 0},
      {-0.0, " 0 ", 0},
      {12, " 12 ", 12},
      {-12, "-12 ", -12},
      {9999999, " 9999999 ", 9999999},
      {1.5, " 1.5 ", 1.5},
      {0.5, " .5 ", 0.5},
      {10000000, " 1E+07 ", 10000000},
      {12345678, " 1.234568E+07 ", 12345680},
      {-12345678, "-1.234568E+07 ", -12345680},
      {16777217, " 1.677722E+07 ", 16777220},
      {9999999.5, " 1E+07 ", 10000000},
      {123456789012.0, " 1.234568E+11 ", 123456800000.0},
      {1e30, " 1E+30 ", 1e30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SingleField(c.value), c.field) << c.value;
    double back = ParseNumber(c.field);
    EXPECT_DOUBLE_EQ(back, c.readBack) << c.field;
    EXPECT_EQ(SingleField(back), c.field);
  }
  EXPECT_EQ(SingleText(12345678), " 1.234568E+07");
}

TEST(NumberForms, SingleFieldOutOfRangeIsOverflow) {
  // The largest finite single is about 3.4E+38.
  EXPECT_THROW(SingleField(1e39), std::overflow_error);
  EXPECT_THROW(SingleField(std::numeric_limits<double>::infinity()), std::overflow_error);
  EXPECT_THROW(SingleField(std::nan("")), std::overflow_error);
}

TEST(NumberForms, ParseNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {" 12 ", 12},    {"-3 ", -3},    {"   60", 60},
      {"\t7", 7},      {"+7", 7},      {"1.234568E+07", 12345680},
      {"1.5e3", 1500}, {"1D+02", 100}, {"2E-02", 0.02},
      {".5", 0.5},     {"12abc", 12},  {"1E", 1},
      {"1E+", 1},      {"1E-400", 0},  {"abc", 0},
      {"", 0},         {" - 5", 0},    {".", 0},
      {"inf", 0},      {"0x10", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.value) << c.text;
  EXPECT_THROW(ParseNumber("1E+400"), std::overflow_error);
}

TEST(NumberForms, RoundTo16RoundsHalfToEvenAndOverflows) {
  struct Case {
    double value;
    int rounded;
  } cases[] = {
      {60, 60},   {2.4, 2},  {2.5, 2},       {2.6, 3},         {3.5, 4},         {-2.5, -2},
      {-3.5, -4}, {-0.4, 0}, {32767, 32767}, {32767.4, 32767}, {-32768, -32768}, {-32768.5, -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundTo16(c.value), c.rounded) << c.value;
  // The limit applies after rounding: 32767.4 still fits, but 32767.5 goes to the even 32768 and
  // overflows. At the other end -32768.5 goes to -32768, and -32768.6 does not fit.
  for (double bad : {32767.5, 40000.0, -32768.6, -32769.0, 1e300, std::nan("")}) {
    EXPECT_THROW(RoundTo16(bad), std::overflow_error) << bad;
  }
}

}  // namespace
}  // namespace tolvan
