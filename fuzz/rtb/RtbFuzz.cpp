// Pipe tables (".rtb") read as the pipe-table library reads its folder, every dimension walked.
#include "fuzz/FuzzEntry.h"

#include "pipetables/PipeTables.h"

MVK_FUZZ_TARGET(rtb) {
  mvkfuzz::QuietMessages();
  pt::CPipeTables tables;
  std::string error;
  if (tables.LoadFile(mvkfuzz::ScratchFile(data, size, "Fuzz.rtb"), &error)) {
    for (pt::POSITION pos = tables.GetFirstSeriesPos(); pos;) {
      pt::CPipeSeries* series = tables.GetNextSeries(pos);
      for (pt::POSITION d = series->GetFirstDimensionPos(); d;) series->GetNextDimension(d);
    }
  }
  return 0;
}
