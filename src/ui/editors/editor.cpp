// The record editor engine: fill, check and store by field description.
#include "ui/editors/editor.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "index/dates.h"
#include "index/times.h"
#include "port/messages.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/editors/editors.h"
#include "ui/mapwindow/mapedit.h"

namespace vm {

// The map is read through find, so asking for a control that was not read on OK gives an empty
// text and adds no entry. The static string keeps the returned reference valid.
const std::string& Entry::operator[](int control) const {
  static const std::string none;
  auto it = text.find(control);
  return it == text.end() ? none : it->second;
}

std::string TextRef::str() const { return std::string(TRIM(std::string_view(c, n))); }

// Writes exactly n bytes and no terminator. In a field 5 wide, "AB" is stored with three blanks
// after it and "ABCDEFG" becomes "ABCDE".
void TextRef::assign(std::string_view s) const {
  std::size_t k = s.size() < n ? s.size() : n;
  std::memcpy(c, s.data(), k);
  std::memset(c + k, ' ', n - k);
}


Field TEXTFIELD(int control, std::function<TextRef(RECNO)> ref) {
  Field f{FieldKind::Text, control};
  f.text = std::move(ref);
  return f;
}

// Both closures keep their own copy of ref and call it with the index each time, so the field is
// bound to no record until the engine runs.
Field FLAGFIELD(int control, std::function<std::int8_t&(RECNO)> ref) {
  Field f{FieldKind::Flag, control};
  f.get = [ref](RECNO i) { return static_cast<double>(ref(i)); };
  f.set = [ref](RECNO i, double v) { ref(i) = static_cast<std::int8_t>(v); };
  return f;
}

namespace {

std::string twoDigits(std::int64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "%02lld", static_cast<long long>(v));
  return b;
}

// The time's whole seconds, rounded, so that an unchanged entry stores the same minutes again.
std::int64_t wholeSeconds(double minutes) { return std::llround(minutes * 60.0); }

// One dialog run on one record. init fills the controls, changed notes picked dates, closing reads
// the controls into entry and checks them, and store works from entry alone, once the dialog has
// ended. The editor description is held by reference and must outlive this object.
struct EditorLogic : DialogLogic {
  const Editor& e;
  Entry entry;
  std::map<int, std::string> filled;  // the number boxes' texts as the fill showed them
  std::map<int, DialogDate> filledDates;  // the date pickers' dates as they showed after the fill
  std::set<int> pickedDates;  // the date pickers in which the user changed or picked a date
  EditorLogic(const Editor& ed, bool adding, RECNO index) : e(ed) {
    entry.adding = adding;
    entry.index = index;
  }

  void show(DialogView& v, int control, const std::string& text) {
    v.setText(control, text);
    filled[control] = text;
  }

  // Whether a number box (each of a time's three) still reads as the fill showed the record's
  // value: the record then keeps its stored value, with the digits the box does not show.
  bool untouched(const Field& f) const {
    // A new record has no earlier value worth keeping, so each of its boxes is stored.
    if (entry.adding) return false;
    for (int c : {f.control, f.minuteControl, f.secondControl}) {
      // Number and Seconds fields have no minute and second controls; their ids are 0 and are
      // skipped.
      if (c == 0) continue;
      auto it = filled.find(c);
      // Trimming both sides makes a right-aligned "   600" equal to a retyped "600".
      if (it == filled.end() || TRIMBOTH(it->second) != TRIMBOTH(entry[c])) return false;
    }
    return true;
  }

  // Whether a date picker still shows the day it showed after the fill and the user picked none
  // there. A picker cannot show every stored date (a blank date is the year 0): it then shows
  // another day, which the user leaves untouched unless picking it.
  bool untouchedDate(const Field& f) const {
    // Picking counts as a change even when the picked day equals the one shown. That is how a user
    // replaces a stored date the picker cannot show.
    if (entry.adding || pickedDates.count(f.control)) return false;
    auto it = filledDates.find(f.control);
    auto d = entry.date.find(f.control);
    return it != filledDates.end() && d != entry.date.end() && it->second.year == d->second.year &&
           it->second.month == d->second.month && it->second.day == d->second.day;
  }

