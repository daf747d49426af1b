// Reads the dialog templates of a resource script: each template's controls with their kind,
// text, id and class, the ids resolved through the #defines of resource.h.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace vmtest {

struct RcControl {
  std::string kind;   // PUSHBUTTON, LTEXT, COMBOBOX, CONTROL ...
  std::string text;   // "" when the statement has none
  std::string name;   // the id as written (IDC_SAVE, -1, 1003)
  int id = 0;
  std::string cls;    // CONTROL statements: the window class ("Button", "SysDateTimePick32" ...)
  std::string style;  // the rest of the statement after the class (CONTROL) or the position
  bool isButton() const;  // a push button (not a check box, radio button or group box)
};

struct RcTemplate {
  std::string name;
  std::vector<RcControl> controls;
};

struct Rc {
  std::map<std::string, int> defines;   // NAME -> value, from resource.h
  std::map<int, RcTemplate> templates;  // by template id
  std::vector<std::string> problems;    // statements or ids that could not be read
};

// Reads `rcPath` with the #defines of `headerPath`.
Rc READRC(const std::string& rcPath, const std::string& headerPath);

}  // namespace vmtest
