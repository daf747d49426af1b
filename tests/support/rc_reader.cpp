// A reader of the dialog templates of a resource script, enough for the statements Velomark uses.
#include "support/rc_reader.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace vmtest {
namespace {

// Turns a resource script and its header into an Rc that tests can inspect. READRC first collects
// the numeric #defines, because template and control ids are resolved against them. It then walks
// the script with one index, gathers the statements between BEGIN and END, and splits them into
// controls. An undefined name, an unknown statement or a missing id goes into problems as text and
// reading carries on, so a caller has to look at that list to notice it.
std::vector<std::string> lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> v;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    v.push_back(l);
  }
  return v;
}

std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Splits a statement's arguments at the commas outside quotes; quoted texts keep their quotes.
std::vector<std::string> args(const std::string& s) {
  std::vector<std::string> v;
  std::string cur;
  bool quoted = false;
  for (char c : s) {
    // A doubled quote inside a text flips the flag twice, so commas after it still count as
    // quoted.
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      v.push_back(trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last argument has no comma after it. An empty string therefore gives one empty argument,
  // and READRC can read a[0] unchecked.
  v.push_back(trim(cur));
  return v;
}

// The words of a line, split at blanks.
std::vector<std::string> words(const std::string& l) {
  std::istringstream in(l);
  std::vector<std::string> v;
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

bool isNumber(const std::string& s) {
  std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  // Turns down an empty string and a lone "-", on which std::stoi would throw.
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

std::string unquote(const std::string& s) {
  return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

// Statements with a text before the id, and those with the id first.
const std::set<std::string> WITHTEXT = {"LTEXT", "RTEXT", "CTEXT", "PUSHBUTTON", "DEFPUSHBUTTON",
                                        "CHECKBOX", "AUTOCHECKBOX", "RADIOBUTTON", "AUTORADIOBUTTON",
                                        "STATE3", "AUTO3STATE", "GROUPBOX", "PUSHBOX", "ICON", "CONTROL"};
const std::set<std::string> IDFIRST = {"EDITTEXT", "COMBOBOX", "LISTBOX", "SCROLLBAR"};

}  // namespace

bool RcControl::isButton() const {
  if (kind == "PUSHBUTTON" || kind == "DEFPUSHBUTTON") return true;
  if (kind != "CONTROL" || cls != "Button") return false;
  // The substrings cover the auto variants too: BS_AUTOCHECKBOX contains CHECKBOX.
  return style.find("CHECKBOX") == std::string::npos && style.find("RADIO") == std::string::npos &&
         style.find("3STATE") == std::string::npos && style.find("GROUPBOX") == std::string::npos;
}

Rc READRC(const std::string& rcPath, const std::string& headerPath) {
  Rc rc;
  for (auto& l : lines(headerPath)) {
    auto w = words(l);
    // Takes just three-word lines with a decimal value, so an include guard (two words) is passed
    // over.
    if (w.size() == 3 && w[0] == "#define" && isNumber(w[2])) rc.defines[w[1]] = std::stoi(w[2]);
  }
  // On failure id keeps the value it had, 0 in both uses below, and the caller records the
  // problem.
  auto resolve = [&](const std::string& name, int& id) {
    if (isNumber(name)) {
      id = std::stoi(name);
      return true;
    }
    auto it = rc.defines.find(name);
    if (it == rc.defines.end()) return false;
    id = it->second;
    return true;
  };

  std::vector<std::string> all = lines(rcPath);
  for (std::size_t i = 0; i < all.size(); ++i) {
    auto w = words(all[i]);
    if (w.size() < 2 || (w[1] != "DIALOG" && w[1] != "DIALOGEX")) continue;
    RcTemplate t;
    t.name = w[0];
    int tid = 0;
    if (!resolve(t.name, tid)) rc.problems.push_back("template id " + t.name + " is not defined");
    while (i < all.size() && trim(all[i]) != "BEGIN") ++i;
    // The statements up to END; a line that does not start with a keyword continues the last.
    std::vector<std::string> statements;
    // Moves the outer loop's index and leaves it on the END line, so the search for the next
    // template resumes after this body.
    for (++i; i < all.size() && trim(all[i]) != "END"; ++i) {
      std::string l = trim(all[i]);
      if (l.empty() || l.rfind("//", 0) == 0) continue;
      std::string word = l.substr(0, l.find_first_of(" \t"));
      // The empty() test keeps back() valid: a first line with an unknown keyword becomes its own
      // statement and is reported below.
      if (WITHTEXT.count(word) || IDFIRST.count(word) || statements.empty())
        statements.push_back(l);
      else
        statements.back() += " " + l;
    }
    for (auto& s : statements) {
      RcControl c;
      std::size_t sp = s.find_first_of(" \t");
      c.kind = s.substr(0, sp);
      auto a = args(sp == std::string::npos ? "" : s.substr(sp + 1));
      std::size_t at = 0;
      if (WITHTEXT.count(c.kind)) c.text = unquote(a[at++]);
      else if (!IDFIRST.count(c.kind)) {
        rc.problems.push_back("unknown statement in " + t.name + ": " + s);
        continue;
      }
      if (at >= a.size()) {
        rc.problems.push_back("statement without an id in " + t.name + ": " + s);
        continue;
      }
      c.name = a[at++];
      if (!resolve(c.name, c.id)) rc.problems.push_back("control id " + c.name + " in " + t.name + " is not defined");
      if (c.kind == "CONTROL" && at < a.size()) c.cls = unquote(a[at++]);
      // The remaining arguments are joined again: LTEXT "Km",IDC_KM,7,9,40,8 leaves the style
      // "7,9,40,8". For CONTROL the class is already taken off, so the style flags come first.
      for (; at < a.size(); ++at) {
        if (!c.style.empty()) c.style += ',';
        c.style += a[at];
      }
      t.controls.push_back(c);
    }
    rc.templates[tid] = t;
  }
  return rc;
}

}  // namespace vmtest
