// The edit pick lists: one label per candidate record, with the record number behind it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vm {

struct PickList {
  std::vector<std::string> label;  // blank-padded labels, cut to the list's label width
  std::vector<std::int64_t> no;    // the record behind each label
};
extern PickList AGENCYPICKLIST, CALENDARPICKLIST, CALENDARDATEPICKLIST, FREQPICKLIST;
// The deleted frequency records of the selection, for the Delete Freq. dialog's restore list.
extern PickList FREQDELPICKLIST;

// Each rebuilds its list in record order: every agency, calendar record and calendar date
// (deleted ones marked), and the live frequency records of the selected route, trip group and trip.
void BUILDAGENCYPICKLIST();
void BUILDCALENDARPICKLIST();
void BUILDCALENDARDATEPICKLIST();
void BUILDFREQPICKLIST();
// FREQPICKLIST and FREQDELPICKLIST: the live and the deleted frequency records of the selection,
// with the same labels.
void BUILDFREQDELETELISTS();

}  // namespace vm
