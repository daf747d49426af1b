// The transfers and park-and-ride steps: transfers.txt (both stops resolved) and pnr.txt.
#include <iterator>

#include "feed/columns.h"
#include "load/load_steps.h"
#include "load/load_table.h"
#include "load/loader.h"
#include "index/keys.h"

namespace vm {
namespace {

// The three columns with an error text are required, and a header lacking one ends the load;
// min_transfer_time may be absent.
constexpr KnownColumn xferCols[] = {
    {"FROM_STOP_ID", "***Error: No from_stop_id field in transfers file"},
    {"TO_STOP_ID", "***Error: No to_stop_id field in transfers file"},
    {"TRANSFER_TYPE", "***Error: No transfer_type field in transfers file", Held::Number, false, true},
    {"MIN_TRANSFER_TIME", nullptr, Held::Number},
};
// Slots index this table, so a column added here but not in TransferCol, or the reverse, stops the
// build. The order of the rows is not checked.
static_assert(std::size(xferCols) == TransferCol::count);
const TableLayout xferLayout{"transfers.txt", "Reading Transfers File: ", "Processing transfers file: ",
                             "Transfers File", 4, xferCols, TransferCol::count, 0};

constexpr KnownColumn pnrCols[] = {
    {"PNRNAME", "***Error: No PNRName field in PNR file"},
    {"LATITUDE", "***Error: No latitude field in PNR file", Held::Number},
    {"LONGITUDE", "***Error: No longitude field in PNR file", Held::Number},
    {"PNRTYPE", "***Error: No PNRtype field in PNR file", Held::Number},
    {"PNRCOST", nullptr, Held::Number},
};
static_assert(std::size(pnrCols) == PnrCol::count);
const TableLayout pnrLayout{"pnr.txt", "Reading PNR File: ", "Processing pnr file: ", "PNR", 5, pnrCols,
                            PnrCol::count, PnrCol::PNRname};

// Turns the stop_id in a slot into its stop's record number. The stops must already be loaded,
// which READGTFS ensures by running LOADSTOPS first. An unknown id ends the run inside LOADFATAL,
// so 0 never reaches a transfer record.
RECNO transferStop(TableFile& tf, int slot) {
  Text<100> id = tf.text(slot);
  RECNO s = STOPBYID(id.view());
  if (s == 0) {
    ADDERRORMESSAGE("***Error: transfers.txt file has stop_id not in stops.txt file: " +
                    tf.unknownId(TRIM(id.view()), 40, slot));
    LOADFATAL();
  }
  return s;
}

}  // namespace

// Reads one record per data line into CODEDTRANSFER from index 1. The count is reset before the
// file is opened, so an absent or empty file leaves no transfers.
void LOADTRANSFERS() {
  NCODEDTRANSFER = 0;
  TableFile tf(xferLayout);
  if (!tf.openOptional(XFERFILEFOUND)) return;
  // Stays 1 when the file has no header line at all; otherwise the header decides below.
  HAS_MIN_TRANSFER_TIME = 1;
  if (!tf.columns()) return;
  HAS_MIN_TRANSFER_TIME = tf.has(TransferCol::min_transfer_time);
  while (tf.next()) {
    ++NCODEDTRANSFER;
    // Tested before the record is written: record MAXXFER is still stored, and the next one ends
    // the load.
    if (NCODEDTRANSFER > MAXXFER) {
      ADDERRORMESSAGE("***Error: Number of transfer records exceeds program dimensions" +
                      fmt::I(MAXXFER, 5));
      LOADFATAL();
    }
    XferRec& x = CODEDTRANSFER[NCODEDTRANSFER];
    x.XFER_FROMSTOPNO = transferStop(tf, TransferCol::from_stop_id);
    x.XFER_TOSTOPNO = transferStop(tf, TransferCol::to_stop_id);
    // Only the low byte is kept: 258 would be stored as 2.
    x.transfer_type = LOWBYTE(tf.integer(TransferCol::transfer_type));
    x.min_transfer_time = HAS_MIN_TRANSFER_TIME ? tf.real(TransferCol::min_transfer_time) : 0.0f;
    // An empty time is told from a written 0, so that a save keeps it empty.
    x.XFER_SPARE1 = HAS_MIN_TRANSFER_TIME && tf.view(TransferCol::min_transfer_time).empty() ? i8{1} : i8{0};
  }
}

// Follows the same steps as LOADTRANSFERS but looks nothing up in other tables.
void LOADPNR() {
  NPNR = 0;
  TableFile tf(pnrLayout);
  if (!tf.openOptional(PNRFILEFOUND)) return;
  HAS_PNRCOST = 1;
  if (!tf.columns()) return;
  HAS_PNRCOST = tf.has(PnrCol::PNRcost);
  while (tf.next()) {
    ++NPNR;
    if (NPNR > MAXPNR) {
      ADDERRORMESSAGE("***Error: Number of PNR records exceeds program dimensions" + fmt::I(MAXPNR, 5));
      LOADFATAL();
    }
    PnrRec& p = PNR[NPNR];
    // A name wider than the field is cut here, and its full text is kept for the save.
    tf.store(p.PNRname, PnrCol::PNRname);
    p.latitude = tf.coordinate(PnrCol::latitude);
    p.longitude = tf.coordinate(PnrCol::longitude);
    p.PNRtype = LOWBYTE(tf.integer(PnrCol::PNRtype));
    p.PNRcost = HAS_PNRCOST ? tf.real(PnrCol::PNRcost) : 0.0f;
    p.PNR_DELETED = 0;
  }
}

}  // namespace vm
