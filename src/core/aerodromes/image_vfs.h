// An SQLite file system that opens a database image compiled into the program without copying
// it: every file opened through it reads the image, and what a connection writes to its file
// stays in pages of that file alone, gone when it closes (as with a private in-memory copy,
// ANALYZE and BEGIN IMMEDIATE still work on it). Journals are kept in memory.
#pragma once

#include <cstddef>

namespace rpl::detail {

// Registers the file system serving `image` (once per process; later calls keep the first
// image) and yields its name, for "ATTACH 'file:NAME?vfs=NAME'" on a connection that takes URI
// file names.
const char* ImageVfs(const unsigned char* image, std::size_t size);

}  // namespace rpl::detail
