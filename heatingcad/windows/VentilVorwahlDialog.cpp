/*
 * Runs the dialog that holds one list of preselected valves per kind, together with the authority
 * and pressure-difference bounds, and writes both to the heating configuration on OK. Each Side
 * bundles the controls of one kind, and WindowProc routes a click or key to the Side it concerns.
 * The lists live in the list boxes while the dialog is open, with tabs between maker, type and
 * version; the configuration keeps the same entries with semicolons. The strand layout shows only
 * part of the controls, so code for the others depends on full() or on a box having a window. The
 * all-valves switch and the clearing of a replace flag reach the configuration at once, the rest
 * waits for OnOK.
 */
#include "VentilVorwahlDialog.h"

#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzDialogExchange.h"
#include "HzNetBauteil.h"
#include "HzValveDialogSupport.h"
#include "HzValveReplace.h"
#include "MarvekVars.h"
#include "NumberExchange.h"
#include "VdiLesen.h"
#include "VentilDatenbank.h"
#include "VentilInfoDialog.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Cursor.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// 0x2E is the virtual-key code of Delete, as WM_KEYDOWN carries it; read as a character it would
// be a full stop.
constexpr char kVorwahlDeleteKey = 0x2E;
// Upper limit of the pressure-difference fields, shared by both valve groups.
constexpr int kVorwahlMaxDp = 5000000;

// A preselection entry ("M;T;V") as the list shows it (tabs) and back.
std::string VorwahlReplace(std::string text, char from, char to) {
  // Replaces every occurrence, so the round trip holds only while no name contains a tab or
  // semicolon itself. The text is taken by value and the caller's string stays as it was.
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

// "USE_ALLEVENTILE" in the settings store: the drawing, then the tables.
void VorwahlStoreAllValves(int value) {
  if (MARVEKVARS* vars = getMarvekVars()) vars->setInt("USE_ALLEVENTILE", &value, kVarsDrawingFirst);
}

// Points into the configuration, so writing through the result changes the settings directly. Any
// kind other than 0 and 1 gets the strand list.
std::vector<std::string>* VorwahlSettingsList(CHeizungConfig& config, int kind) {
  return kind == 0   ? &config.thkvPreselection
         : kind == 1 ? &config.rlvPreselection
                     : &config.strvPreselection;
}

}  // namespace

// The strand layout is only a starting value for the base class; DoModal puts templateId in its
// place.
CVentilVorwahlDialog::CVentilVorwahlDialog(ui::CWnd* parent) : CDllDialog(kStrandLayout, parent) {
  takeSettings();
}

// Without a configuration the members keep their defaults. OnInitDialog calls this again, so with
// a configuration present, values a caller sets on these members before DoModal are overwritten.
void CVentilVorwahlDialog::takeSettings() {
  const CHeizungConfig* config = getHeizungConfig();
  if (!config) return;
  allValves = config->useAllValves;
  rlvAll = config->rlvAll;
  rlvOpen = config->rlvOpen;
  thkvAll = config->thkvAll;
  thkvMode = config->thkvMode;
  thkvAuthorityMin = config->thkvAuthorityMin;
  thkvAuthorityMax = config->thkvAuthorityMax;
  thkvDpMin = config->thkvDpMin;
  thkvDpMax = config->thkvDpMax;
  strvAll = config->strvAll;
  strvMode = config->strvMode;
  strvAuthorityMin = config->strvAuthorityMin;
  strvAuthorityMax = config->strvAuthorityMax;
  strvDpMin = config->strvDpMin;
  strvDpMax = config->strvDpMax;
}

// The template may be chosen after construction, so it is handed to the base class, also as the
// help id, just before the run.
intptr_t CVentilVorwahlDialog::DoModal() {
  templateId_ = templateId;
  m_nIDHelp = templateId;
  return CDllDialog::DoModal();
}

