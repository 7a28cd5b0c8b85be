#pragma once
// The CAD module's reports as entries of the project's print job: each report the module offers prints
// through the module's own report engine, after the project's reports.

#include "VxRnModuleExports.h"
#include "groundwork/PrintObject.h"

#include <memory>
#include <vector>

namespace desknet {

// A module report behind a print-job entry: filled only when the module has it (a calculation holds
// its data), laid out by the module's engine, its pages drawn onto the job's device.
class CModuleReportEngine : public gw::IReportEngine {
 public:
  CModuleReportEngine(CPrintEngine* engine, FillReportFn fill) : engine_(engine), fill_(fill) {}
  // False (nothing laid out) when the module has no data for the report.
  bool Fill(gfx::DC* dc, gw::CPrintInfo& info);
  void Reset() override;
  void Bind(gfx::DC* dc) override { dc_ = dc; }
  int Layout() override;
  void Render(int index, int pageOffset) override;

 private:
  CPrintEngine* engine_;
  FillReportFn fill_;
  gfx::DC* dc_ = nullptr;
  bool filled_ = false;
};

using ModuleReportEngines = std::vector<std::unique_ptr<CModuleReportEngine>>;

// Puts an entry "<theme> - <report>" for every report of the themes that the module has now (its
// availability call) into the print job, replacing the entries of the module's earlier engines.
void SetModuleReportEntries(gw::CPrintObject& print, const CArrayEx<VxRnModule::tMainTheme>& themes,
                            ModuleReportEngines& engines);
// Takes the entries of the engines out of the print job and frees the engines.
void RemoveModuleReportEntries(gw::CPrintObject& print, ModuleReportEngines& engines);

}  // namespace desknet
