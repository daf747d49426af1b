// Key indexes of routes, trips, stops and services.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "feed/errors.h"
#include "feed/tables.h"
#include "index/keys.h"
#include "support/scripted_ports.h"

using namespace vm;

// Checks the sorted key lists that serve to find routes, trips, stops and services by identifier.
// A test fills a table, calls the matching INDEX function and then reads the sorted keys, the
// record numbers beside them (ROUTELOC, TRIPLOC) or the result of a lookup, where 0 means not
// found. Lookups go by the last index built, so new identifiers need another INDEX call first.
// Problems met while indexing are collected as messages in ERRMESS and counted in NERRMESS.
class KeysTest : public vmtest::CoreTest {};

namespace {
// Appends to the routes already there; the increment comes first, so records count from 1.
void routes(std::initializer_list<const char*> ids) {
  for (auto id : ids) ROUTES[++NROUTES].route_id = id;
}
std::string err(int i) { return std::string(ERRMESS[i].view()); }
}  // namespace

TEST_F(KeysTest, EmptyTablesFindNothing) {
  INDEXROUTE();
  INDEXTRIP();
  INDEXSTOP();
  EXPECT_TRUE(INDEXSERVICE());
  EXPECT_EQ(NROUTEKEY + NTRIPKEY + NSTOPKEY + NSERVICEKEY, 0);
  EXPECT_EQ(ROUTEKEY(1), std::string(106, ' '));
  EXPECT_EQ(ROUTEBYID("R1"), 0);
  // Unused keys read as blanks, as a blank identifier would; with a key count of 0 none of them
  // may match.
  EXPECT_EQ(TRIPBYID(""), 0);
  EXPECT_EQ(STOPBYID("S"), 0);
  EXPECT_EQ(SERVICEBYID("WK"), 0);
  EXPECT_EQ(NERRMESS, 0);
  EXPECT_THROW(ROUTEKEY(MAXROUTES + 1), RunError);
}

TEST_F(KeysTest, KeysSortByteWiseAndLookupsAreExact) {
  // Bytes decide the order: capitals come before small letters, and R10 before R2 because '1' is
  // less than '2'. Main, added fourth, comes first, so ROUTELOC(1) is 4.
  routes({"r1", "R2", "R10", "Main"});
  ROUTES[3].ROUTE_DELETED = 1;
  INDEXROUTE();
  EXPECT_EQ(NROUTEKEY, 4);
  EXPECT_EQ(ROUTEKEY(1), "Main" + std::string(102, ' '));  // number part blanked
  EXPECT_EQ(ROUTEKEY(2).substr(0, 4), "R10 ");
  EXPECT_EQ(ROUTEKEY(3).substr(0, 4), "R2  ");
  EXPECT_EQ(ROUTEKEY(4).substr(0, 4), "r1  ");
  EXPECT_EQ(ROUTELOC(1), 4);
  EXPECT_EQ(ROUTELOC(2), 3);
  EXPECT_EQ(ROUTEBYID("R10"), 3);  // a deleted record is still found
  EXPECT_EQ(ROUTEBYID("R2   "), 2);
  EXPECT_EQ(ROUTEBYID("r2"), 0);  // case counts
  EXPECT_EQ(ROUTEBYID("R1"), 0);
  // The lookup leaves the key it searched for in TEMPROUTE, padded to the full 106 characters, so
  // this must directly follow the search for R1.
  EXPECT_EQ(TEMPROUTE.raw(), "R1" + std::string(104, ' '));
  // R10 is the second key, and a search of one entry sees only Main.
  EXPECT_EQ(ROUTEBYID("R10", 1), 0);  // only the first n entries are searched
  EXPECT_EQ(NERRMESS, 0);
}

TEST_F(KeysTest, DuplicatesAreReportedAndKeptInRecordOrder) {
  // Sorted, these are T1 (record 4), T5 (2, 3 and 5) and T9 (1). Each T5 after the first brings
  // one message, so three of them make two.
  for (const char* id : {"T9", "T5", "T5", "T1", "T5"}) TRIPS[++NTRIPS].trip_id = id;
  INDEXTRIP();
  ASSERT_EQ(NERRMESS, 2);
  EXPECT_EQ(err(1), "*** Error duplicate trip_id in trip.txt file:T5");
  EXPECT_EQ(err(2), err(1));
  EXPECT_EQ(TRIPLOC(2), 2);
  EXPECT_EQ(TRIPLOC(3), 3);
  EXPECT_EQ(TRIPLOC(4), 5);
  EXPECT_EQ(TRIPBYID("T5"), 2);  // the first of equal keys
}

TEST_F(KeysTest, ABlankIdentifierSortingFirstIsReported) {
  // A single blank identifier is enough for the message; no second one is needed.
  routes({"", "R1"});
  INDEXROUTE();
  ASSERT_EQ(NERRMESS, 1);
  EXPECT_EQ(err(1), "*** Error duplicate route_id in route.txt file:");
  STOP[++NSTOP].stop_id = "  S1";
  STOP[++NSTOP].stop_id = "  S1";
  INDEXSTOP();
  // The count runs on from the route message above; indexing stops does not reset it.
  ASSERT_EQ(NERRMESS, 2);
  EXPECT_EQ(err(2), "*** Error duplicate stop_id in stop.txt file:S1");  // leading blanks removed
}

