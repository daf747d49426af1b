// Identifiers of the feed files resolved to record numbers through the key indexes.
#include "feed/load_steps.h"
#include "index/keys.h"

namespace vm {
namespace {
// The identifier as stored: cut to the identifier's width, so a value that was cut when its
// record was read is found by its full text.
std::string_view cut(std::string_view id, std::size_t width) {
  return id.size() > width ? id.substr(0, width) : id;
}
}  // namespace

RECNO FINDROUTEID(std::string_view id) { return STUBFIND(0, cut(id, 100)); }
RECNO FINDTRIPID(std::string_view id) { return STUBFIND(1, cut(id, 100)); }
RECNO FINDSTOPID(std::string_view id) { return STUBFIND(2, cut(id, 80)); }
RECNO FINDSERVICEID(std::string_view id) { return STUBFIND(3, cut(id, 50)); }

}  // namespace vm
