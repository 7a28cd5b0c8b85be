/*
 * Lets the user preselect series of regulating and thermostatic riser valves in two grids.
 * showValvePreselectionDialog loads the catalogue and the stored preselections, hands the dialog
 * copies and saves them only after OK. The number 0 stands for the regulating side and 1 for the
 * thermostatic side, while globalKind uses 1 and 2 for them and 0 for neither. The grids store no
 * text: they ask for each cell through WM_NOTIFY, so after a change of a container recount has to
 * adjust the rows before updateButtons looks at the selection.
 */
#include "ArmaturAuswahlDlg.h"

#include "ArmaturInfoDlg.h"
#include "ArmaturWahlDlg.h"
#include "Config1988.h"
#include "GridCell.h"
#include "GridNotify.h"
#include "MarvekLib.h"
#include "MvkToolTipCtrl.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PotableCadApp.h"
#include "PotableVars.h"
#include "ReportUtil.h"
#include "Strangventil.h"
#include "ZirkAnlage.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"

#include <cstdlib>
#include <cstring>

namespace {

// A text handed to the grid, which frees it.
char* ArmaturAuswahlGridText(const std::string& text) {
  // One byte more than the text, for the terminator. If the allocation fails, the null pointer is
  // passed on to the cell.
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Probes indexes until the container returns null. The same index is the grid's row number, so
// rows and versions correspond one to one.
int ArmaturAuswahlCount(const mvkArmaturenContainer& container) {
  int count = 0;
  while (mvkArmaturenContainer::getArmaturAt(&container, count)) ++count;
  return count;
}

// A window counts as its own child here, so focus on the grid itself is recognised as well as
// focus on an inner control.
bool ArmaturAuswahlIsChildOf(ui::HWND child, ui::HWND parent) {
  for (ui::HWND at = child; at; at = ui::GetParent(at))
    if (at == parent) return true;
  return false;
}

}  // namespace

CArmaturAuswahlDlg::CArmaturAuswahlDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

CArmaturAuswahlDlg::~CArmaturAuswahlDlg() = default;

void CArmaturAuswahlDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::CWnd* regulatingKind = GetDlgItem(kRegulatingKind);
  ui::CWnd* thermostaticKind = GetDlgItem(kThermostaticKind);
  if (!dx->m_bSaveAndValidate) {
    if (regulatingKind) regulatingKind->SendMessage(ui::BM_SETCHECK, globalKind == 1 ? ui::BST_CHECKED : 0);
    if (thermostaticKind)
      thermostaticKind->SendMessage(ui::BM_SETCHECK, globalKind == 2 ? ui::BST_CHECKED : 0);
    return;
  }
  // Reading back knows two outcomes, 2 with the thermostatic button checked and 1 otherwise. A
  // globalKind of 0 therefore does not survive UpdateData(TRUE); updateButtons derives it again
  // when the drawing contains riser valves.
  globalKind = thermostaticKind && thermostaticKind->SendMessage(ui::BM_GETCHECK) == ui::BST_CHECKED ? 2 : 1;
}

