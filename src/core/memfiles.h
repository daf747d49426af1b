// Files held in memory: a folder can be declared a memory folder, and every file below it is then
// opened, read, written and sized from memory instead of the disk. Readers take their bytes
// through OPENFILE, so a fuzz target or a test can run them on bytes without touching the disk.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vm::mem {

// True where memory files are supported (streams with custom functions: glibc); elsewhere the
// calls below do nothing and every path is a disk path.
bool SUPPORTED();

// Declares the folder a memory folder (files below it no longer touch the disk) and empties it.
void MOUNT(std::string_view folder);
// Sets the bytes of a file in a memory folder (false when the path is in none); an open stream
// on the file must be closed first.
bool PUT(std::string_view path, std::string_view bytes);
// Removes a file of a memory folder.
void ERASE(std::string_view path);
// Gives the bytes of `from` the name `to` (false when either path is in no memory folder or `from`
// does not exist). RENAME takes the name from `from`, replacing a file `to`; LINK adds it as a
// second name of the same bytes, as a hard link does: a write to either shows under both, and a
// file renamed over one leaves the other as it was.
bool RENAME(std::string_view from, std::string_view to);
bool LINK(std::string_view from, std::string_view to);
// The bytes of a memory file, nullptr when there is none.
const std::string* GET(std::string_view path);
// The names of the memory files directly in a folder, in name order.
std::vector<std::string> NAMES(std::string_view folder);

// Makes reads and writes of the memory file at `offset` and beyond fail (as a disk error would),
// from its next open on; RESETALL ends it.
void FAILAT(std::string_view path, std::size_t offset);

// Whether the path lies in a memory folder.
bool INMEMORY(std::string_view path);
// For a path in a memory folder: a stream on the file with fopen's mode ("r" fails on a file that
// does not exist, "w" empties or creates it, "a" appends).
std::FILE* OPEN(std::string_view path, const char* mode);

}  // namespace vm::mem
