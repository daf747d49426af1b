// The load's error list: the data errors collected while a feed is read.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/config.h"
#include "core/runtime.h"

namespace vm {

// Entries 1..NERRMESS, each cut or blank-padded to 200 characters.
extern Table<Text<200>, MAXERRMESS> ERRMESS;
extern std::int32_t NERRMESS;

// Appends the text as the next entry while fewer than 1,000 are held; later texts are dropped.
void ADDERRORMESSAGE(std::string_view text);

}  // namespace vm
