// Results files of the desktop's results page: read, then drawn at two widths and scrolled.
#include "fuzz/FuzzEntry.h"

#include "gfx/DC.h"
#include "groundwork/ResultsTable.h"

MVK_FUZZ_TARGET(resultstable) {
  mvkfuzz::QuietMessages();
  gw::CResultsTable table;
  if (!table.Load(mvkfuzz::ScratchFile(data, size, "Ergebnis.erg"))) return 0;
  std::unique_ptr<gfx::DC> dc = gfx::DC::CreateRecording(640, 480);
  table.SetValue(1);
  table.Draw(*dc, 640, 480, 0);
  table.Draw(*dc, 300, 480, table.HeightAt(300) / 2);
  return 0;
}
