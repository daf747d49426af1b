// Key indexes: sorted identifier keys that turn a route, trip, stop or service id into a record number.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/runtime.h"

namespace vm {

// The stop index holds more entries than the stop table; it never needs them.
inline constexpr std::int64_t MAXSTOPKEY = BUILD32 ? 80000 : 200000;

// A sorted key array: entries of W bytes (the identifier blank-padded to W - 6, then six blanks),
// contiguous so that FINDRECORD can search it. Storage follows the table: only the entries of
// the last build are held; every entry past them reads as blanks.
template <std::size_t W, std::int64_t CAP>
class KeyArray {
 public:
  static constexpr std::size_t width = W;
  explicit KeyArray(const char* name) : name_(name) {}
  static constexpr std::int64_t capacity() { return CAP; }
  std::string_view operator()(std::int64_t k) const {
    if (k < 1 || k > CAP)
      RUNERROR("Index " + std::to_string(k) + " is outside key array " + name_);
    if (k > held()) return blanks();
    return {buf_.data() + static_cast<std::size_t>(k - 1) * W, W};
  }
  std::string_view operator[](std::int64_t k) const { return (*this)(k); }
  const char* data() const { return buf_.data(); }
  std::int64_t held() const { return static_cast<std::int64_t>(buf_.size() / W); }
  std::vector<char>& bytes() { return buf_; }  // for the builders
  void reset() { std::vector<char>().swap(buf_); }

 private:
  static std::string_view blanks() {
    static const std::string b(W, ' ');
    return b;
  }
  const char* name_;
  std::vector<char> buf_;
};

extern KeyArray<106, MAXROUTES> ROUTEKEY;
extern Table<RECNO, MAXROUTES> ROUTELOC;
extern RECNO NROUTEKEY;
extern KeyArray<106, MAXTRIPS> TRIPKEY;
extern Table<RECNO, MAXTRIPS> TRIPLOC;
extern RECNO NTRIPKEY;
extern KeyArray<86, MAXSTOPKEY> STOPKEY;
extern Table<RECNO, MAXSTOPKEY> STOPLOC;
extern RECNO NSTOPKEY;
extern KeyArray<56, MAXSERVICE> SERVICEKEY;
extern Table<std::int32_t, MAXSERVICE> SERVICELOC;
extern RECNO NSERVICEKEY;

// Search keys of the key widths.
extern Text<106> TEMPROUTE, TEMPTRIP;
extern Text<86> TEMPSTOP;
extern Text<56> TEMPSERVICE;

// Rebuild an index from its table (deleted records included). Route, trip and stop builds add
// "*** Error duplicate ..." to the error list for each identifier held by an earlier record too.
void INDEXROUTE();
void INDEXTRIP();
void INDEXSTOP();
// Appends the new service ids of the calendar records, then of the calendar dates, to SERVICE
// (SERVICE_ACTIVE 0), then indexes SERVICE. False when more than 15,000 distinct ids would be
// needed: the rest are not added and "***Error: Number of service_ids exceeds program maximum
// of 15000" goes to the error list.
bool INDEXSERVICE();

// Lookups: the identifier is cut to its field width (100, 100, 80, 50), put into the search key
// and searched among the first n entries (by default the key count of the last build). The
// record number, or 0 when the identifier is not in the index.
RECNO ROUTEBYID(std::string_view id);
RECNO ROUTEBYID(std::string_view id, RECNO n);
RECNO TRIPBYID(std::string_view id);
RECNO TRIPBYID(std::string_view id, RECNO n);
RECNO STOPBYID(std::string_view id);
RECNO STOPBYID(std::string_view id, RECNO n);
RECNO SERVICEBYID(std::string_view id);
RECNO SERVICEBYID(std::string_view id, RECNO n);

}  // namespace vm
