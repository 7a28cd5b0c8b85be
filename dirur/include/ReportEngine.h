#pragma once

#include "PrintEngine.h"
#include "groundwork/PrintObject.h"

#include <memory>
#include <string>

namespace dirur {

// A report of the project's print job laid out and drawn by the suite's report engine: the entry's
// print function fills it (mask and data), the print run binds it to the printer, lays it out and
// renders its pages.
class CEngineReport : public gw::IReportEngine {
 public:
  CEngineReport();
  ~CEngineReport() override;

  // The mask and the data of the report; false when the mask cannot be read.
  bool Fill(const std::string& maskPath, CDataTree* data);
  CPrintEngine& Engine() { return *engine_; }

  void Reset() override;
  void Bind(gfx::DC* dc) override;
  int Layout() override;
  void Render(int index, int pageOffset) override;

 private:
  std::unique_ptr<CPrintEngine> engine_;
};

}  // namespace dirur
