// Reads velomark.rc and resource.h: enough of the resource-script grammar for dialog templates.
#include "support/rc_templates.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace vmtest {
namespace {

// Parses velomark.rc into a map of dialog templates, with ids looked up in the #defines of
// resource.h. parse goes through the script line by line, tracks whether it is inside a dialog
// body, and gathers a statement with its continuation lines before addControl splits and
// classifies it. Both results are built once and kept in function-local statics. Unreadable files,
// short CONTROL statements, undefined names and repeated ids are reported as non-fatal gtest
// failures, so parsing goes on after them.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::map<std::string, int>& defines() {
  static const std::map<std::string, int> d = [] {
    std::map<std::string, int> m;
    std::istringstream in(slurp(std::string(VELOMARK_RESOURCES) + "/resource.h"));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      std::string hash, name, value;
      if (ls >> hash >> name >> value && hash == "#define") {
        try {
          // Since C++17 the right side is evaluated first, so a value that is not a number throws
          // before m[name] can add an entry, and the name stays undefined.
          m[name] = std::stoi(value);
        } catch (...) {
        }
      }
    }
    return m;
  }();
  return d;
}

// Splits a control statement's arguments at top-level commas; quoted texts keep their commas.
std::vector<std::string> args(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Runs for empty input too, so the result has at least one element and addControl can read a[0]
  // unchecked.
  out.push_back(cur);
  for (auto& a : out) {
    std::size_t b = a.find_first_not_of(" \t\r\n"), e = a.find_last_not_of(" \t\r\n");
    a = b == std::string::npos ? "" : a.substr(b, e - b + 1);
  }
  return out;
}

// A quoted resource text without its quotes; a doubled quote inside stands for one.
std::string unquote(const std::string& s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return s;
  std::string r;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    r += s[i];
    // Skips the second quote of a pair: "a""b" yields a"b.
    if (s[i] == '"' && s[i + 1] == '"') ++i;
  }
  return r;
}

