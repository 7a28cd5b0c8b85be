// Pump catalogues (".pmp") merged into the process-wide catalogue, written back as text, then cleared.
#include "fuzz/FuzzEntry.h"

#include "PumpenKatalog.h"

MVK_FUZZ_TARGET(pmp) {
  mvkfuzz::QuietMessages();
  mvkPumpenKatalog* catalogue = mvkPumpenKatalog::getInstance();
  catalogue->clear();
  if (catalogue->readPmp("", mvkfuzz::Text(data, size))) catalogue->toPmpText(true);
  catalogue->clear();
  return 0;
}
