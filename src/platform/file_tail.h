#pragma once
// The last bytes of a file, read without reading the rest.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvan {

// Up to `maxBytes` from the end of the file; `length` gets the file's whole length. An empty
// text and length -1 when the file cannot be opened.
std::string ReadFileTail(const std::string& path, size_t maxBytes, int64_t& length);

}  // namespace tolvan
