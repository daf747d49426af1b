// What the map's click editors share: a box of pixels as longitudes and latitudes.
#include "ui/mapwindow/mapedit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/runtime.h"
#include "map/geometry.h"
#include "port/messages.h"
#include "port/ports.h"
#include "ui/shared/clickmodes.h"
#include "map/view.h"
#include "ui/mapwindow/mouse.h"
#include "ui/mapwindow/viewdialog.h"

namespace vm {

std::optional<LonLatBox> PIXELBOX(double xa, double xb, double ya, double yb) {
  // Written as a negated test so that a NaN scale is refused along with zero; M is a divisor
  // below.
  if (!(MILES2XY > 0)) return std::nullopt;
  const double M = MILES2XY, cx = MAPCENTERXY[0], cy = MAPCENTERXY[1];
  const float clon = STREETCENTER[0], clat = STREETCENTER[1];
  // The pixel's offset from the map centre becomes miles, then degrees about STREETCENTER. With M
  // = 100 and cx = 500, x = 700 lies 2 miles east.
  auto lon = [&](double x) { return static_cast<float>(DISTTOLONG(clat, clon, static_cast<float>((x - cx) / M))); };
  // The sign is turned because pixel y grows downwards while latitude grows to the north.
  auto lat = [&](double y) { return static_cast<float>(DISTTOLAT(clat, clon, static_cast<float>(-(y - cy) / M))); };
  const float w = lon(xa), e = lon(xb), n = lat(ya), s = lat(yb);
  // Sorting here lets callers pass the edges in any order and gives LonLatBox::holds the ordered
  // edges it compares with.
  LonLatBox b{std::min(w, e), std::max(w, e), std::min(n, s), std::max(n, s)};
  if (!std::isfinite(b.west) || !std::isfinite(b.east) || !std::isfinite(b.south) || !std::isfinite(b.north))
    return std::nullopt;
  return b;
}

std::optional<LonLatBox> DRAGGEDBOX(bool widen) {
  const double x0 = std::min(DOWNPOINT.x, UPPOINT.x), x1 = std::max(DOWNPOINT.x, UPPOINT.x);
  // Mouse points are client pixels, and the map area starts below the control bar's height, so
  // that height is taken off y only.
  const double y0 = std::min(DOWNPOINT.y, UPPOINT.y) - CONTROLBARHEIGHT;
  const double y1 = std::max(DOWNPOINT.y, UPPOINT.y) - CONTROLBARHEIGHT;
  // Widening gives a plain click an area: a click at x = 300 selects 299 to 301.
  const double w = widen ? 1 : 0;
  return PIXELBOX(x0 - w, x1 + w, y0 - w, y1 + w);
}

namespace {
// A box's text up to a NUL, without the blanks and tabs around it.
std::string_view boxText(std::string_view text) {
  // Without a NUL, find returns npos, and the minimum then keeps the whole text.
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}
}  // namespace

std::optional<double> BOXNUMBER(std::string_view text) {
  const std::string_view t = boxText(text);
  return READFIXEDREAL(t, t.size());
}

std::optional<std::int64_t> BOXINTEGER(std::string_view text) {
  std::string_view t = boxText(text);
  if (t.empty()) return 0;
  // std::from_chars accepts a minus sign but no plus sign, so the plus is removed first.
  if (t.front() == '+') t.remove_prefix(1);
  std::int64_t v = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The end pointer must reach the end of the text: "3.9" stops at the point and is refused. A
  // number too large for 64 bits fails through ec.
  if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

// With 41.87654321 stored and shown as 41.876543, an untouched box returns the stored value, so
// saving does not round it.
double BOXVALUE(std::string_view text, std::string_view shown, double stored, double read) {
  return TRIMBOTH(text) == TRIMBOTH(shown) ? stored : read;
}

std::string CUTTEXT(std::string text, std::size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}

std::int32_t PICKFROMBOX(const PickList& list, const char* none, int templateId, int listId, int okId) {
  if (list.size() < 1) {
    MESSAGE = none;
    SHOWBOX(MESSAGE, "Information", MsgIcon::Warning);
    return 0;
  }
  const std::int32_t k = RUNPICKDIALOG(templateId, listId, okId, list);
  // Turns the position in the list into the record number that callers need.
  return static_cast<std::int32_t>(list.at(k));
}

void ENDMAPPASS() {
  BOXDRAWN = 0;
  LINEDRAWN = 0;
  PORTS().main->invalidate();
}

bool ASKTOPOINT(int cursorId, const char* what) {
  PORTS().main->setCursor(cursorId);
  MESSAGE = std::string("Click on desired new ") + what +
            " location. You still will have a chance to confirm in the next step. Click Yes to continue or No to "
            "cancel.";
  const MsgAnswer a = SHOWBOX(MESSAGE, "Information", MsgIcon::Warning, MsgButtons::YesNo);
  // Done for both answers, and enabled before being raised, so that the window can take input
  // again.
  PORTS().main->enable(true);
  PORTS().main->bringToTop();
  return a == MsgAnswer::Yes;
}

void ERRORBOX(const std::string& text) {
  MESSAGE = text;
  SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
}

}  // namespace vm
