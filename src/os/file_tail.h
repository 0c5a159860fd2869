#pragma once
// The first, the last or some middle bytes of a file, read without reading the rest.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tolvan {

// Up to `maxBytes` from the end of the file; `length` gets the file's whole length. An empty
// text and length -1 when the file cannot be opened.
std::string ReadFileTail(const std::string& path, size_t maxBytes, int64_t& length);

// Up to `maxBytes` from the start of the file in one read; `whole` tells whether that was all
// of it. Nothing (and `whole` false) when the file cannot be opened.
std::optional<std::string> ReadFileStart(const std::string& path, size_t maxBytes, bool& whole);

// Up to `maxBytes` from byte `offset` on, in one read; empty when the file cannot be read or
// ends before `offset`.
std::string ReadFileFrom(const std::string& path, int64_t offset, size_t maxBytes);

}  // namespace tolvan
