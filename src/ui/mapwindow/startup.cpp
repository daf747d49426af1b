// Program start-up: feed folder, window title, label font description, file-dialog filters.
#include "ui/mapwindow/startup.h"

#include <cstring>

#include "core/runtime.h"
#include "feed/tables.h"
#include "port/messages.h"

namespace vm {

std::string VERSIONTEXT = "2.01";

namespace {
ResetHook hook([] {
  VERSIONTEXT = "2.01";
});


constexpr const char* kDialogTitle = "Identify the place to find or create the agency.txt GTFS file";
constexpr const char* kDialogFilter = "Text Files (*.txt)|*.txt|All files (*.*)|*.*||";
}  // namespace

void FIXFILTER(char* buf) {
  std::size_t n = std::strlen(buf);
  for (std::size_t i = 0; i < n; ++i)
    if (buf[i] == '|') buf[i] = '\0';
}

std::string CHOSENFOLDER(std::string_view path) {
  // Split as the C run-time does: a drive "X:", then the folder up to the last separator.
  std::string_view drive, rest = path;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
    rest = path.substr(2);
  }
  std::size_t cut = rest.find_last_of("\\/");
  std::string_view folder = cut == std::string_view::npos ? std::string_view{} : rest.substr(0, cut + 1);
  return std::string(TRIMBOTH(drive)) + std::string(TRIMBOTH(folder));
}

std::string FEEDFOLDERTEXT() { return std::string(TRIMBOTH(GTFSFILENAME.raw())); }

std::string WINDOWTITLE() { return "Velomark v" + VERSIONTEXT + "-" + FEEDFOLDERTEXT(); }

bool CHOOSEFEEDFOLDER(const char* argument) {
  // Labels look the same however the program was started, so the template is always filled.
  FILLLABELFONTTEMPLATE();
  std::string arg = argument ? argument : "";
  if (!TRIMBOTH(arg).empty()) {
    // A longer argument would silently name another (perhaps new) folder: refuse it.
    if (arg.size() > GTFSFILENAME.size()) {
      SHOWBOX("The feed folder name is longer than " + std::to_string(GTFSFILENAME.size()) +
                  " characters:\n" + arg,
              "Error", MsgIcon::Error);
      return false;
    }
    GTFSFILENAME = arg;
    return true;
  }
  std::string chosen = "agency";
  if (!PORTS().shell->openFileDialog(kDialogTitle, kDialogFilter, "", chosen)) return false;
  if (TRIMBOTH(chosen).empty()) {
    SHOWBOX("No file name selected.  Restart program and select an existing or new filename",
            "Error", MsgIcon::Error);
    return false;
  }
  GTFSFILENAME = CHOSENFOLDER(chosen);
  return true;
}

}  // namespace vm
