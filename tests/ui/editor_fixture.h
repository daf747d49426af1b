// The record editors' tests: a copy of the sample feed loaded, the Route selector filled, and
// helpers to press a control-bar button and to read a table's working copy.
#pragma once
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/units.h"
#include "feed/errors.h"
#include "feed/tables.h"
#include "index/keys.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/times.h"
#include "save/wclayout.h"
#include "save/workingcopy.h"
#include "ui/controlbar/controlbar.h"
#include "index/tripgroups.h"
#include "load/loader.h"
#include "map/view.h"
#include "port/commands.h"
#include "save/savegtfs.h"
#include "support/scripted_ports.h"
#include "ui/editors/editors.h"

namespace vmtest {

// Selects the trip with this id, with its route and trip group, as the user would.
inline void SELECTTRIPBYID(const std::string& id) {
  vm::RECNO t = vm::TRIPBYID(id);
  ASSERT_GE(t, 1) << id;
  ASSERT_TRUE(vm::SELECTROUTE(vm::TRIPS[t].TRIP_ROUTENO)) << id;
  vm::LOADTGRPOPTIONS();
  for (std::int32_t k = 1; k <= vm::NTGRPSEL; ++k)
    if (vm::TGRPSELLISTNO[k] == vm::TRIPS[t].TRIP_GROUP) vm::TGRPSELPOS = k;
  ASSERT_GE(vm::TGRPSELPOS, 1) << id;
  vm::SELGROUPTRIPNO = vm::TRIPGROUPTRIPNO[vm::TRIPS[t].TRIP_GROUP];
  vm::LOADTRIPOPTIONS();
  for (std::int32_t j = 1; j <= vm::NTRIPSEL; ++j)
    if (vm::TRIPSELLISTNO[j] == t) vm::TRIPSELPOS = j;
  ASSERT_GE(vm::TRIPSELPOS, 1) << id;
}

// The live stop times of the trips whose times are not held on the whole second, as the load reads
// the text a save writes for them: "" when every one is, else "trip stop seconds; " for each time
// that is not.
inline std::string NOTWHOLESECONDS(std::initializer_list<vm::RECNO> trips) {
  std::string out;
  for (vm::RECNO t : trips)
    for (std::int32_t q = 1; vm::FINDSTOPTM(t, q) >= 1; ++q) {
      const vm::StopTmRec& st = vm::STOPTM[vm::FINDSTOPTM(t, q)];
      for (float v : {st.arrival_time, st.departure_time}) {
        float read = -1;
        if (!vm::TIME2MIN(vm::TIMEFIELD(v), read) || read != v)
          out += vm::TRIPS[t].trip_id.str() + " " + vm::STOP[st.STOPTM_STOPNO].stop_id.str() + " " +
                 std::to_string(v * 60) + "s; ";
      }
    }
  return out;
}

// The stored times of the trips with these ids, each with the nine digits that tell two floats
// apart: "trip place arrival/departure" for each live stop time in working order and "trip
// frequency k start-end headway" for each live frequency. Memory before a save and a reopen of
// that save must give the same lines: every time is held on the whole second the save writes,
// exactly as the load reads that text back. An id the feed lacks gives no line.
inline std::vector<std::string> HELDTIMES(std::initializer_list<std::string> ids) {
  std::vector<std::string> out;
  auto digits = [](float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return std::string(b);
  };
  for (const std::string& id : ids) {
    const vm::RECNO t = vm::TRIPBYID(id);
    if (t < 1) continue;
    std::int32_t place = 0;
    for (std::int32_t q = 1; vm::FINDSTOPTM(t, q) >= 1; ++q) {
      const vm::StopTmRec& st = vm::STOPTM[vm::FINDSTOPTM(t, q)];
      if (st.STOPTM_DELETED != 0) continue;
      out.push_back(id + " " + std::to_string(++place) + " " + digits(st.arrival_time) + "/" + digits(st.departure_time));
    }
    int k = 0;
    for (vm::RECNO f = 1; f <= vm::NFREQ; ++f) {
      const vm::FreqRec& r = vm::FREQ[f];
      if (r.FREQ_TRIPNO != t || r.FREQ_DELETED != 0) continue;
      out.push_back(id + " frequency " + std::to_string(++k) + " " + digits(r.start_time) + "-" + digits(r.end_time) + " " +
                    digits(r.FREQ_HDWYMIN));
    }
  }
  return out;
}

// Saves the feed in place, then opens it again from its text files as a new run does (no working
// copy left to restore).
inline void SAVEANDREOPEN(const TempDir& dir, ScriptedMessageBox& msg) {
  vm::SAVEMODE = 1;
  msg.answers = {vm::MsgAnswer::Yes, vm::MsgAnswer::Yes};  // save here, back up first
  vm::SAVEGTFS();
  msg.shown.clear();
  vm::CLOSEALLUNITS();
  vm::MOVEWORKINGCOPYASIDE(dir.path());  // as a normal close leaves it
  vm::RESETALL();
  vm::GTFSFILENAME = dir.path();
  vm::READGTFS();
  ASSERT_EQ(vm::NERRMESS, 0);
  vm::LOADROUTEOPTIONS();
}

class EditorTest : public CoreTest {
 protected:
  TempDir dir;
  void SetUp() override {
    CoreTest::SetUp();
    std::filesystem::copy(VELOMARK_SAMPLES, dir.path(), std::filesystem::copy_options::recursive);
    vm::GTFSFILENAME = dir.path();
    vm::READGTFS();
    ASSERT_EQ(vm::NERRMESS, 0);
    vm::LOADROUTEOPTIONS();
    msg.shown.clear();
  }
  // Presses a control-bar button.
  void press(int id) { ASSERT_TRUE(vm::RUNCOMMAND(id)) << "no handler for " << id; }
  std::string bin(const std::string& table) { return dir.read(table + ".bin"); }
  // A table file's bytes without the stamp of the edit that wrote it (the last item of its header):
  // what two writes of the same records share.
  static std::string stampless(const std::string& table, std::string bytes) {
    for (int k = 0; k <= vm::WC_SERVICES; ++k) {
      const vm::WcTable& t = vm::WCTABLE(k);
      if (table == t.name && bytes.size() >= t.headerSize())
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(t.runMarkAt() + sizeof vm::WCRUNMARK), 8, '\0');
    }
    return bytes;
  }
  // The message-box texts shown so far, and forgets them.
  std::vector<std::string> boxes() {
    std::vector<std::string> t;
    for (const Box& b : msg.shown) t.push_back(b.text);
    msg.shown.clear();
    return t;
  }
  // Selects the route with this id in the Route selector, as the user would.
  void selectRoute(const std::string& id) {
    ASSERT_TRUE(vm::SELECTROUTE(vm::ROUTEBYID(id))) << id;
    vm::LOADTGRPOPTIONS();
  }
  // Selects the trip with this id, with its route and trip group, as the user would.
  void selectTrip(const std::string& id) { SELECTTRIPBYID(id); }
  const DialogRun& lastRun() { return dialogs.runs.back(); }
  // A view of 1,000 pixels per mile centred on the sample's Main St & Shore Dr, as the tests of the
  // editors that start from a box on the map use.
  static void VIEWMAINANDSHORE() {
    vm::STREETCENTER[0] = -122.599744f;
    vm::STREETCENTER[1] = 45.477517f;
    vm::MILES2XY = 1000.0f;
    vm::MAPCENTERXY[0] = 500;
    vm::MAPCENTERXY[1] = 260;
    vm::CLIENTRECT = {0, 0, 1000, 705};
  }
};

}  // namespace vmtest