// Moves values both ways, depending on the direction in dx. Each range check directly follows the
// exchange of its own field, so that a failed check refers to that field.
void CVentilVorwahlDialog::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  if (full()) {
    hzDdxRadio(dx, m_hWnd, {kThkvModeFirst, kThkvModeSecond}, thkvMode);
    ui::DDX_Check(dx, kRlvOpen, rlvOpen);
    ui::DDX_Check(dx, kThkvAll, thkvAll);
    ui::DDX_Check(dx, kRlvAll, rlvAll);
    ui::DDX_Check(dx, kStrvAll, strvAll);
    ui::DDX_Text(dx, kThkvDpMin, thkvDpMin);
    ui::DDV_MinMaxInt(dx, thkvDpMin, 0, kVorwahlMaxDp);
    ui::DDX_Text(dx, kThkvDpMax, thkvDpMax);
    ui::DDV_MinMaxInt(dx, thkvDpMax, 0, kVorwahlMaxDp);
    DDX_BFText(dx, kThkvAuthorityMax, thkvAuthorityMax);
    // Authorities are accepted from 0 to 0.99; an entry of 1.0 is rejected.
    ui::DDV_MinMaxDouble(dx, thkvAuthorityMax, 0.0, 0.99);
    DDX_BFText(dx, kThkvAuthorityMin, thkvAuthorityMin);
    ui::DDV_MinMaxDouble(dx, thkvAuthorityMin, 0.0, 0.99);
    ui::DDX_Check(dx, kAllValves, allValves);
  }
  // The strand fields are exchanged in both layouts and therefore stand outside the full() block.
  hzDdxRadio(dx, m_hWnd, {kStrvModeFirst, kStrvModeSecond}, strvMode);
  ui::DDX_Text(dx, kStrvDpMax, strvDpMax);
  ui::DDV_MinMaxInt(dx, strvDpMax, 0, kVorwahlMaxDp);
  ui::DDX_Text(dx, kStrvDpMin, strvDpMin);
  ui::DDV_MinMaxInt(dx, strvDpMin, 0, kVorwahlMaxDp);
  DDX_BFText(dx, kStrvAuthorityMax, strvAuthorityMax);
  ui::DDV_MinMaxDouble(dx, strvAuthorityMax, 0.0, 0.99);
  DDX_BFText(dx, kStrvAuthorityMin, strvAuthorityMin);
  ui::DDV_MinMaxDouble(dx, strvAuthorityMin, 0.0, 0.99);
}

// Returns a reference because remove and replaceSwitched assign through it.
int& CVentilVorwahlDialog::replaceMember(int kind) {
  return kind == 0 ? thkvAll : kind == 1 ? rlvAll : strvAll;
}

// Null means the control belongs to no kind, as with the all-valves box or the import button.
CVentilVorwahlDialog::Side* CVentilVorwahlDialog::sideOfControl(int id) {
  for (Side& side : sides_)
    if (id == side.list || id == side.add || id == side.remove || id == side.info || id == side.replaceBox)
      return &side;
  return nullptr;
}

// The handle is tested first because GetFocus can return null, which would otherwise match a box
// that has no window in this layout.
CVentilVorwahlDialog::Side* CVentilVorwahlDialog::focusedSide() {
  const ui::HWND focus = ui::GetFocus();
  for (Side& side : sides_)
    if (side.box.m_hWnd && focus == side.box.m_hWnd) return &side;
  return nullptr;
}

// Gives the texts in display order and still with tabs; a box without a window counts as empty.
std::vector<std::string> CVentilVorwahlDialog::entries(const Side& side) const {
  std::vector<std::string> texts;
  if (!side.box.m_hWnd) return texts;
  for (int i = 0; i < side.box.GetCount(); ++i) texts.push_back(side.box.GetText(i));
  return texts;
}

