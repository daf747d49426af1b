// A small trip group for the Pop Out and Pop In tests: one route, three stops, loop trips.
#pragma once
#include <filesystem>
#include <string>

#include "feed/tables.h"
#include "index/index_fixture.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "port/commands.h"
#include "resource.h"
#include "ui/controlbar/controlbar.h"

namespace vmtest {

class PopOutTest : public IndexTest {
 protected:
  vmtest::TempDir dir;
  vm::RECNO route = 0, wk = 0, a = 0, b = 0, c = 0;
  void SetUp() override {
    IndexTest::SetUp();
    vm::GTFSDIR = dir.path() + "/";
    vm::GTFSFILENAME = dir.path();  // the working copy goes to the same folder
    wk = addService("WK, \"weekday\"", true);
    route = addRoute("R,1", " 10 ", "Main \"Street\"");
    a = addStop("A", " First, \"Stop\" ");
    b = addStop("B", "Second");
    c = addStop("C", "Third");
  }
  // A trip serving A, B, C and A again; times in minutes, arrival = departure.
  vm::RECNO loopTrip(const std::string& id, float start) {
    vm::RECNO t = addTrip(id, route, wk);
    addStopTime(t, a, 1, start);
    addStopTime(t, b, 2, start + 10);
    addStopTime(t, c, 3, start + 20);
    addStopTime(t, a, 4, start + 30);
    return t;
  }
  void select() {
    vm::STOPTMINDEX();
    vm::BUILDTRIPGROUPS();
    vm::LOADROUTEOPTIONS();
    for (vm::ROUTESELPOS = 1; vm::ROUTESELLISTNO[vm::ROUTESELPOS] != route; ++vm::ROUTESELPOS) {}
    vm::SELROUTENO = vm::ROUTESELLISTNO[vm::ROUTESELPOS];
    vm::LOADTGRPOPTIONS();
    vm::TGRPSELPOS = 1;
  }
  std::string popOut() {
    EXPECT_TRUE(vm::RUNCOMMAND(IDC_POPOUT));
    return std::filesystem::exists(dir.file("popout.csv")) ? dir.read("popout.csv") : std::string("<none>");
  }
};

}  // namespace vmtest
