/*
 * Connects the module's engine with its user interface by registering editors, dialog callbacks,
 * commands and a progress object. installPotableWindows is the one entry point; the other
 * functions and the progress class are reached through what it registers. Control later comes back
 * the other way: the engine calls a registered function, which opens a dialog or updates the wait
 * message and returns its answer as plain values.
 */
#include "PotableWindows.h"

#include "Abschluss.h"
#include "AbschlussDlg.h"
#include "AbsperrVentilDlg.h"
#include "Absperrventil.h"
#include "AnschlussDialog.h"
#include "ArmaturAuswahlDlg.h"
#include "Ausdehnungsgefaess.h"
#include "AusdehnungsgefaessDlg.h"
#include "C1988ConfigDlg.h"
#include "ComponentEditors.h"
#include "Config1988.h"
#include "Dose.h"
#include "DoseDlg.h"
#include "Druckminderer.h"
#include "DruckmindererDlg.h"
#include "Filter.h"
#include "FilterDlg.h"
#include "Formstueck.h"
#include "FormstueckDlg.h"
#include "Hausanschluss.h"
#include "HausanschlussDlg.h"
#include "Hydrant.h"
#include "HydrantDlg.h"
#include "MainWnd.h"
#include "ManufacturerData.h"
#include "Mischer.h"
#include "MischerDlg.h"
#include "ModuleProgress.h"
#include "PotableReports.h"
#include "Pumpe.h"
#include "PumpeDlg.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "RohrDlg.h"
#include "Rueckflussverhinderer.h"
#include "RueckflussverhindererDlg.h"
#include "Strangausgang.h"
#include "StrangausgangDlg.h"
#include "Strangeingang.h"
#include "StrangeingangDlg.h"
#include "Strangventil.h"
#include "StrangventilDlg.h"
#include "StuecklisteExports.h"
#include "SystemTrenner.h"
#include "TStueckDlg.h"
#include "Tstueck.h"
#include "TwPumpenKatalogDlg.h"
#include "Ventil.h"
#include "VentilDlg.h"
#include "VenturiDuese.h"
#include "VenturiDueseDlg.h"
#include "Verbraucher.h"
#include "VerbraucherDlg.h"
#include "Verteiler.h"
#include "VerteilerDlg.h"
#include "WaitMessage.h"
#include "Wassererwaermer.h"
#include "WassererwaermerDlg.h"
#include "Zaehler.h"
#include "ZaehlerDlg.h"
#include "ZirkWaitMessageBoxDlg.h"
#include "ui/App.h"
#include "ui/Host.h"

#include <memory>

namespace {

// The module's wait message over the main window, and the circulation box for the simulation.
class PotableWaitMessage : public ModuleProgress {
 public:
  // The text, percentage and show calls go to the message that the holder supplies at that moment,
  // while hiding goes through the holder itself.
  void setText(const std::string& text) override { wait()->SetText(text); }
  void setPercent(int percent) override { wait()->SetProzent(percent); }
  void show() override { wait()->Show(ui::AfxGetMainWnd()); }
  void hide() override { mvkWaitMessageHolder::getInstance()->hide(); }
  void showDrawing() override {
    // The redraw has to come before the pause, so that the pause leaves the updated drawing on
    // view before the calculation goes on.
    redrawDrawing();
    ui::GetHost().Sleep(100);
  }
  // Returns the address of a member, so the pointer is valid only as long as this progress object
  // lives and must not be deleted by the caller.
  ZirkSimulationProgress* simulation() override { return &circulationBox_; }

 private:
  // Fetched anew on each call, so this class keeps no pointer that could go stale between calls.
  static CWaitMessage* wait() { return mvkWaitMessageHolder::getInstance()->get(); }
  CZirkWaitBoxProgress circulationBox_;
};

// The template argument is the key of the registration, so each component class needs its own
// line, even where two classes share an editor. A new component class with a dialog has to be
// added here.
void installComponentEditors() {
  setComponentEditor<Abschluss>(editAbschluss);
  setComponentEditor<Absperrventil>(editAbsperrventil);
  setComponentEditor<Ausdehnungsgefaess>(editAusdehnungsgefaess);
  setComponentEditor<Dose>(editDose);
  setComponentEditor<Druckminderer>(editDruckminderer);
  setComponentEditor<Filter>(editFilter);
  // SystemTrenner has no editor of its own in this list and opens the one used for Filter.
  setComponentEditor<SystemTrenner>(editFilter);
  setComponentEditor<Formstueck>(editFormstueck);
  setComponentEditor<Hausanschluss>(editHausanschluss);
  setComponentEditor<Hydrant>(editHydrant);
  setComponentEditor<Mischer>(editMischer);
  setComponentEditor<Pumpe>(editPumpe);
  setComponentEditor<Rohr>(editRohr);
  setComponentEditor<Rueckflussverhinderer>(editRueckflussverhinderer);
  setComponentEditor<Strangausgang>(editStrangausgang);
  setComponentEditor<Strangeingang>(editStrangeingang);
  setComponentEditor<Strangventil>(editStrangventil);
  setComponentEditor<Tstueck>(editTstueck);
  setComponentEditor<Ventil>(editVentil);
  setComponentEditor<VenturiDuese>(editVenturiDuese);
  setComponentEditor<Verbraucher>(editVerbraucher);
  setComponentEditor<Verteiler>(editVerteiler);
  setComponentEditor<Wassererwaermer>(editWassererwaermer);
  setComponentEditor<Zaehler>(editZaehler);
}

// The framework's dialogs of the connection designations: one row per connection, or one for all.
int chooseDesignationsInDialog(const std::string& componentName, std::vector<ConnectionDesignation>& rows,
                               bool perConnection, ui::CWnd* parent) {
  // The dialog works on its own record type, so name, key and size are copied into a second list
  // that keeps the order of rows.
  std::vector<AnschlussAuswahl> records;
  for (const ConnectionDesignation& row : rows) records.push_back({row.name, row.key, row.size});
  // Every answer except 1 is returned as 2 before anything is copied back, so a cancelled dialog
  // leaves the caller's rows unchanged.
  if (chooseAnschluesse(componentName, records, perConnection, parent) != 1) return 2;
  // Only the key is taken over, and it is matched by index: records[i] must still belong to
  // rows[i] after the dialog.
  for (size_t i = 0; i < rows.size(); ++i) rows[i].key = records[i].key;
  return 1;
}

}  // namespace

// The exporter of entry 25 may be set before or after registerReportTree, whose callbacks read the
// entry at call time. The number itself must follow the position of "Stückliste" in the report
// table.
void installPotableWindows() {
  installComponentEditors();
  // The first callback only runs its modal dialog and passes no answer on; the second one reports
  // 1 or 2 and changes the rows.
  setConnectionChoiceWindows({[](ui::CWnd* parent) {
                                CDllDialog dialog(14117, parent);
                                dialog.DoModal();
                              },
                              chooseDesignationsInDialog});
  // The progress object is handed over with its ownership, so nothing here keeps a pointer to it.
  setModuleProgress(std::make_unique<PotableWaitMessage>());
  installCalcSettingsCommand();
  installValvePreselectionCommand();
  installPipeDataCommand();
  installPumpenKatalogDialog();
  // The bill of materials exports to the spreadsheet, ASD, UGS and GAEB files through their dialogs.
  potableReportEntry(25)->fillText = exportStueckliste;
  // Reduces the numeric result to a yes or no: just 1 counts as initialised.
  getPotableCommands().initManufacturerData = [] { return initManufacturerData() == 1; };
}