ui::BOOL CArmaturAuswahlDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(langText("Strangventile - Armaturenvorauswahl"));
  toolTip_ = std::make_unique<mvkToolTipCtrl>();
  toolTip_->Create(this, 0);
  const struct {
    int ids[2];
    const char* title;
    const char* text;
  } tips[] = {{{kAddRegulating, kAddThermostatic},
               "Armaturen hinzufügen",
               "Armaturenserie(n) in die Zeichnung übernehmen"},
              {{kDeleteRegulating, kDeleteThermostatic},
               "Armaturen löschen",
               "Die ausgewählte Armaturenserie aus der Zeichnung entfernen"},
              {{kInfoRegulating, kInfoThermostatic},
               "Armaturen Informationen",
               "Kennlinien zu der ausgewählten Armaturenserie sichten"}};
  PotableCadApp* app = getPotableCadApp();
  for (const auto& tip : tips)
    for (int id : tip.ids)
      if (ui::CWnd* control = GetDlgItem(id)) {
        MVKTOOLTIPINFOEX info;
        info.strTitle = langText(tip.title);
        info.strText = langText(tip.text);
        toolTip_->addTool(control, &info, app ? app->instance() : nullptr);
      }
  // Gathers the riser valves of all circulation systems for updateButtons. The pointers are
  // borrowed from the network.
  if (mvkNetContainer* network = getNetContainer())
    for (const auto& system : network->zirkAnlagen)
      for (mvkNetBauteil* part : system->strangventile)
        if (auto* valve = dynamic_cast<Strangventil*>(part)) strangventile.push_back(valve);
  // The grids must be attached before updateButtons and setupGrids, which skip a grid without a
  // window. A grid that already has one is not subclassed twice.
  for (auto [grid, id] :
       {std::pair{&regulatingGrid, kRegulatingGrid}, {&thermostaticGrid, kThermostaticGrid}})
    if (!grid->m_hWnd)
      if (ui::HWND control = ui::GetDlgItem(m_hWnd, id)) grid->SubclassGrid(control);
  updateButtons();
  setupGrids();
  // The two buttons are hidden but still carry globalKind through DoDataExchange, so they must
  // stay in the dialog.
  showDlgItem(this, kRegulatingKind, false);
  showDlgItem(this, kThermostaticKind, false);
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CArmaturAuswahlDlg::setupGrids() {
  for (CMvkGridCtrl* grid : {&regulatingGrid, &thermostaticGrid}) {
    if (!grid->m_hWnd) continue;
    grid->SetRowHeaderWidth(2);
    grid->SetContextMenu(0, ui::FALSE, ui::FALSE);
    // The order of the columns is fixed by onGridNotify, which answers 0 with the manufacturer, 1
    // with the model and 2 with the version.
    grid->AddColumn(GK_TEXT, langText("Hersteller").c_str(), nullptr, 3, GF_READONLY, 0);
    grid->AddColumn(GK_TEXT, langText("Ventiltyp").c_str(), nullptr, 8, GF_READONLY, 0);
    grid->AddColumn(GK_TEXT, langText("Ausführung").c_str(), nullptr, 3, GF_READONLY, 0);
  }
  recount();
}

void CArmaturAuswahlDlg::recount() {
  for (auto [grid, copy] : {std::pair{&regulatingGrid, &regulating}, {&thermostaticGrid, &thermostatic}}) {
    if (!grid->m_hWnd) continue;
    const int rows = ArmaturAuswahlCount(*copy);
    if (grid->RowCount() != rows) grid->SetRowCount(rows);
    // Redrawn even if the number of rows is the same, because the texts are fetched again only
    // when the cells are painted.
    grid->RedrawCells(-1, -1);
  }
}

void CArmaturAuswahlDlg::updateButtons() {
  if (!strangventile.empty()) {
    int thermostaticCount = 0, fixedCount = 0;
    for (const Strangventil* valve : strangventile) {
      if (valve->isThermostatic()) ++thermostaticCount;
      if (valve->hasPresetFlag()) ++fixedCount;
    }
    const int count = static_cast<int>(strangventile.size());
    // The valves in the drawing decide the kind. Of four valves, none thermostatic gives 1, all
    // four give 2 and a mixture gives 0; a single valve with the preset flag also forces 0.
    // Without valves globalKind stays as it is.
    globalKind = fixedCount > 0 ? 0 : thermostaticCount == 0 ? 1 : thermostaticCount == count ? 2 : 0;
  }
  const bool regulatingRow = regulatingGrid.m_hWnd && regulatingGrid.GetSelRow() >= 0;
  const bool thermostaticRow = thermostaticGrid.m_hWnd && thermostaticGrid.GetSelRow() >= 0;
  enableDlgItem(this, kDeleteRegulating, regulatingRow);
  enableDlgItem(this, kInfoRegulating, regulatingRow);
  enableDlgItem(this, kDeleteThermostatic, thermostaticRow);
  enableDlgItem(this, kInfoThermostatic, thermostaticRow);
}

// Tells which side a key press belongs to. The buttons are siblings of the grids, not children, so
// they are matched by their control ids. -1 means that the focus is on neither side.
int CArmaturAuswahlDlg::focusedSide() const {
  const ui::HWND focus = ui::GetFocus();
  if (!focus) return -1;
  if ((regulatingGrid.m_hWnd && ArmaturAuswahlIsChildOf(focus, regulatingGrid.m_hWnd)) ||
      ui::GetDlgCtrlID(focus) == kAddRegulating || ui::GetDlgCtrlID(focus) == kDeleteRegulating ||
      ui::GetDlgCtrlID(focus) == kInfoRegulating)
    return 0;
  if ((thermostaticGrid.m_hWnd && ArmaturAuswahlIsChildOf(focus, thermostaticGrid.m_hWnd)) ||
      ui::GetDlgCtrlID(focus) == kAddThermostatic || ui::GetDlgCtrlID(focus) == kDeleteThermostatic ||
      ui::GetDlgCtrlID(focus) == kInfoThermostatic)
    return 1;
  return -1;
}

