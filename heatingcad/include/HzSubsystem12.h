#pragma once
// The heating module's calculation subsystem (valves, calculation run, reports, dialogs, the module's
// commands and its exports object) as the rest of the module reaches it: through interfaces that the
// subsystem implements and registers when the module loads. Until one is registered, an operation that
// needs it does nothing (an entry operation runs no command, a report fills nothing, no valve data base
// is made). A registration replaces the one before and hands it back.

#include "HzDialogServices.h"
#include "HzModuleCommands.h"
#include "HzReportRoutines.h"
#include "HzSystemServices.h"

#include <memory>

HzSystemOperations* getHzSystemOperations();
std::unique_ptr<HzSystemOperations> setHzSystemOperations(std::unique_ptr<HzSystemOperations> services);
HzCalculationRun* getHzCalculationRun();
std::unique_ptr<HzCalculationRun> setHzCalculationRun(std::unique_ptr<HzCalculationRun> run);
HzWaterProperties* getHzWaterProperties();
std::unique_ptr<HzWaterProperties> setHzWaterProperties(std::unique_ptr<HzWaterProperties> table);
HzReportRoutines* getHzReportRoutines();
std::unique_ptr<HzReportRoutines> setHzReportRoutines(std::unique_ptr<HzReportRoutines> routines);
HzDialogServices* getHzDialogServices();
std::unique_ptr<HzDialogServices> setHzDialogServices(std::unique_ptr<HzDialogServices> services);
HzModuleCommands* getHzModuleCommands();
std::unique_ptr<HzModuleCommands> setHzModuleCommands(std::unique_ptr<HzModuleCommands> commands);
