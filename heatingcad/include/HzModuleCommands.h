#pragma once
// The operations behind the module's five entry operations (HeatingServices.h) and the refill of the
// module's insulation list, which the calculation subsystem implements and registers when the module
// loads (HzSubsystem12.h).

namespace ui {
class CWnd;
}

class HzModuleCommands {
 public:
  virtual ~HzModuleCommands() = default;
  virtual void runCalcSettingsDialog(ui::CWnd* parent) = 0;
  // The pipe-table command registers applyPipeSystemColours (HeatingWindows.h) with the dialog.
  virtual void runPipeTableCommand(ui::CWnd* parent) = 0;
  virtual void runValvePreselection(ui::CWnd* parent) = 0;
  virtual void runCalculation(ui::CWnd* parent) = 0;
  virtual void runLabelSettings(ui::CWnd* parent) = 0;
  // Sets the module word "Heizung", empties and refills the module's insulation list.
  virtual void reloadInsulationTables() = 0;
};