void CArmaturAuswahlDlg::onAdd(int side) {
  UpdateData(ui::TRUE);
  if (side == 0 || side == 1) {
    std::string manufacturer, model, version;
    mvkArmaturenAusf* chosen = nullptr;
    // The result and the pointer are both tested, so a cancelled choice changes nothing. The side
    // also tells chooseArmatur which kind to offer.
    if (chooseArmatur(&getArmaturenKatalog(), this, manufacturer, model, version, chosen, side) == 1 &&
        chosen) {
      (side == 0 ? regulating : thermostatic).insertAusf(chosen);
      recount();
      updateButtons();
    }
  }
  UpdateData(ui::FALSE);
}

void CArmaturAuswahlDlg::onDelete(int side) {
  UpdateData(ui::TRUE);
  if (mvkMessageBox(langText("Soll die Armaturenreihe wirklich gelöscht werden?"),
                    os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES &&
      (side == 0 || side == 1)) {
    CMvkGridCtrl& grid = side == 0 ? regulatingGrid : thermostaticGrid;
    mvkArmaturenContainer& copy = side == 0 ? regulating : thermostatic;
    if (mvkArmaturenAusf* version = mvkArmaturenContainer::getArmaturAt(&copy, grid.GetSelRow())) {
      copy.removeAusf(version);
      // Clears the selection, as the next version moves up into the removed row; updateButtons
      // then disables the delete and info buttons until a row is chosen.
      grid.SelectRow(-1);
    }
    // side + 1 is the globalKind of this side: emptying the thermostatic container resets a kind
    // of 2 to 0, but leaves a kind of 1 alone.
    if (copy.hersteller.empty() && globalKind == side + 1) globalKind = 0;
  }
  recount();
  updateButtons();
  UpdateData(ui::FALSE);
}

void CArmaturAuswahlDlg::onInfo(int side) {
  UpdateData(ui::TRUE);
  mvkArmaturenAusf* version = nullptr;
  if (side == 0 || side == 1)
    version = mvkArmaturenContainer::getArmaturAt(
        side == 0 ? &regulating : &thermostatic, (side == 0 ? regulatingGrid : thermostaticGrid).GetSelRow());
  if (version) {
    // Declared before the dialog so that the language resources are active when it is built and
    // until it is destroyed.
    CLangResourceScope resources;
    CArmaturInfoDlg info(this);
    info.ausfuehrung = version;
    info.DoModal();
  } else {
    mvkMessageBox(langText("Die Daten konnten nicht gefunden werden.\nBitte neu zuweisen."),
                  os::MB_ICONINFORMATION);
  }
  updateButtons();
  UpdateData(ui::FALSE);
}

void CArmaturAuswahlDlg::onGridNotify(int side, NMGRIDCELL& cell) {
  const mvkArmaturenContainer& copy = side == 0 ? regulating : thermostatic;
  switch (static_cast<int>(cell.code)) {
    case GN_GETVALUE: {
      const mvkArmaturenAusf* version = mvkArmaturenContainer::getArmaturAt(&copy, cell.row);
      if (!version) return;  // unanswered: the grid ends here
      cell.answer = 1;
      // Without a data pointer the grid only asks whether the row exists, and the answer 1 is
      // enough.
      if (!cell.data) return;
      // Model and manufacturer are found by climbing the owner chain. A missing link leaves the
      // column empty instead of stopping the answer.
      const auto* model = dynamic_cast<const mvkArmaturenModell*>(version->owner);
      const auto* manufacturer = model ? dynamic_cast<const mvkArmaturenHersteller*>(model->owner) : nullptr;
      std::string text;
      if (cell.column == 0)
        text = manufacturer ? manufacturer->name : std::string();
      else if (cell.column == 1)
        text = model ? model->name : std::string();
      else if (cell.column == 2)
        text = version->name;
      static_cast<CGrCellValue*>(cell.data)->text = ArmaturAuswahlGridText(text);
      return;
    }
    case GN_DBLCLICK:
      onInfo(side);
      return;
    case GN_ROWSELECTED:
      updateButtons();
      UpdateData(ui::FALSE);
      return;
    case GN_DELETEROWS:
      cell.answer = 0;  // the dialog removes the version itself
      onDelete(side);
      return;
    default:
      return;
  }
}

ui::BOOL CArmaturAuswahlDlg::PreTranslateMessage(ui::MSG* msg) {
  // 0x2E is the Delete key. It is caught here because the message goes to the focused child window
  // and not to the dialog; it is still passed on to the base afterwards.
  if (msg && msg->message == ui::WM_KEYDOWN && msg->wParam == 0x2E &&
      ArmaturAuswahlIsChildOf(msg->hwnd, m_hWnd))
    onDelete(focusedSide());
  return CDllDialog::PreTranslateMessage(msg);
}

ui::LRESULT CArmaturAuswahlDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_NOTIFY && lParam) {
    const ui::HWND from = reinterpret_cast<const ui::NMHDR*>(lParam)->hwndFrom;
    // lParam may be read as NMGRIDCELL only once the sender is known to be one of the two grids;
    // other controls send different structures.
    if (from && (from == regulatingGrid.m_hWnd || from == thermostaticGrid.m_hWnd)) {
      onGridNotify(from == regulatingGrid.m_hWnd ? 0 : 1, *reinterpret_cast<NMGRIDCELL*>(lParam));
      return 0;
    }
  }
  if (message == ui::WM_COMMAND && ui::HIWORD(wParam) == ui::BN_CLICKED) {
    switch (ui::LOWORD(wParam)) {
      case kAddRegulating:
        onAdd(0);
        return 0;
      case kAddThermostatic:
        onAdd(1);
        return 0;
      case kDeleteRegulating:
        onDelete(0);
        return 0;
      case kDeleteThermostatic:
        onDelete(1);
        return 0;
      case kInfoRegulating:
        onInfo(0);
        return 0;
      case kInfoThermostatic:
        onInfo(1);
        return 0;
      // These two commands are consumed without any action, so the base class does not get to
      // handle them.
      case 9:
      case 1349:
        return 0;
      default:
        break;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

intptr_t showValvePreselectionDialog(ui::CWnd* parent) {
  ui::CWaitCursor wait;
  mvkArmaturenContainer& katalog = getArmaturenKatalog();
  // onAdd chooses from this catalogue, so it is loaded before the dialog opens. If nothing could
  // be loaded, the message appears and the stored preselections can still be viewed or deleted.
  if (katalog.loadKataloge() == 0)
    mvkMessageBox(
        langText("Es konnten keine Ventildaten geladen werden.\nBitte Hersteller-Produktdaten installieren."),
        os::MB_ICONINFORMATION);
  intptr_t result = ui::IDCANCEL;
  {
    CLangResourceScope resources;
    auto dialog = std::make_unique<CArmaturAuswahlDlg>(parent);
    MARVEKVARS& vars = getPotableVars();
    getStrvVorwahl().loadFromSetting(&vars, "TW_STRV");
    getTstrvVorwahl().loadFromSetting(&vars, "TW_TSTRV");
    C1988Config& config = getC1988Config();
    dialog->globalKind = config.strvMode;
    // The dialog works on copies, so Cancel leaves the global preselections untouched.
    dialog->regulating.copyFrom(getStrvVorwahl());
    dialog->thermostatic.copyFrom(getTstrvVorwahl());
    result = dialog->DoModal();
    if (result == ui::IDOK) {
      getStrvVorwahl().copyFrom(dialog->regulating);
      getTstrvVorwahl().copyFrom(dialog->thermostatic);
      getStrvVorwahl().saveToSetting(&vars, "TW_STRV");
      getTstrvVorwahl().saveToSetting(&vars, "TW_TSTRV");
      // A kind is saved only if its container holds something: globalKind 2 with an empty
      // thermostatic list is stored as 0.
      config.strvMode = dialog->globalKind == 1 && !dialog->regulating.hersteller.empty()     ? 1
                        : dialog->globalKind == 2 && !dialog->thermostatic.hersteller.empty() ? 2
                                                                                              : 0;
      // After OK, calculation results beyond the peak flows no longer count as reached; a lower
      // level stays.
      if (config.calcLevel > C1988Config::kPeakFlows) config.calcLevel = C1988Config::kPeakFlows;
      config.Save();
    }
  }
  katalog.clear();
  return result;
}

void installValvePreselectionCommand() {
  // Hooks the dialog into the command table, so this has to run before the command can be used.
  getPotableCommands().runValvePreselectionDialog = [] { showValvePreselectionDialog(nullptr); };
}
