// Medium data files (".mdd", text and tree form) read, then asked for heat capacities as the manifold
// dialogs ask.
#include "fuzz/FuzzEntry.h"

#include "FluidData.h"

MVK_FUZZ_TARGET(mdd) {
  mvkfuzz::QuietMessages();
  CFluidData fluid;
  if (fluid.ReadLegacyText(mvkfuzz::ScratchFile(data, size, "fuzz.mdd").c_str()))
    for (double t : {200.0, 273.15, 293.15, 313.15, 400.0}) (void)fluid.GetValueAt(t);
  for (int i = -1; i <= fluid.GetCount(); ++i) (void)fluid.GetRow(i);
  return 0;
}