int idOf(const std::string& token) {
  if (token.empty()) return -1;
  if (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-') return std::stoi(token);
  auto it = defines().find(token);
  // resource.h has precedence; the three values below serve only when it does not define the name.
  if (it == defines().end()) {
    if (token == "IDOK") return 1;
    if (token == "IDCANCEL") return 2;
    if (token == "IDC_STATIC") return -1;
    ADD_FAILURE() << "velomark.rc names an id that resource.h does not define: " << token;
    return -1;
  }
  return it->second;
}

// The table has two uses: parse starts a new statement at a word found here, and addControl takes
// the kind from it. CONTROL's entry is a placeholder that classKind replaces.
const std::map<std::string, ControlKind> kKeywords = {
    {"LTEXT", ControlKind::Static},          {"RTEXT", ControlKind::Static},
    {"CTEXT", ControlKind::Static},          {"PUSHBUTTON", ControlKind::PushButton},
    {"DEFPUSHBUTTON", ControlKind::PushButton}, {"CHECKBOX", ControlKind::Check},
    {"AUTOCHECKBOX", ControlKind::Check},    {"STATE3", ControlKind::Check},
    {"AUTO3STATE", ControlKind::Check},      {"RADIOBUTTON", ControlKind::Radio},
    {"AUTORADIOBUTTON", ControlKind::Radio}, {"GROUPBOX", ControlKind::Group},
    {"EDITTEXT", ControlKind::Edit},         {"COMBOBOX", ControlKind::Combo},
    {"LISTBOX", ControlKind::List},          {"CONTROL", ControlKind::Other},
};

// Class names are compared without regard to case, hence the upper-casing. A button's kind comes
// from its style, where the substrings also match the auto forms: BS_AUTORADIOBUTTON contains
// RADIO.
ControlKind classKind(const std::string& cls, const std::string& style) {
  std::string c;
  for (char ch : unquote(cls)) c += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (c == "EDIT") return ControlKind::Edit;
  if (c == "COMBOBOX") return ControlKind::Combo;
  if (c == "LISTBOX") return ControlKind::List;
  if (c == "STATIC") return ControlKind::Static;
  if (c == "SYSDATETIMEPICK32") return ControlKind::Date;
  if (c == "BUTTON") {
    if (style.find("CHECKBOX") != std::string::npos || style.find("3STATE") != std::string::npos)
      return ControlKind::Check;
    if (style.find("RADIO") != std::string::npos) return ControlKind::Radio;
    if (style.find("GROUPBOX") != std::string::npos) return ControlKind::Group;
    return ControlKind::PushButton;
  }
  return ControlKind::Other;
}

void addControl(RcTemplate& t, const std::string& keyword, const std::string& rest) {
  std::vector<std::string> a = args(rest);
  // at() throws for a keyword outside the table; parse passes only those it has found there.
  ControlKind kind = kKeywords.at(keyword);
  std::string text;
  int id = -1;
  if (kind == ControlKind::Edit || kind == ControlKind::Combo || kind == ControlKind::List) {
    id = idOf(a[0]);
  } else if (keyword == "CONTROL") {
    if (a.size() < 4) {
      ADD_FAILURE() << "short CONTROL statement: " << rest;
      return;
    }
    text = unquote(a[0]);
    id = idOf(a[1]);
    kind = classKind(a[2], a[3]);
  } else {
    text = unquote(a[0]);
    id = a.size() > 1 ? idOf(a[1]) : -1;
  }
  // Several static texts of one template may share -1, so they cannot be keyed by id and would
  // trip the duplicate check below.
  if (id == -1) return;
  // The failure does not stop the function: the later control replaces the earlier one.
  if (t.controls.count(id)) ADD_FAILURE() << "control id " << id << " appears twice in one template";
  t.controls[id] = {kind, text};
}

std::map<int, RcTemplate> parse() {
  std::map<int, RcTemplate> out;
  std::istringstream in(slurp(std::string(VELOMARK_RESOURCES) + "/velomark.rc"));
  std::string line;
  RcTemplate* cur = nullptr;
  bool inBody = false;
  std::string keyword, pending;
  // A statement's end shows only when the next keyword or the END line arrives, so both places
  // call this. Clearing the keyword keeps a statement from being added twice.
  auto flush = [&] {
    if (cur && !keyword.empty()) addControl(*cur, keyword, pending);
    keyword.clear();
    pending.clear();
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream ls(line);
    std::string first, second;
    ls >> first >> second;
    if (first.empty() || first.rfind("//", 0) == 0 || first[0] == '#') continue;
    if (!inBody) {
      if (second == "DIALOG" || second == "DIALOGEX") {
        cur = &out[idOf(first)];
      } else if (cur && first == "CAPTION") {
        std::size_t q = line.find('"');
        cur->caption = unquote(line.substr(q, line.rfind('"') - q + 1));
      } else if (cur && (first == "BEGIN" || first == "{")) {
        // Needs cur, which END resets, so the BEGIN of a block outside a dialog, such as a menu,
        // opens no body.
        inBody = true;
      }
      continue;
    }
    if (first == "END" || first == "}") {
      flush();
      inBody = false;
      cur = nullptr;
      continue;
    }
    if (kKeywords.count(first)) {
      flush();
      keyword = first;
      // The keyword is the line's leading word, so find stops at it and pending starts with the
      // arguments.
      pending = line.substr(line.find(first) + first.size());
    } else {
      pending += " " + line;  // a continuation line
    }
  }
  return out;
}

}  // namespace

// The script is parsed on the first call, so failures found while parsing are reported in the test
// that makes it. Later calls get the same map.
const std::map<int, RcTemplate>& RCTEMPLATES() {
  static const std::map<int, RcTemplate> t = parse();
  return t;
}

// Reports no failure for an unknown name and, unlike idOf, has no built-in values: IDOK gives -1
// unless resource.h defines it.
int RCID(const std::string& name) {
  auto it = defines().find(name);
  return it == defines().end() ? -1 : it->second;
}

}  // namespace vmtest
