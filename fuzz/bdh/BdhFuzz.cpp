// BDH-2 radiator data ("HK.DAT"): the preview, then the import into a fresh record.
#include "fuzz/FuzzArticleDb.h"

#include "HeizkKatalog.h"

MVK_FUZZ_TARGET(bdh) {
  mvkfuzz::matdb::NewRecord();
  std::string path = mvkfuzz::ScratchFile(data, size, "HK.DAT");
  std::string manufacturer, date;
  MatPreviewBdh(path.c_str(), manufacturer, date);
  if (MatImportBdhFile(path.c_str())) mvkfuzz::matdb::WalkCurrentRecord();
  MatReleaseAll();
  return 0;
}
