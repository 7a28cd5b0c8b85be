/*
 * Runs the steps that potable-water printouts share, for a device or a text file, and holds the
 * pressure balance arithmetic. A text export loads its own layout and then calls the printout's
 * fill function without a device.
 */
#include "ReportConventions.h"

#include "Fliessweg.h"
#include "ModuleObjects.h"
#include "NetBauteil.h"
#include "PrintEngine.h"
#include "PrintRun.h"
#include "ReportData.h"
#include "ReportLayouts.h"
#include "ReportTextFile.h"

namespace {

// The printout's engine and tree; false when either is missing.
bool ReportConventionsParts(const PotablePrintout& printout, CPrintEngine*& engine, CDataTree*& tree) {
  engine = printout.engine ? printout.engine() : nullptr;
  tree = getPotableReportTree(printout.treeName);
  return engine && tree;
}

void ReportConventionsLoad(CPrintEngine& engine, CDataTree& tree, const char* format) {
  engine.SetMaskFilePath(getPotableLayoutPath(format));
  tree.cleanUp();
  engine.SetDataPtr(&tree);
}

}  // namespace

bool fillPotableReport(const PotablePrintout& printout, gfx::DC* dc, ui::CPrintInfo* info, int* pageCounter,
                       const PotableReportWriter& write) {
  CPrintEngine* engine = nullptr;
  CDataTree* tree = nullptr;
  if (!ReportConventionsParts(printout, engine, tree)) return false;
  const bool toDevice = dc && info;
  // Without a device the layout and tree stay as they are, because exportPotableReportText has
  // already loaded the text layout and a reload would replace it.
  if (toDevice) ReportConventionsLoad(*engine, *tree, printout.layoutFormat);
  if (write) write(*tree);
  if (toDevice) {
    engine->SetCurPage(reportStartPage(*info));
    engine->SetEngineDC(dc);
  }
  engine->WriteTempFile(-1);
  if (pageCounter) *pageCounter = engine->GetPageCount();
  return true;
}

void exportPotableReportText(const PotablePrintout& printout, const std::string& format,
                             const std::string& target, std::vector<std::string>* indexList, int* pageCounter,
                             const PotableFill& fill) {
  if (format != "TXT" || target.empty() || !*printout.textLayoutFormat) return;
  CPrintEngine* engine = nullptr;
  CDataTree* tree = nullptr;
  if (!ReportConventionsParts(printout, engine, tree)) return;
  ReportConventionsLoad(*engine, *tree, printout.textLayoutFormat);
  // Text is laid out without a device: a context a print left in the engine may be gone by now, and
  // the page width a print left would spread the text over a grid of printer units.
  engine->SetEngineDC(nullptr);
  CPrintEngine::SetPageWidth(0);
  int innerPages = 0;
  if (fill) fill(nullptr, nullptr, indexList, &innerPages);
  const int pages = engine->GetPageCount();

  // The count handed in carries over several exports: 3 pages before and 2 now make 5. After a
  // failed write it stays unchanged.
  const int handedIn = pageCounter ? *pageCounter : 0;
  if (!writeReportTextFile(*engine, target, handedIn > 0)) return;
  if (pageCounter) *pageCounter = handedIn + pages;
}

// Leaves out singleResistances, which remainder subtracts separately.
float FlowPathBalance::sumLosses() const {
  float sum = waterMeter;
  sum += geodeticDifference;
  sum += filter;
  sum += softening;
  sum += dosing;
  sum += waterHeater;
  sum += otherApparatus;
  sum += minFlowPressure;
  return sum;
}

// With pump 100, supply 400, losses 350 and single resistances 50 the result is 100. The
// intermediate value is rounded to float on purpose of the order, so merging the steps can change
// the last digit.
float FlowPathBalance::remainder() const {
  const double supply = static_cast<double>(pumpIncrease) + static_cast<double>(minSupplyPressure);
  const float available = static_cast<float>(supply - static_cast<double>(sumLosses()));
  return static_cast<float>(static_cast<double>(available) - static_cast<double>(singleResistances));
}

std::string getEndComponentName(const mvkNetFliessweg* path) {
  if (!path || !path->endBauteil) return {};
  return path->endBauteil->getDisplayName();
}
