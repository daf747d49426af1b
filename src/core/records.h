// Sorting and binary search of fixed-length byte records, compared byte by byte as unsigned.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vm {

// Sorts n records of len bytes at base in place, ascending by unsigned byte comparison of the
// whole record. Equal records are byte-identical, so the order among them cannot be seen.
void SORTRECORDS(void* base, std::int64_t n, std::size_t len);

// Binary search of key (len bytes) among n records sorted by SORTRECORDS: the 1-based position
// of an equal record (the first of several equal ones), or 0 when there is none.
std::int64_t FINDRECORD(const void* key, const void* base, std::int64_t n, std::size_t len);

// The order SORTRECORDS would give, without moving anything: the 0-based positions of the n
// records in ascending byte order, equal records in their original order (stable). Index
// builders use it to sort one array and carry the record numbers along.
std::vector<std::uint32_t> SORTORDER(const void* base, std::int64_t n, std::size_t len);

// Puts records into the order given by SORTORDER (order[k] is the position whose record goes
// to position k). The order vector is consumed.
void APPLYORDER(void* base, std::size_t len, std::vector<std::uint32_t>& order);

// Compact binary keys: writes v big-endian in `bytes` bytes, so that byte-wise comparison of
// such keys orders them as numbers. PUTKEYINT flips the sign bit so negatives sort first.
void PUTKEYUINT(unsigned char* dst, std::uint64_t v, int bytes);
void PUTKEYINT(unsigned char* dst, std::int64_t v, int bytes);

}  // namespace vm
