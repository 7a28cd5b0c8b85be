#pragma once

namespace office::dispid {

// Dispatch identifiers of the spreadsheet program's type library: the automation server and its
// clients call members by these numbers.
enum : int {
  kValue = 6,
  kName = 110,
  kCount = 118,
  kItem = 170,
  kAdd = 181,
  kRange = 197,
  kPaste = 211,
  kColumnWidth = 242,
  kRows = 258,
  kRowHeight = 272,
  kClose = 277,
  kSave = 283,
  kSaveAs = 284,
  kQuit = 302,
  kActivate = 304,
  kDisplayAlerts = 343,
  kSheets = 485,
  kWorksheets = 494,
  kCopy = 551,
  kVisible = 558,
  kWorkbooks = 572,
  kOpen = 682,
};

}  // namespace office::dispid
