// The dialog templates of resources/velomark.rc, read once: each template's caption and controls,
// with ids resolved through resource.h, so tests can hold the core's dialogs to the real templates.
#pragma once
#include <map>
#include <string>

namespace vmtest {

enum class ControlKind { Static, Edit, PushButton, Check, Radio, Combo, List, Date, Group, Other };

struct RcControl {
  ControlKind kind;
  std::string text;  // initial text (static texts, buttons)
};

struct RcTemplate {
  std::string caption;
  std::map<int, RcControl> controls;  // by id; controls with id -1 are left out
};

// Every template of velomark.rc by id; a malformed file fails the calling test.
const std::map<int, RcTemplate>& RCTEMPLATES();
// The value of a #define of resource.h, or -1.
int RCID(const std::string& name);

}  // namespace vmtest
