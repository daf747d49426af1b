// The stop-time click modes driven as the user drives them: a view on the small stop-time feed,
// a box dragged in an armed mode, and the end of the mode checked.
#pragma once
#include <cmath>
#include <string>
#include <utility>

#include "map/view.h"
#include "resource.h"
#include "ui/mapwindow/candidate.h"
#include "ui/mapwindow/mouse.h"
#include "ui/shared/clickmodes.h"
#include "support/scripted_dialogs.h"
#include "ui/stoptime_fixture.h"

namespace vmtest {

class StopTimeFlowTest : public StopTimeTest {
 protected:
  void SetUp() override {
    StopTimeTest::SetUp();
    setView();
  }
  // A view of 100 pixels per mile centred on stop X; its centre pixel is (500, 170) of the map.
  void setView() {
    vm::STREETCENTER[0] = static_cast<float>(vm::STOP[stop("X")].stop_lon);
    vm::STREETCENTER[1] = static_cast<float>(vm::STOP[stop("X")].stop_lat);
    vm::MILES2XY = 100.0f;
    vm::MAPCENTERXY[0] = 500;
    vm::MAPCENTERXY[1] = 170;
  }
  // Drags a box of +-h pixels about the map pixel (x, y) in the armed mode.
  void box(int mode, int x, int y, int h = 3) {
    vm::ADDSTOPTMMODE = mode == IDC_ADDSTOPTIMES;
    vm::EDITSTOPTMMODE = mode == IDC_EDITSTOPTIMES;
    vm::DELETESTOPTMMODE = mode == IDC_DELETESTOPTIMES;
    vm::MAPBUTTONDOWN(static_cast<std::int16_t>(x - h), static_cast<std::int16_t>(y + 185 - h));
    vm::MAPBUTTONUP(static_cast<std::int16_t>(x + h), static_cast<std::int16_t>(y + 185 + h));
  }
  // The map pixel of a stop in this view (x east, y south of the centre).
  static std::pair<int, int> pixel(const std::string& s) {
    const double milesPerDegLon = 69.17 * std::cos(45.0 * 3.14159265 / 180.0);
    const double dx = (vm::STOP[stop(s)].stop_lon - vm::STREETCENTER[0]) * milesPerDegLon * 100.0;
    const double dy = (vm::STOP[stop(s)].stop_lat - vm::STREETCENTER[1]) * 69.05 * 100.0;
    return {500 + static_cast<int>(std::lround(dx)), 170 - static_cast<int>(std::lround(dy))};
  }
  // The stop-time dialog with its arrival and departure typed as hh:mm (the seconds boxes keep
  // what they show); the caller adds the rest and closes it.
  static DialogScript timedTo(const char* hh, const char* mm) {
    return DialogScript(IDD_STOPTM)
        .type(IDC_STOPTM_ARR_HOUR, hh)
        .type(IDC_STOPTM_ARR_MIN, mm)
        .type(IDC_STOPTM_DEP_HOUR, hh)
        .type(IDC_STOPTM_DEP_MIN, mm);
  }
  void expectModeEnded() {
    EXPECT_EQ(vm::ADDSTOPTMMODE + vm::EDITSTOPTMMODE + vm::DELETESTOPTMMODE, 0);
    EXPECT_EQ(mainwin.cursor, IDCUR_ARROW);
    EXPECT_TRUE(mainwin.enabled);
    EXPECT_EQ(vm::ADDSTOPTMSTOPNOS[1] + vm::ADDSTOPTMSTOPNOS[2] + vm::ADDSTOPTMSTOPNOS[3], 0);
  }
};

}  // namespace vmtest
