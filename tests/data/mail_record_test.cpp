// The mailbox format: records read back as written, old boards' files read as they stand,
// and a damaged file reads as far as its records are whole.
#include "data/mail_record.h"

#include <gtest/gtest.h>

namespace tolvan::test {
namespace {

// Only the sender and the text vary; the other fields are fixed so that tests can compare them.
MailRecord Mail(std::string from, std::string text) {
  return {std::move(from), "Likes Modems", "Hello There",
          "12-22-2026",    "21:05:00",     std::move(text)};
}

// Compares all six fields, so a field that moved to its neighbour's place is noticed.
bool Same(const MailRecord& a, const MailRecord& b) {
  return a.from == b.from && a.fromNote == b.fromNote && a.title == b.title && a.date == b.date &&
         a.time == b.time && a.text == b.text;
}

TEST(MailRecord, RecordsReadBackAsWritten) {
  // The NUL case gives its length of 4, because a string made from the bare literal would end at
  // the first NUL. The last case ends with its own line end: the format adds one more before the
  // mark, and the parser may take off only that one.
  const MailRecord mails[] = {
      Mail("Ann Lee", "One line"),
      Mail("Bob Jones", "|3Coloured\r\n\r\nafter an empty line"),
      Mail("Cy", std::string(" \0\0x", 4) + "\r\nNUL cells of the full-screen editor"),
      Mail("Di", ""),
      Mail("Ed", "ends with a line end\r\n"),
  };
  std::string file;
  for (const MailRecord& m : mails) file += FormatMailRecord(m);
  ParsedMailbox box = ParseMailbox(file);
  EXPECT_FALSE(box.damaged);
  ASSERT_EQ(box.mails.size(), std::size(mails));
  for (size_t i = 0; i < std::size(mails); ++i) {
    EXPECT_TRUE(Same(box.mails[i], mails[i])) << i << ": " << box.mails[i].text;
    // raw keeps the stored bytes of each mail, which must equal a fresh formatting of the same
    // mail.
    EXPECT_EQ(box.raw[i], FormatMailRecord(mails[i]));
  }
  EXPECT_EQ(box.wholeBytes, file.size());
}

TEST(MailRecord, TheStoredLayout) {
  // The text has no line end of its own here, so the one before the mark comes from the format.
  EXPECT_EQ(FormatMailRecord(Mail("Ann Lee", "line 1\r\nline 2")),
            "Ann Lee\r\nLikes Modems\r\nHello There\r\n12-22-2026\r\n21:05:00\r\n"
            "line 1\r\nline 2\r\n\xa7\r\n");
}

TEST(MailRecord, NothingWrittenCanEndOrShiftARecord) {
  MailRecord odd = Mail("Ann\r\nLee", "a \xa7 in the text");
  odd.title = "Bad\xa7Title\n";
  // The second mail is the check on the first: a line end or mark left in a field of the first
  // would make Bob's mail start in the wrong place.
  ParsedMailbox box = ParseMailbox(FormatMailRecord(odd) + FormatMailRecord(Mail("Bob", "2")));
  ASSERT_EQ(box.mails.size(), 2u);
  // Line ends inside a header field are dropped without a space, while a mark byte becomes \xf8.
  EXPECT_EQ(box.mails[0].from, "AnnLee");
  EXPECT_EQ(box.mails[0].title,
            "Bad\xf8"
            "Title");
  EXPECT_EQ(box.mails[0].text, "a \xf8 in the text");
  EXPECT_EQ(box.mails[1].from, "Bob");

  // A sender empty once cleaned would start the record with an empty line, which readers
  // skip (found by fuzzing): the fields would move up by one.
  box = ParseMailbox(FormatMailRecord(Mail("\x01", "text")) + FormatMailRecord(Mail("Bob", "2")));
  ASSERT_EQ(box.mails.size(), 2u);
  EXPECT_EQ(box.mails[0].from, "[Unknown]");
  EXPECT_EQ(box.mails[0].title, "Hello There");
  EXPECT_EQ(box.mails[1].from, "Bob");
}

TEST(MailRecord, OldFilesAndDamage) {
  const std::string whole = FormatMailRecord(Mail("Ann", "first"));
  struct Case {
    const char* what;
    std::string bytes;
    size_t mails;
    bool damaged;
  };
  // Taking off 2 bytes removes just the line end after the mark, and the mail still counts as
  // whole. Taking off 6 removes the mark, the line ends around it and the last letter of the text,
  // so that mail is damaged.
  const Case cases[] = {
      {"empty file", "", 0, false},
      {"blank lines between and after records", "\r\n" + whole + "\r\n\r\n" + whole + "\r\n", 2,
       false},
      {"lines ended by LF alone", "Ann\nN/A\nHi\n01-02-2026\n10:00:00\nfirst\n\xa7\n", 1, false},
      {"terminator at the very end", whole.substr(0, whole.size() - 2), 1, false},
      {"cut inside the text", whole + whole.substr(0, whole.size() - 6), 1, true},
      {"cut inside the header", whole + "Bob\r\nnote\r\nTitle", 1, true},
      {"no terminator at all", "Ann\r\nN/A\r\nHi\r\n01-02-2026\r\n10:00:00\r\ntext\r\n", 0, true},
  };
  for (const Case& c : cases) {
    ParsedMailbox box = ParseMailbox(c.bytes);
    EXPECT_EQ(box.mails.size(), c.mails) << c.what;
    EXPECT_EQ(box.damaged, c.damaged) << c.what;
    if (c.damaged) {
      // On damage wholeBytes stops before the end of the file, which tells a caller that bytes are
      // left over.
      EXPECT_LT(box.wholeBytes, c.bytes.size()) << c.what;
    }
    // The text comes back without the line end before the mark, whether that was CRLF or LF alone.
    for (const MailRecord& m : box.mails) EXPECT_EQ(m.text, "first") << c.what;
  }
}

}  // namespace
}  // namespace tolvan::test
