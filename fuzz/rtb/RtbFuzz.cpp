// Pipe tables (".rtb") read as the pipe-table library reads its folder for a catalogue, every dimension
// walked, the default series and key texts asked for.
#include "fuzz/FuzzEntry.h"

#include "pipetables/PipeTables.h"

MVK_FUZZ_TARGET(rtb) {
  mvkfuzz::QuietMessages();
  pt::CPipeTables tables;
  tables.catalogueFilter = "CORV";
  std::string error;
  if (tables.LoadFile(mvkfuzz::ScratchFile(data, size, "Fuzz.rtb"), &error)) {
    for (pt::POSITION pos = tables.GetFirstSeriesPos(); pos;) {
      pt::CPipeSeries* series = tables.GetNextSeries(pos);
      for (pt::POSITION d = series->GetFirstDimensionPos(); d;) series->GetNextDimension(d);
      tables.GetSeriesIndex(series->seriesKey);
      tables.GetSeriesKeyText(*series);
    }
    tables.GetDefaultSeries(false);
    tables.GetDefaultSeries(true);
  }
  return 0;
}
