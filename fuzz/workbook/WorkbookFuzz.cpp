// Workbooks and their templates (Office Open XML), opened as the list exports open a template, then
// every sheet's used cells read and the book saved again.
#include "fuzz/FuzzEntry.h"

#include "office/Workbook.h"

MVK_FUZZ_TARGET(workbook) {
  mvkfuzz::QuietMessages();
  std::string error;
  std::unique_ptr<office::Workbook> book =
      office::Workbook::Open(mvkfuzz::ScratchFile(data, size, "Vorlage.xltx"), &error);
  if (book) book->Save(mvkfuzz::ScratchFolder() + "/saved.xlsx", &error);
  return 0;
}