  void fillField(DialogView& v, const Field& f) {
    RECNO i = entry.index;
    switch (f.kind) {
      case FieldKind::Text: {
        std::string s = f.text(i).str();
        v.setText(f.control, f.shown ? f.shown(s) : s);
        break;
      }
      case FieldKind::Number: {
        auto n = static_cast<std::int64_t>(f.get(i));
        if (f.blankValue && n == *f.blankValue) {
          show(v, f.control, "");
          break;
        }
        show(v, f.control, f.showWidth ? fmt::I(n, f.showWidth) : std::to_string(n));
        break;
      }
      case FieldKind::Flag:
        v.setChecked(f.control, f.get(i) == 1);
        break;
      case FieldKind::Date: {
        std::int16_t y, m, d, hh, mm, ss;
        UNPACKTIMEQQ8(static_cast<std::int64_t>(f.get(i)), y, m, d, hh, mm, ss);
        v.setDate(f.control, {y, m, d});
        // Read back from the picker instead of taken from y, m, d, since the comparison on OK is
        // with what the picker really shows.
        filledDates[f.control] = v.date(f.control);
        break;
      }
      case FieldKind::Time: {
        std::int64_t s = wholeSeconds(f.get(i));
        // Hours are not wrapped at 24: 1530 minutes are 91800 seconds and show as 25, 30, 00.
        show(v, f.control, twoDigits(s / 3600));
        show(v, f.minuteControl, twoDigits(s / 60 % 60));
        show(v, f.secondControl, twoDigits(s % 60));
        break;
      }
      case FieldKind::Seconds: {
        std::int64_t s = wholeSeconds(f.get(i));
        show(v, f.control, f.showWidth ? fmt::I(s, f.showWidth) : std::to_string(s));
        break;
      }
    }
    if (f.key && !entry.adding) v.setEnabled(f.control, false);
  }

  void init(DialogView& v) override {
    for (const Field& f : e.fields) fillField(v, f);
    // Runs after the fields are filled, so that the editor can override their state, as the
    // calendar date editor does when it disables its delete box.
    if (e.fill) e.fill(v, entry);
  }

  void changed(DialogView& v, int id, int event) override {
    if (event == DLGEV_DATECHANGE) pickedDates.insert(id);
    if (e.changed) e.changed(v, id, event);
  }

  void snapshot(DialogView& v) {
    // OK can be pressed again after a refusal, so marks from the earlier attempt must go. The maps
    // need no clearing because their entries are overwritten.
    entry.keptDates.clear();
    for (const Field& f : e.fields) {
      switch (f.kind) {
        case FieldKind::Flag:
          entry.checked[f.control] = v.checked(f.control);
          break;
        case FieldKind::Date:
          entry.date[f.control] = v.date(f.control);
          // Needs entry.date set just before, as untouchedDate compares that value with the one
          // after the fill.
          if (untouchedDate(f)) entry.keptDates.insert(f.control);
          break;
        case FieldKind::Time:
          entry.text[f.minuteControl] = v.text(f.minuteControl);
          entry.text[f.secondControl] = v.text(f.secondControl);
          entry.text[f.control] = v.text(f.control);
          break;
        default:
          entry.text[f.control] = v.text(f.control);
      }
    }
    if (e.read) e.read(v, entry);
  }

  // Gives the first message that applies: the range check of the field's kind, then the editor's
  // own check, which can therefore rely on a value in range.
  std::optional<std::string> checkField(const Field& f) {
    const std::string& t = entry[f.control];
    auto whole = [](const std::string& s) { return BOXINTEGER(s); };
    auto blank = [](const std::string& s) { return TRIMBOTH(s).find_first_not_of(" \t") == std::string_view::npos; };
    switch (f.kind) {
      case FieldKind::Number: {
        auto n = whole(t);
        if (!n || (f.required && blank(t))) return f.rangeMessage(INT64_MIN);
        // With hi 2 and keepStoredFrom 100, a stored 700 may stay 700, but typing 701 is refused.
        bool kept = f.keepStoredFrom && !entry.adding && *n >= *f.keepStoredFrom &&
                    *n == static_cast<std::int64_t>(f.get(entry.index));
        if ((*n < f.lo || *n > f.hi) && !kept) return f.rangeMessage(*n);
        break;
      }
      case FieldKind::Time: {
        const std::string &mt = entry[f.minuteControl], &st = entry[f.secondControl];
        auto h = whole(t), m = whole(mt), s = whole(st);
        // lo and hi bound the hours only. With hi 47, 47:59:59 passes and 48:00:00 does not. One
        // message covers all three boxes.
        if (!h || !m || !s || *h < f.lo || *h > f.hi || *m < 0 || *m > 59 || *s < 0 || *s > 59 ||
            (f.required && (blank(t) || blank(mt) || blank(st))))
          return f.rangeMessage(0);
        break;
      }
      case FieldKind::Seconds: {
        auto s = whole(t);
        if (!s || (f.required && blank(t))) return f.rangeMessage(INT64_MIN);
        if (*s < f.lo || *s > f.hi) return f.rangeMessage(*s);
        break;
      }
      default:
        break;
    }
    if (f.check) return f.check(entry);
    return std::nullopt;
  }

