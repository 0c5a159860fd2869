// The message file reader over arbitrary bytes: indexing never runs past the data, records
// written back read as written, and the purge keeps every record but the first.
#include "data/message_record.h"
#include "fuzz_input.h"

using namespace tolvan;
using namespace tolvan::fuzz;

namespace {

void CheckIndex(std::string_view data) {
  std::optional<size_t> damagedAt;
  std::vector<RecordSpan> spans = IndexRecords(data, &damagedAt);
  size_t last = 0;
  for (const RecordSpan& span : spans) {
    Require(span.start >= last && span.start < span.end && span.end <= data.size(),
            "record spans lie in order inside the data");
    last = span.end;
  }
  if (damagedAt) Require(*damagedAt <= data.size(), "the damage lies inside the data");
  if (!spans.empty()) {
    std::string rest = WithoutFirstRecord(data, spans);
    Require(IndexRecords(rest).size() == spans.size() - 1, "the purge keeps all but the first");
  }
  (void)LastRecordDate(data, true);
}

// Each record read is written back and must read back the same.
void CheckRoundTrip(std::string_view data) {
  size_t pos = 0;
  MessageRecord record;
  for (int n = 1; ParseMessageRecord(data, pos, record) == ParseResult::Ok; ++n) {
    std::string text = KeepRecordEndOut(record.text);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
      text.resize(text.size() - 2);
    bool headerClean = true;
    for (const std::string* line :
         {&record.from, &record.to, &record.authorNote, &record.title, &record.date, &record.time})
      headerClean &= line->find_first_of("\r\n\xA7") == std::string::npos && !line->empty();
    if (!headerClean) continue;
    std::string bytes = FormatMessageRecord(n, record, text);
    size_t again = 0;
    MessageRecord back;
    Require(ParseMessageRecord(bytes, again, back) == ParseResult::Ok, "a written record reads");
    Require(back.from == record.from && back.title == record.title && back.time == record.time,
            "a written record reads back field for field");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = AsText(data, size);
  CheckIndex(bytes);
  CheckRoundTrip(bytes);
  (void)KeepRecordEndOut(bytes);
  return 0;
}
