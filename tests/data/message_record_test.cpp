/*
 * Tests the stored form of messages and mail: header lines, then text up to a mark byte. Two
 * readers walk the same bytes, one returning records one by one and one returning their spans, and
 * the tests hold them to the same count and the same verdict on damage. Further tests cover what
 * keeps typed text from ending a record, the purge of the first record, and finding the last date
 * or number from a piece of the file's end. The last test feeds randomly broken files to all of
 * the readers.
 */
#include "data/message_record.h"

#include <gtest/gtest.h>

#include <random>

namespace tolvan {
namespace {

const std::string kEnd = "\xa7\r\n";

// Writes the bytes by hand, not through FormatMessageRecord, so the parser is tested on its own.
// The number line is used as given, and the text must bring its own line end.
std::string Record(const std::string& number, const std::string& title, const std::string& text) {
  return number + "\r\nAnn\r\nEveryone\r\nnote\r\n" + title + "\r\n01-02-2026\r\n10:11:12\r\n" +
         text + kEnd;
}

TEST(MessageRecord, FormatsTheStoredForm) {
  MessageRecord header{"", "Ann", "Everyone", "note", "Hi", "01-02-2026", "10:11:12", ""};
  // The number is written with a space on both sides, " 12 ", and the text gets a line end before
  // the mark because it had none.
  EXPECT_EQ(FormatMessageRecord(12, header, "line one\r\nline two"),
            " 12 \r\nAnn\r\nEveryone\r\nnote\r\nHi\r\n01-02-2026\r\n10:11:12\r\n"
            "line one\r\nline two\r\n" +
                kEnd);
}

struct ParseCase {
  const char* name;
  std::string data;
  std::vector<std::string> titles;  // of the sound records, in order
  bool damaged;
};

TEST(MessageRecord, ReadsRecordsAndStopsCleanlyAtDamage) {
  // Record " 1 " with title A and text x is 57 bytes. The first 50 end inside the line end of the
  // time, so there is no record yet; the first 55 end with the mark itself, which is enough. The
  // mark also counts in the middle of a line, and the rest of that line, "junk", is skipped.
  const ParseCase cases[] = {
      {"empty file", "", {}, false},
      {"two records", Record(" 1 ", "A", "x\r\n") + Record(" 2 ", "B", "y\r\n"), {"A", "B"}, false},
      {"empty lines between records",
       "\r\n" + Record(" 1 ", "A", "x\r\n") + "\r\n\r\n" + Record(" 2 ", "B", "y\r\n") + "\r\n",
       {"A", "B"},
       false},
      {"no terminator", Record(" 1 ", "A", "x\r\n").substr(0, 50), {}, true},
      {"terminator without line end", Record(" 1 ", "A", "x\r\n").substr(0, 55), {"A"}, false},
      {"text cut short",
       Record(" 1 ", "A", "x\r\n") + " 2 \r\nBob\r\nAll\r\nn\r\nT\r\nd\r\nt\r\nhalf",
       {"A"},
       true},
      {"header cut short", Record(" 1 ", "A", "x\r\n") + " 2 \r\nBob\r\n", {"A"}, true},
      {"text after the terminator stays on its line",
       " 1 \r\nAnn\r\nAll\r\nn\r\nA\r\nd\r\nt\r\nx\xa7junk\r\n" + Record(" 2 ", "B", ""),
       {"A", "B"},
       false},
      {"bare LF lines", " 1 \nAnn\nAll\nn\nA\nd\nt\nx\n\xa7\n", {"A"}, false},
  };
  for (const ParseCase& c : cases) {
    // Stays without a value unless IndexRecords meets damage, so an undamaged end and a damaged
    // one can be told apart.
    std::optional<size_t> damagedAt;
    auto spans = IndexRecords(c.data, &damagedAt);
    std::vector<std::string> titles;
    size_t pos = 0;
    MessageRecord record;
    // pos carries over from call to call; each record read moves it to where the next search
    // starts.
    while (ParseMessageRecord(c.data, pos, record) == ParseResult::Ok)
      titles.push_back(record.title);
    EXPECT_EQ(titles, c.titles) << c.name;
    EXPECT_EQ(spans.size(), c.titles.size()) << c.name;
    EXPECT_EQ(damagedAt.has_value(), c.damaged) << c.name;
  }
}

TEST(MessageRecord, TextKeepsEverythingUpToTheTerminator) {
  // The length of 8 is given because the text holds a NUL, which would otherwise end the literal
  // early.
  std::string data = Record(" 1 ", "A", std::string("a|2b\0c\r\n", 8));
  size_t pos = 0;
  MessageRecord record;
  ASSERT_EQ(ParseMessageRecord(data, pos, record), ParseResult::Ok);
  EXPECT_EQ(record.numberLine, " 1 ");
  // Nothing is taken off here: the line end before the mark belongs to the text.
  EXPECT_EQ(record.text, std::string("a|2b\0c\r\n", 8));
  EXPECT_EQ(pos, data.size());
  EXPECT_EQ(ParseMessageRecord(data, pos, record), ParseResult::End);
}

TEST(MessageRecord, TypedRecordMarksCannotEndAStoredText) {
  // Left alone, the mark would close the message early and the lines after it would read as the
  // start of a message number 2.
  std::string typed = "before\xa7\r\n 2 \r\nForged";
  std::string text = KeepRecordEndOut(typed);
  EXPECT_EQ(text.find('\xa7'), std::string::npos);
  std::string data = FormatMessageRecord(1, {"", "Ann", "All", "", "T", "d", "t", ""}, text);
  auto spans = IndexRecords(data);
  ASSERT_EQ(spans.size(), 1u);
  size_t pos = 0;
  MessageRecord record;
  ParseMessageRecord(data, pos, record);
  // The text comes back with the one line end that the format put before the mark, and it is still
  // a single record.
  EXPECT_EQ(record.text, text + "\r\n");
}

TEST(MessageRecord, MailRecordsShareTheFormWithFiveHeaderLines) {
  std::string mail = FormatTextRecord({"Ann", "note", "Hi", "01-02-2026", "10:11:12"}, "text") +
                     FormatTextRecord({"Bob", "", "Re", "01-03-2026", "11:00:00"}, "more");
  // The first mail takes 46 bytes with its mark line, so the 49 compared here also show that Bob
  // starts right after it.
  EXPECT_EQ(mail.substr(0, 49),
            "Ann\r\nnote\r\nHi\r\n01-02-2026\r\n10:11:12\r\ntext\r\n\xa7\r\nBob");
  size_t pos = 0;
  TextRecord record;
  ASSERT_EQ(ParseTextRecord(mail, pos, kMailHeaderLines, record), ParseResult::Ok);
  EXPECT_EQ(record.header[2], "Hi");
  EXPECT_EQ(record.text, "text\r\n");
  ASSERT_EQ(ParseTextRecord(mail, pos, kMailHeaderLines, record), ParseResult::Ok);
  EXPECT_EQ(record.header[0], "Bob");
  EXPECT_EQ(ParseTextRecord(mail, pos, kMailHeaderLines, record), ParseResult::End);
}

TEST(MessageRecord, HeaderFieldsKeepNoMarksOrControlBytes) {
  // The literal is split because C is a hex digit and would be read as part of \x02. The mark
  // turns into \xf8, and the two control bytes are dropped.
  EXPECT_EQ(CleanHeaderField("A\xa7 B\x0c\x02"
                             "C"),
            "A\xf8 BC");
}

TEST(MessageRecord, WithoutFirstRecordRenumbersByPosition) {
  // Equal numbers, as two nodes of the old system could store them, come out 1, 2.
  std::string data = Record(" 1 ", "A", "x\r\n") + "\r\n" + Record(" 2 ", "B", "y\r\n") +
                     Record(" 2 ", "C", "z\r\n") + " 4 \r\ncut";
  std::string purged = WithoutFirstRecord(data, IndexRecords(data));
  // B and C were both 2 and are now 1 and 2. The empty line and the cut record at the end are not
  // carried over.
  EXPECT_EQ(purged, Record(" 1 ", "B", "y\r\n") + Record(" 2 ", "C", "z\r\n"));
}

TEST(MessageRecord, LastRecordDateFromTheTail) {
  std::string two = Record(" 1 ", "A", "x\r\n") + Record(" 2 ", "B", "y\r\n");
  std::string last = two;
  // rfind picks the date of the second record, so the two dates differ and a wrong record would be
  // noticed.
  last.replace(last.rfind("01-02-2026"), 10, "03-04-2027");
  EXPECT_EQ(LastRecordDate(last, true), "03-04-2027");
  // The flag says whether the bytes start at the beginning of the file. Here they start inside the
  // first record, and its mark shows where the last one begins.
  EXPECT_EQ(LastRecordDate(last.substr(20), false), "03-04-2027");
  EXPECT_EQ(LastRecordDate(Record(" 1 ", "A", "x\r\n"), true), "01-02-2026");
  // Too little of the file to see where the last record starts: unknown, not a guess.
  EXPECT_EQ(LastRecordDate(Record(" 1 ", "A", "x\r\n").substr(30), false), "");
  EXPECT_EQ(LastRecordDate("", true), "");
  // A damaged tail is no record: the last sound one counts.
  EXPECT_EQ(LastRecordDate(two + " 3 \r\ncut", true), "01-02-2026");
}

TEST(MessageRecord, LastRecordNumberFromTheTail) {
  std::string two = Record(" 1 ", "A", "x\r\n") + Record(" 2 ", "B", "y\r\n");
  EXPECT_EQ(LastRecordNumber(two, true), 2);
  EXPECT_EQ(LastRecordNumber(two.substr(20), false), 2);
  // No mark comes before this record, so its first line cannot be told from any other, and the
  // result has no value.
  EXPECT_EQ(LastRecordNumber(Record(" 1 ", "A", "x\r\n").substr(30), false), std::nullopt);
  EXPECT_EQ(LastRecordNumber("", true), std::nullopt);
  // The record is whole, but its number line is not a number. That also gives no value and not 0.
  EXPECT_EQ(LastRecordNumber(Record("one", "A", "x\r\n"), true), std::nullopt);
}

// Damaged files of every shape: the parsers stay inside the bytes and agree with each other.
TEST(MessageRecord, MangledFilesNeverMisleadTheParsers) {
  std::string sound;
  for (int n = 1; n <= 5; ++n) sound += Record(" " + std::to_string(n) + " ", "T", "text\r\n");
  // The fixed seed gives the same files on every run, so a failure can be repeated.
  std::mt19937 random(1);
  const char pieces[] = {'\r', '\n', '\xa7', ' ', 'x', '\0'};
  for (int round = 0; round < 2000; ++round) {
    // The five records take 300 bytes, so the length kept is anywhere from 0 to 300, both
    // included.
    std::string data = sound.substr(0, random() % (sound.size() + 1));
    // Overwrites up to three bytes with bytes that matter to the format. The check for empty data
    // also prevents a remainder by zero.
    for (int cuts = random() % 4; cuts > 0 && !data.empty(); --cuts)
      data[random() % data.size()] = pieces[random() % sizeof pieces];
    std::optional<size_t> damagedAt;
    auto spans = IndexRecords(data, &damagedAt);
    size_t pos = 0, count = 0;
    MessageRecord record;
    ParseResult result;
    while ((result = ParseMessageRecord(data, pos, record)) == ParseResult::Ok) {
      ASSERT_LE(pos, data.size());
      ++count;
    }
    EXPECT_EQ(count, spans.size());
    // The loop leaves the result that ended it, End or Damaged, and IndexRecords must have judged
    // the same way.
    EXPECT_EQ(result == ParseResult::Damaged, damagedAt.has_value());
    for (const RecordSpan& span : spans) ASSERT_LE(span.end, data.size());
    // Dropping the first record has to leave one fewer that can still be read; with no records the
    // result stays empty.
    EXPECT_EQ(IndexRecords(WithoutFirstRecord(data, spans)).size(),
              spans.empty() ? 0 : spans.size() - 1);
    // No result is compared here. The calls only have to return on broken bytes, given both as a
    // whole file and as a tail.
    LastRecordDate(data, true);
    LastRecordDate(data.substr(data.size() / 2), false);
  }
}

}  // namespace
}  // namespace tolvan
