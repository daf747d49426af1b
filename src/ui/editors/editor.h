// The record editor engine: an editor describes its fields once (control, kind, record field,
// check); the engine fills the dialog, checks the entry on OK and copies it back into the record.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/runtime.h"
#include "port/dialog.h"
#include "port/ports.h"

namespace vm {

// What the dialog held when OK was pressed, by control id.
struct Entry {
  bool adding = false;
  RECNO index = 0;
  std::map<int, std::string> text;
  std::map<int, bool> checked;
  std::map<int, DialogDate> date;
  // The date pickers the user left as the dialog opened them (a picker that cannot show the
  // record's date shows another day): the record keeps its date.
  std::set<int> keptDates;
  const std::string& operator[](int control) const;
};

// A text field of a record: its bytes and its width.
struct TextRef {
  char* c;
  std::size_t n;
  template <std::size_t N>
  TextRef(Text<N>& t) : c(t.c), n(N) {}  // NOLINT: a record field stands for its reference
  std::string str() const;                // without trailing blanks and NULs
  void assign(std::string_view s) const;  // cut to the width or blank-padded
};

// A failed check's message, or nothing.
using FieldCheck = std::function<std::optional<std::string>(const Entry&)>;

enum class FieldKind {
  Text,     // edit or combo-box text <-> blank-padded text field
  Number,   // edit text <-> whole number within lo..hi
  Flag,     // check box <-> 1 or 0
  Date,     // date picker <-> packed date at midnight
  Time,     // hours, minutes and seconds edits <-> minutes after midnight (hours lo..hi)
  Seconds,  // edit of whole seconds <-> minutes (seconds lo..hi)
};

struct Field {
  Field(FieldKind k, int c, int minutes = 0, int seconds = 0)
      : kind(k), control(c), minuteControl(minutes), secondControl(seconds) {}
  FieldKind kind;
  int control;
  int minuteControl, secondControl;  // Time
  std::function<TextRef(RECNO)> text;         // Text
  std::function<double(RECNO)> get;           // the other kinds
  std::function<void(RECNO, double)> set;
  int showWidth = 0;   // Number, Seconds: right-aligned in this many columns (0: as it is)
  std::int64_t lo = 0, hi = 0;
  // The message of a value outside lo..hi or not a whole number (given the number, or
  // INT64_MIN when the text is no number).
  std::function<std::string(std::int64_t)> rangeMessage;
  // Number: the value stored for a blank entry, which the control shows blank again (none: 0).
  std::optional<std::int64_t> blankValue;
  // Number, Seconds, Time: a blank box is refused with the range message (INT64_MIN), where the
  // record means nothing without the value; otherwise a blank box reads as 0.
  bool required = false;
  // Number: a record's own value from this one up passes the range check unchanged when editing.
  std::optional<std::int64_t> keepStoredFrom;
  bool key = false;         // the identifier: disabled when editing, stored only when adding
  FieldCheck check;         // a further check of the editor, after the range check
  // Text: what the control shows for the stored text, and what is stored for the typed text.
  std::function<std::string(const std::string&)> shown, stored;
};

// Field makers for the common cases.
Field TEXTFIELD(int control, std::function<TextRef(RECNO)> ref);
Field FLAGFIELD(int control, std::function<std::int8_t&(RECNO)> ref);

struct Editor {
  Editor(int tmpl, int ok, std::string cap, MsgIcon ic, std::int32_t code)
      : templateId(tmpl), okButton(ok), caption(std::move(cap)), icon(ic), tableCode(code) {}
  int templateId;
  int okButton;
  std::string caption;     // of the rejection boxes
  MsgIcon icon;
  std::int32_t tableCode;  // of the working copy
  std::vector<Field> fields;   // in the order of the checks
  bool reportAll = false;      // every failed check gets its box, then closingMessage
  std::string closingMessage;
  std::function<void(RECNO)> setCount;                  // the table's count, when adding
  std::function<void(DialogView&, const Entry&)> fill;  // the editor's own part of the filling
  std::function<void(DialogView&, int, int)> changed;   // a control's notification
  // The editor's own controls, read into the entry on OK; its own checks after the fields' (an
  // empty message refuses the entry without a further box); its own store, after the fields'.
  std::function<void(DialogView&, Entry&)> read;
  std::vector<FieldCheck> checks;
  std::function<void(const Entry&)> stored;
};

// Runs the editor's dialog on record `index` until the entry is accepted or abandoned. On
// acceptance stores the fields, raises the count when adding and the presence flags, sets
// UNSAVEDEDITS and rewrites the table's working copy. True when the record was stored.
bool RUNEDITOR(const Editor& editor, std::int16_t action, RECNO index);

}  // namespace vm