TEST_F(KeysTest, LongIdentifiersAreCutToTheFieldWidthBeforeTheLookup) {
  std::string longStop(95, 's');
  STOP[++NSTOP].stop_id = longStop;  // stored cut to 80
  INDEXSTOP();
  EXPECT_EQ(STOPBYID(longStop), 1);
  EXPECT_EQ(STOPBYID(std::string(80, 's')), 1);
  EXPECT_EQ(STOPBYID(std::string(79, 's')), 0);
  std::string longService = std::string(50, 'w') + "XY";
  CALENDAR[++NCALENDAR].service_id = longService;
  EXPECT_TRUE(INDEXSERVICE());
  EXPECT_EQ(SERVICEBYID(longService), 1);
}

TEST_F(KeysTest, LocEntriesPastTheKeyCountAreLeftAlone) {
  // A marker put in before indexing: with two routes only entries 1 and 2 may be written.
  ROUTELOC(3) = 77;
  routes({"B", "A"});
  INDEXROUTE();
  EXPECT_EQ(ROUTELOC(1), 2);
  EXPECT_EQ(ROUTELOC(2), 1);
  EXPECT_EQ(ROUTELOC(3), 77);
  EXPECT_EQ(ROUTEKEY(3), std::string(106, ' '));
}

TEST_F(KeysTest, ServiceTableGrowsInFirstAppearanceOrderOnly) {
  for (const char* id : {"WK", "SA", "WK"}) CALENDAR[++NCALENDAR].service_id = id;
  for (const char* id : {"HOL", "SA", "wk"}) CALENDAR_DATES[++NCALENDAR_DATES].service_id = id;
  CALENDAR[2].CALENDAR_DELETED = 1;  // deleted records take part
  EXPECT_TRUE(INDEXSERVICE());
  ASSERT_EQ(NSERVICE, 4);
  EXPECT_EQ(SERVICE[1].service_id.str(), "WK");
  EXPECT_EQ(SERVICE[2].service_id.str(), "SA");
  EXPECT_EQ(SERVICE[3].service_id.str(), "HOL");
  EXPECT_EQ(SERVICE[4].service_id.str(), "wk");
  EXPECT_EQ(SERVICEBYID("HOL"), 3);
  // Set by hand to show that indexing again keeps the existing records instead of filling them
  // anew.
  SERVICE[2].SERVICE_ACTIVE = 1;
  EXPECT_TRUE(INDEXSERVICE());  // again without changes: nothing moves
  EXPECT_EQ(NSERVICE, 4);
  EXPECT_EQ(SERVICE[2].SERVICE_ACTIVE, 1);
  CALENDAR_DATES[++NCALENDAR_DATES].service_id = "NEW";
  EXPECT_TRUE(INDEXSERVICE());
  EXPECT_EQ(NSERVICE, 5);
  // New services go to the end, so service numbers already held by trips stay valid.
  EXPECT_EQ(SERVICEBYID("NEW"), 5);
  EXPECT_EQ(SERVICEBYID("SA"), 2);
  EXPECT_EQ(NERRMESS, 0);
}

TEST_F(KeysTest, MoreServicesThanTheTableHoldsIsAnError) {
  for (int i = 1; i <= MAXSERVICE + 1; ++i)
    CALENDAR_DATES[++NCALENDAR_DATES].service_id = "S" + std::to_string(i);
  EXPECT_FALSE(INDEXSERVICE());
  // The table is filled up to its limit and what fits can still be looked up; only the identifier
  // beyond it is lost.
  EXPECT_EQ(NSERVICE, MAXSERVICE);
  ASSERT_EQ(NERRMESS, 1);
  EXPECT_EQ(err(1), "***Error: Number of service_ids exceeds program maximum of 15000");
  EXPECT_EQ(SERVICEBYID("S15000"), 15000);
  EXPECT_EQ(SERVICEBYID("S15001"), 0);
}

TEST_F(KeysTest, AFullTripTableIndexesAndEveryTripIsFound) {
  std::mt19937 rng(3);
  std::map<std::string, RECNO> first;
  for (RECNO i = 1; i <= MAXTRIPS; ++i) {
    std::string id = "trip_" + std::to_string(rng() % 1000000);
    TRIPS[i].trip_id = id;
    // emplace keeps the first record for a repeated identifier, which is the one TRIPBYID has to
    // return.
    first.emplace(id, i);
  }
  NTRIPS = MAXTRIPS;
  INDEXTRIP();
  // Every record beyond the first with its identifier gives one message, until the message table
  // is full.
  EXPECT_EQ(NERRMESS, std::min<std::int64_t>(MAXERRMESS, MAXTRIPS - first.size()));
  bool ok = true;
  for (auto& [id, rec] : first) ok = ok && TRIPBYID(id) == rec;
  EXPECT_TRUE(ok);
  for (RECNO k = 2; k <= NTRIPKEY && ok; ++k) ok = TRIPKEY(k - 1) <= TRIPKEY(k);
  EXPECT_TRUE(ok);
}
