// The load's error list.
#include "feed/errors.h"

namespace vm {

Table<Text<200>, MAXERRMESS> ERRMESS("ERRMESS");
std::int32_t NERRMESS = 0;

namespace {
ResetHook hook([] {
  ERRMESS.reset();
  NERRMESS = 0;
});
}  // namespace

void ADDERRORMESSAGE(std::string_view text) {
  if (NERRMESS >= MAXERRMESS) return;
  ++NERRMESS;
  ERRMESS[NERRMESS] = text;
}

}  // namespace vm