ui::BOOL CVentilVorwahlDialog::OnInitDialog() {
  CDllDialog::OnInitDialog();
  CHeizungConfig* config = getHeizungConfig();
  for (Side& side : sides_) {
    // A list missing from the current layout leaves its box without a window, which the other
    // methods test before they use it.
    if (!GetDlgItem(side.list)) continue;
    side.box.SubclassDlgItem(side.list, this);
    side.box.keys = std::string(1, kVorwahlDeleteKey);
    // Manufacturer, type and version in columns.
    const int columns[2] = {48, 148};
    side.box.SetTabStops(2, columns);
    if (config)
      for (const std::string& entry : *VorwahlSettingsList(*config, side.kind))
        side.box.AddString(VorwahlReplace(entry, ';', '\t'));
    // Starts without a selection, so updateButtons below disables remove and information.
    side.box.SetCurSel(-1);
  }
  takeSettings();
  for (Side& side : sides_) {
    updateButtons(side);
    enableReplaceBox(side);
  }
  // Replacing existing valves needs a calculation state of at least kCaptured. This follows the
  // loop because enableReplaceBox looks only at whether the list is filled.
  if (!config || config->calcState < CHeizungConfig::kCaptured)
    for (int id : {kThkvAll, kRlvAll, kStrvAll}) enableDlgItem(this, id, false);
  enableModes();
  // A value found in the settings store overrides the one takeSettings copied from the
  // configuration, so this must come after that call.
  int stored = allValves;
  if (MARVEKVARS* vars = getMarvekVars(); vars && vars->getInt("USE_ALLEVENTILE", &stored, kVarsDrawingFirst))
    allValves = stored;
  // The box is hidden but still exchanged in the full layout, so rlvOpen passes through to OnOK
  // with its value.
  showDlgItem(this, kRlvOpen, false);
  // Members changed after the base class initialised the dialog, so the controls are filled again
  // here.
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

// Mode 0 bounds by authority, the other mode by pressure difference. With thkvMode 1, both
// authority fields are disabled and the maximum pressure difference is enabled; the minimum
// pressure difference is left alone in either mode.
void CVentilVorwahlDialog::enableModes() {
  if (full()) {
    enableDlgItem(this, kThkvAuthorityMin, thkvMode == 0);
    enableDlgItem(this, kThkvAuthorityMax, thkvMode == 0);
    enableDlgItem(this, kThkvDpMax, thkvMode != 0);
  }
  enableDlgItem(this, kStrvAuthorityMin, strvMode == 0);
  enableDlgItem(this, kStrvAuthorityMax, strvMode == 0);
  enableDlgItem(this, kStrvDpMax, strvMode != 0);
}

void CVentilVorwahlDialog::updateButtons(Side& side) {
  const bool selected = side.box.m_hWnd && side.box.GetCurSel() >= 0;
  enableDlgItem(this, side.remove, selected);
  enableDlgItem(this, side.info, selected);
}

// An empty list has nothing to replace with, so the box is enabled only when entries exist. For
// kind 1 the kRlvOpen box follows the same rule.
void CVentilVorwahlDialog::enableReplaceBox(Side& side) {
  const bool filled = side.box.m_hWnd && side.box.GetCount() > 0;
  enableDlgItem(this, side.replaceBox, filled);
  if (side.kind == 1) enableDlgItem(this, kRlvOpen, filled);
}

// Lets the database run the valve choice and appends the result as a tabbed entry. With all valves
// switched on the choice covers kVentilAlle, otherwise only this side's kind.
void CVentilVorwahlDialog::add(Side& side) {
  VentilDatenbank* data = getHzVentilDatenbank();
  if (!data || !side.box.m_hWnd) return;
  VentilDaten record;
  record.Clear();
  // Only 1 counts as a choice made; the starting value 2 stands for none.
  int chosen = 2;
  {
    // The inner block limits the wait cursor to the database call.
    ui::CWaitCursor wait;
    chosen = data->AutoAuswahl(&record, allValves ? kVentilAlle : side.kind, this);
  }
  if (chosen != 1) return;
  const std::string entry =
      ventilText(record.manufacturer) + "\t" + ventilText(record.type) + "\t" + ventilText(record.version);
  const std::vector<std::string> known = entries(side);
  // Duplicates are recognised by the whole text, case included; a known entry is not added twice.
  if (std::find(known.begin(), known.end(), entry) == known.end()) side.box.AddString(entry);
  enableReplaceBox(side);
}

// Takes the selected entry out of the box and withdraws the replace choice of this kind. The list
// itself reaches the configuration only in OnOK, but the replace flag is cleared there
// immediately.
void CVentilVorwahlDialog::remove(Side& side) {
  if (!side.box.m_hWnd) return;
  const int at = side.box.GetCurSel();
  if (at >= 0) side.box.DeleteString(static_cast<ui::UINT>(at));
  // Clearing the selection keeps a second press of Delete from removing a neighbouring entry.
  side.box.SetCurSel(-1);
  replaceMember(side.kind) = 0;
  hzSetCheck(this, side.replaceBox, false);
  if (CHeizungConfig* config = getHeizungConfig())
    if (int32_t* flag = hzReplaceExistingFlag(*config, side.kind)) *flag = 0;
  if (side.kind == 1 && side.box.GetCount() == 0) enableDlgItem(this, kRlvOpen, false);
  updateButtons(side);
}

void CVentilVorwahlDialog::information(Side& side) {
  VentilDatenbank* data = getHzVentilDatenbank();
  if (!data || !data->HasData())
    hzUi().message(
        heating::hzLang("Es konnten keine Ventildaten geladen werden.\nBitte Hersteller-Produktdaten "
                        "installieren."),
        os::MB_OK | os::MB_ICONINFORMATION);
  const int at = side.box.m_hWnd ? side.box.GetCurSel() : -1;
  if (at < 0 || !data) return;
  const std::string entry = side.box.GetText(at);
  const size_t first = entry.find('\t');
  // Splits at the first two tabs. For "A\tB\tC" first is 1 and second is 3, giving maker "A", type
  // "B" and version "C"; with fewer than two tabs nothing is looked up.
  const size_t second = first == std::string::npos ? std::string::npos : entry.find('\t', first + 1);
  if (second == std::string::npos) return;
  const std::string maker = entry.substr(0, first), type = entry.substr(first + 1, second - first - 1);
  const std::string version = entry.substr(second + 1);
  if (maker.empty() || type.empty() || version.empty()) return;
  VentilDaten record;
  record.Clear();
  setVentilText(record.manufacturer, maker);
  setVentilText(record.type, type);
  setVentilText(record.version, version);
  if (data->FindVentil(record, side.kind) == kVentilGefunden) {
    CVentilInfoDialog info(this);
    // The info dialog gets a pointer to the local record, which stays valid because DoModal
    // returns before the record goes out of scope.
    info.record = &record;
    info.DoModal();
    return;
  }
  const std::string format = heating::hzLang(
      "Die Daten des Ventiltyps \"%s\"\ndes Herstellers \"%s\" konnten nicht gefunden werden.\nBitte neu "
      "zuweisen.");
  // The format's length already includes its two placeholders, so adding both names and one
  // terminator leaves enough room. Type comes before maker, an order a translation has to keep.
  std::vector<char> text(format.size() + type.size() + maker.size() + 1);
  std::snprintf(text.data(), text.size(), format.c_str(), type.c_str(), maker.c_str());
  hzUi().message(text.data(), os::MB_OK | os::MB_ICONINFORMATION);
}

void CVentilVorwahlDialog::replaceSwitched(Side& side) {
  replaceMember(side.kind) = hzReplaceBoxSwitched(this, side.replaceBox, side.kind);
}

// Ticking the box only sets the switch. Unticking it checks each listed entry against its own kind
// and offers to delete those not found. Without a database the switch keeps its former value, and
// the last line resets the box to match.
void CVentilVorwahlDialog::allValvesSwitched() {
  CHeizungConfig* config = getHeizungConfig();
  VentilDatenbank* data = getHzVentilDatenbank();
  // stored goes to the settings, allValves to the check box; they differ only when the user
  // declines to delete the unmatched entries.
  int stored = allValves;
  if (hzIsChecked(this, kAllValves)) {
    allValves = stored = 1;
  } else if (data) {
    allValves = stored = 0;
    // The entries are looked up in their own kind only.
    if (config) config->useAllValves = 0;
    // Row numbers per kind, collected in ascending order.
    std::vector<int> missing[3];
    for (Side& side : sides_)
      for (int i = 0; side.box.m_hWnd && i < side.box.GetCount(); ++i) {
        const std::string entry = side.box.GetText(i);
        const std::vector<std::string> names = [&] {
          // Parts that are not present stay empty: "A\tB" yields "A", "B" and an empty version.
          // The third part takes the whole remainder.
          std::vector<std::string> parts(3);
          size_t from = 0;
          for (int p = 0; p < 3; ++p) {
            const size_t tab = p < 2 ? entry.find('\t', from) : std::string::npos;
            parts[p] = entry.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
            if (tab == std::string::npos) break;
            from = tab + 1;
          }
          return parts;
        }();
        VentilDaten record;
        record.Clear();
        setVentilText(record.manufacturer, names[0]);
        setVentilText(record.type, names[1]);
        setVentilText(record.version, names[2]);
        if (names[0].empty() || names[1].empty() || data->FindVentil(record, side.kind) != kVentilGefunden)
          missing[side.kind].push_back(i);
      }
    const bool any = !missing[0].empty() || !missing[1].empty() || !missing[2].empty();
    if (any) {
      if (hzUi().message(
              heating::hzLang("Unpassende Ventilauswahl !\n\nSollen die nicht zur Verfügung stehenden "
                              "Ventiltypen\naus der Auswahl entfernt werden ?"),
              os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES) {
        for (Side& side : sides_) {
          // Deletes from the bottom up so the remaining row numbers stay valid. With rows 1 and 3,
          // deleting 1 first would move the other to row 2.
          for (auto at = missing[side.kind].rbegin(); at != missing[side.kind].rend(); ++at)
            side.box.DeleteString(static_cast<ui::UINT>(*at));
          if (!side.box.m_hWnd) continue;
          side.box.SetCurSel(-1);
          updateButtons(side);
          if (side.box.GetCount() == 0) enableReplaceBox(side);
        }
      } else {
        allValves = 1;  // shown ticked; stored 0 until the dialog is confirmed
      }
    }
  }
  VorwahlStoreAllValves(stored);
  // Updates the configuration in memory; Save is called only in OnOK.
  if (config) config->useAllValves = stored;
  hzSetCheck(this, kAllValves, allValves != 0);
}

// After a confirmed import the database is replaced by a freshly loaded one, so it has to be
// fetched again through getHzVentilDatenbank. The entries already in the lists are not checked
// against the new data.
void CVentilVorwahlDialog::importValves() {
  if (runVdiImport(this) != ui::IDOK) return;
  if (VentilDatenbank* old = getHzVentilDatenbank()) old->Clear();
  setHzVentilDatenbank(std::make_unique<VentilDatenbank>());
  if (getHzVentilDatenbank()->Load() != kVentilGefunden)
    hzUi().message(hzUi().moduleString(15020), os::MB_OK | os::MB_ICONINFORMATION);
}

void CVentilVorwahlDialog::OnOK() {
  // A field that fails its check keeps the dialog open, and nothing has been stored yet.
  if (!UpdateData(ui::TRUE)) return;
  VorwahlStoreAllValves(allValves);
  CHeizungConfig* config = getHeizungConfig();
  if (config) {
    config->useAllValves = allValves;
    for (Side& side : sides_) {
      // In the strand layout the other kinds have no list box; without this skip their stored
      // lists would be overwritten with empty ones.
      if (side.kind != 2 && !full()) continue;
      std::vector<std::string>& list = *VorwahlSettingsList(*config, side.kind);
      list.clear();
      for (const std::string& entry : entries(side)) list.push_back(VorwahlReplace(entry, '\t', ';'));
      // An emptied list also resets the flags that depend on it, whatever the members hold.
      const bool filled = !list.empty();
      *hzReplaceExistingFlag(*config, side.kind) = filled ? replaceMember(side.kind) : 0;
      if (side.kind == 1) config->rlvOpen = filled ? rlvOpen : 0;
    }
    if (full()) {
      config->thkvMode = thkvMode;
      config->thkvAuthorityMin = thkvAuthorityMin;
      config->thkvAuthorityMax = thkvAuthorityMax;
      config->thkvDpMin = thkvDpMin;
      config->thkvDpMax = thkvDpMax;
    }
    config->strvMode = strvMode;
    config->strvAuthorityMin = strvAuthorityMin;
    config->strvAuthorityMax = strvAuthorityMax;
    config->strvDpMin = strvDpMin;
    config->strvDpMax = strvDpMax;
    config->saved = 0;
    // Changed settings outdate any state beyond kCaptured, so it falls back to that; lower states
    // stay as they are.
    if (config->calcState > CHeizungConfig::kCaptured) config->calcState = CHeizungConfig::kCaptured;
    config->Save();
  }
  EndDialog(ui::IDOK);
}

ui::LRESULT CVentilVorwahlDialog::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The message does not name a list, so the side is found by keyboard focus; with the focus
  // elsewhere Delete does nothing.
  if (message == ui::WM_KEYDOWN && wParam == static_cast<ui::WPARAM>(kVorwahlDeleteKey)) {
    if (Side* side = focusedSide()) remove(*side);
    return 0;
  }
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    Side* side = sideOfControl(id);
    // List boxes are handled before the buttons because a notification code has its meaning only
    // together with the control type.
    if (side && id == side->list) {
      if (code == ui::LBN_SELCHANGE) updateButtons(*side);
      if (code == ui::LBN_DBLCLK) information(*side);
      return 0;
    }
    if (code == ui::BN_CLICKED) {
      if (side && id == side->add) {
        add(*side);
        return 0;
      }
      if (side && id == side->remove) {
        remove(*side);
        return 0;
      }
      if (side && id == side->info) {
        information(*side);
        return 0;
      }
      if (side && id == side->replaceBox) {
        replaceSwitched(*side);
        return 0;
      }
      if (id == kAllValves) {
        allValvesSwitched();
        return 0;
      }
      if (id == kImport) {
        importValves();
        return 0;
      }
      // The mode is taken from the control id without UpdateData, so half-typed bounds are neither
      // checked nor overwritten. There is no return here, so the base class sees the click too.
      if (id == kThkvModeFirst || id == kThkvModeSecond) {
        thkvMode = id == kThkvModeFirst ? 0 : 1;
        enableModes();
      } else if (id == kStrvModeFirst || id == kStrvModeSecond) {
        strvMode = id == kStrvModeFirst ? 0 : 1;
        enableModes();
      }
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

// Falls back to the main window as parent and returns the dialog's end code unchanged.
intptr_t runHzVentilVorwahl(ui::CWnd* parent) {
  CVentilVorwahlDialog dialog(parent ? parent : ui::AfxGetMainWnd());
  return dialog.DoModal();
}