  bool closing(DialogView& v, int button) override {
    // Any other button closes the dialog unchecked, and RUNEDITOR then stores nothing.
    if (button != e.okButton) return true;
    snapshot(v);
    bool failed = false;
    std::vector<FieldCheck> checks;
    for (const Field& f : e.fields) {
      if (f.key && !entry.adding) continue;  // the identifier cannot change when editing
      // Capturing f by reference is valid because it is an element of e.fields, which outlives
      // this local list.
      checks.push_back([this, &f](const Entry&) { return checkField(f); });
    }
    // The editor's own checks come last, so without reportAll they run only on an entry whose
    // fields have all passed.
    checks.insert(checks.end(), e.checks.begin(), e.checks.end());
    for (const FieldCheck& check : checks) {
      auto m = check(entry);
      if (!m) continue;
      failed = true;
      if (m->empty()) break;  // refused after a box of the check's own
      MESSAGE = m->substr(0, 150);
      SHOWBOX(MESSAGE, e.caption, e.icon);
      if (!e.reportAll) break;
    }
    if (failed && e.reportAll) {
      MESSAGE = e.closingMessage;
      SHOWBOX(MESSAGE, e.caption, e.icon);
    }
    return !failed;
  }

  // Called only after closing accepted the entry, so the numbers parse and the value_or(0)
  // fallbacks are not expected to matter.
  void store() {
    RECNO i = entry.index;
    auto whole = [&](int control) { return BOXINTEGER(entry[control]).value_or(0); };
    for (const Field& f : e.fields) {
      if (f.key && !entry.adding) continue;
      // A headway of 10.005 minutes is 600.3 seconds and shows as 600. Storing the untouched box
      // would turn it into 10 minutes.
      if ((f.kind == FieldKind::Number || f.kind == FieldKind::Time || f.kind == FieldKind::Seconds) && untouched(f))
        continue;
      if (f.kind == FieldKind::Date && entry.keptDates.count(f.control)) continue;
      switch (f.kind) {
        case FieldKind::Text: {
          const std::string& typed = entry[f.control];
          TextRef r = f.text(i);
          r.assign(f.stored ? f.stored(typed) : typed);
          break;
        }
        case FieldKind::Number: {
          const std::string& t = entry[f.control];
          // Tested before parsing, since a blank box would otherwise be stored as 0 and not as
          // blankValue.
          if (f.blankValue && TRIMBOTH(t).empty())
            f.set(i, static_cast<double>(*f.blankValue));
          else
            f.set(i, static_cast<double>(BOXINTEGER(t).value_or(0)));
          break;
        }
        case FieldKind::Flag:
          // Only 1 shows as checked, so any other stored value left unchecked is stored as 0.
          f.set(i, entry.checked[f.control] ? 1 : 0);
          break;
        case FieldKind::Date: {
          DialogDate d = entry.date[f.control];
          f.set(i, static_cast<double>(PACKDATE(d.year, d.month, d.day)));
          break;
        }
        case FieldKind::Time: {
          // On the whole second, as the load reads the time a save writes for it.
          float minutes = static_cast<float>(whole(f.control) * 60 + whole(f.minuteControl)) +
                          static_cast<float>(whole(f.secondControl)) / 60.0f;
          // 8, 05 and 30 give 485 + 0.5 = 485.5 minutes.
          f.set(i, WHOLESECOND(minutes));
          break;
        }
        case FieldKind::Seconds:
          f.set(i, static_cast<float>(whole(f.control)) / 60.0f);
          break;
      }
    }
  }
};

}  // namespace

bool RUNEDITOR(const Editor& e, std::int16_t action, RECNO index) {
  EditorLogic logic(e, action == ACTIONADD, index);
  PORTS().main->enable(false);
  int button = PORTS().dialog->run(e.templateId, logic);
  PORTS().main->enable(true);
  PORTS().main->bringToTop();
  // An abandoned Add leaves its prepared record beyond the table's count, where it is not part of
  // the table.
  if (button != e.okButton) return false;
  logic.store();
  // The count is raised once the fields are in place, and before the editor's own store, which can
  // then treat the record as part of the table.
  if (logic.entry.adding && e.setCount) e.setCount(index);
  if (e.stored) e.stored(logic.entry);
  UNSAVEDEDITS = 1;
  // Comes last so that the working copy includes the new count and whatever the editor's own store
  // changed.
  SAVEGTFSBINARY(e.tableCode, 0);
  return true;
}

}  // namespace vm
