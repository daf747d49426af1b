// The edit pick lists: one line per candidate record, with the record number behind it.
#pragma once
#include "ui/shared/picklist.h"

namespace vm {

// Each line is the label cut to the list's label width, without surrounding blanks.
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
