/*
 * Lets the user pick a valve in three dependent lists: the manufacturer fills the types, the type
 * fills the versions, and a complete choice enables OK. List items carry pointers into the valve
 * database, which must therefore stay loaded and unchanged while the dialog is open. It works
 * either on one kind's list or on several kinds merged by manufacturer name, and runHzVentilWahl
 * sets this up before DoModal. The caller's record serves as preselection and receives the three
 * names only on OK.
 */
#include "VentilWahlDialog.h"

#include "VentilInfoDialog.h"
#include "os/CodePage.h"
#include "ui/App.h"
#include "ui/Dialog.h"

namespace {

// All kinds offer the radiator valves, return fittings and strand valves, not the automatic ones.
constexpr int kWahlOfferedKinds = 3;

// The list stores the bare pointer and does not own it. A negative index means the item was not
// added, so no data is attached.
int WahlAdd(ui::CListBox& list, const std::string& text, const void* data) {
  const int item = list.AddString(text);
  if (item >= 0) list.SetItemDataPtr(item, const_cast<void*>(data));
  return item;
}

// T must be the type that was stored with the items of this list, since the cast is unchecked.
// Null means no selection.
template <class T>
T* WahlSelected(const ui::CListBox& list) {
  const int at = list.GetCurSel();
  return at < 0 ? nullptr : static_cast<T*>(list.GetItemDataPtr(at));
}

void WahlAddTypes(ui::CListBox& list, const VentilHersteller& maker) {
  for (const auto& type : maker.typen) WahlAdd(list, type->name, type.get());
}

void WahlAddVersions(ui::CListBox& list, const VentilTyp& type) {
  // Iterates by reference because the address of each string is kept as item data; a copy would
  // leave a dangling pointer.
  for (const std::string& version : type.ausfuehrungen) WahlAdd(list, version, &version);
}

// Selects the item of exactly that text (letters without case); false when there is none.
bool WahlSelectText(ui::CListBox& list, const std::string& text) {
  if (text.empty()) return false;
  const int at = list.FindStringExact(-1, text);
  if (at < 0) return false;
  // Selecting from code sends no LBN_SELCHANGE, so the caller has to fill the next list itself.
  list.SetCurSel(at);
  return true;
}

}  // namespace

// The record is borrowed and may be null; then nothing is preselected and OnOK ends as cancelled.
CVentilWahlDialog::CVentilWahlDialog(VentilDatenbank& data, VentilDaten* record, ui::CWnd* parent)
    : CDllDialog(IDD, parent), record(record), data_(data) {}

void CVentilWahlDialog::enableChoice(bool enable) {
  enableDlgItem(this, kInformation, enable);
  enableDlgItem(this, ui::IDOK, enable);
}

ui::BOOL CVentilWahlDialog::OnInitDialog() {
  CDllDialog::OnInitDialog();
  auto filled = [](const Liste* list) { return list && !list->empty(); };
  bool any = filled(single);
  for (const Liste* list : lists) any = any || filled(list);
  // With no manufacturer in any list the dialog closes at once as cancelled, before the list boxes
  // are attached.
  if (!any) {
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  manufacturers_.SubclassDlgItem(kManufacturers, this);
  types_.SubclassDlgItem(kTypes, this);
  versions_.SubclassDlgItem(kVersions, this);
  enableChoice(false);
  // Adds each manufacturer name once. When several kinds share a name, the item keeps the pointer
  // from the first kind, which is why the handlers for all kinds search again by name.
  auto offer = [&](const Liste* list) {
    if (!list) return;
    for (const auto& maker : *list)
      if (manufacturers_.FindStringExact(-1, maker->name) < 0)
        WahlAdd(manufacturers_, maker->name, maker.get());
  };
  if (allKinds) {
    for (int k = 0; k < kWahlOfferedKinds; ++k) offer(lists[k]);
  } else {
    offer(single);
    // Compares addresses, not contents: it is true only if the caller passed the database's own
    // list of automatic strand valves.
    automaticStrandValves = single == &data_.hersteller(kVentilStrangAuto);
  }
  std::string text;
  // Restores the record's choice step by step and stops at the first name not found. OK is enabled
  // only when manufacturer, type and version all match.
  if (record && WahlSelectText(manufacturers_, ventilText(record->manufacturer))) {
    WahlAddTypes(types_, *WahlSelected<VentilHersteller>(manufacturers_));
    text = manufacturers_.GetText(manufacturers_.GetCurSel());
    if (WahlSelectText(types_, ventilText(record->type))) {
      WahlAddVersions(versions_, *WahlSelected<VentilTyp>(types_));
      text.clear();
      if (WahlSelectText(versions_, ventilText(record->version))) {
        text = manufacturers_.GetText(manufacturers_.GetCurSel()) + "; " +
               types_.GetText(types_.GetCurSel()) + "; " + versions_.GetText(versions_.GetCurSel());
        enableChoice(true);
      }
    }
  }
  SetDlgItemText(kSelection, text);
  return ui::TRUE;
}

// Empties everything that depends on the manufacturer first, so no type or version of the previous
// one can remain selectable.
void CVentilWahlDialog::manufacturerChosen() {
  types_.ResetContent();
  versions_.ResetContent();
  SetDlgItemText(kSelection, "");
  enableChoice(false);
  if (const int at = manufacturers_.GetCurSel(); at >= 0) {
    if (!allKinds) {
      WahlAddTypes(types_, *static_cast<VentilHersteller*>(manufacturers_.GetItemDataPtr(at)));
    } else {
      const std::string name = manufacturers_.GetText(at);
      // Collects the types from each offered kind. The break leaves only the inner loop, so a
      // manufacturer present in kinds 0 and 2 contributes the types of both.
      for (int k = 0; k < kWahlOfferedKinds; ++k) {
        if (!lists[k]) continue;
        for (const auto& maker : *lists[k])
          if (os::EqualNoCaseUtf8(maker->name, name)) {
            WahlAddTypes(types_, *maker);
            break;
          }
      }
    }
  }
  // A single type is selected for the user. typeChosen is called directly because SetCurSel raises
  // no notification, and it may in turn select a single version.
  if (types_.GetCount() == 1) {
    types_.SetCurSel(0);
    typeChosen();
  }
}

void CVentilWahlDialog::typeChosen() {
  versions_.ResetContent();
  SetDlgItemText(kSelection, "");
  enableChoice(false);
  if (const int at = types_.GetCurSel(); at >= 0) {
    if (!allKinds) {
      WahlAddVersions(versions_, *static_cast<VentilTyp*>(types_.GetItemDataPtr(at)));
    } else if (const int maker = manufacturers_.GetCurSel(); maker >= 0) {
      const std::string makerName = manufacturers_.GetText(maker);
      const std::string typeName = types_.GetText(at);
      const VentilTyp* found = nullptr;
      // Takes the first type that matches by manufacturer and type name, ignoring case, and then
      // ends the search through the kinds. If two kinds hold the same pair, the versions come from
      // the lower kind.
      for (int k = 0; k < kWahlOfferedKinds && !found; ++k) {
        if (!lists[k]) continue;
        for (const auto& entry : *lists[k]) {
          if (!os::EqualNoCaseUtf8(entry->name, makerName)) continue;
          for (const auto& type : entry->typen)
            if (os::EqualNoCaseUtf8(type->name, typeName)) {
              found = type.get();
              break;
            }
          if (found) break;
        }
      }
      if (found) WahlAddVersions(versions_, *found);
    }
  }
  if (versions_.GetCount() == 1) {
    versions_.SetCurSel(0);
    versionChosen();
  }
}

// Shows the complete choice and enables OK and information only if the database finds these three
// names among all kinds.
void CVentilWahlDialog::versionChosen() {
  const int maker = manufacturers_.GetCurSel(), type = types_.GetCurSel(), version = versions_.GetCurSel();
  if (maker < 0 || type < 0 || version < 0) return;
  const std::string makerName = manufacturers_.GetText(maker), typeName = types_.GetText(type);
  const std::string versionName = versions_.GetText(version);
  SetDlgItemText(kSelection, makerName + ";" + typeName + ";" + versionName);
  VentilDaten probe;
  setVentilText(probe.manufacturer, makerName);
  setVentilText(probe.type, typeName);
  setVentilText(probe.version, versionName);
  enableChoice(data_.FindVentil(probe, kVentilAlle) == kVentilGefunden);
}

// A list with exactly one item counts as chosen even without a selection; otherwise no selection
// gives an empty text.
std::string CVentilWahlDialog::entry(int listId) const {
  const ui::CListBox& list = listId == kManufacturers ? manufacturers_
                             : listId == kTypes       ? types_
                                                      : versions_;
  int at = list.GetCurSel();
  if (at < 0 && list.GetCount() == 1) at = 0;
  return at < 0 ? std::string() : list.GetText(at);
}

void CVentilWahlDialog::showInformation() {
  const std::string maker = entry(kManufacturers), type = entry(kTypes), version = entry(kVersions);
  if (maker.empty() || type.empty() || version.empty()) return;
  VentilDaten shown;
  shown.Clear();
  setVentilText(shown.manufacturer, maker);
  setVentilText(shown.type, type);
  setVentilText(shown.version, version);
  // A choice the database does not find opens no window and gives no message.
  if (data_.FindVentil(shown, kVentilAlle) != kVentilGefunden) return;
  CVentilInfoDialog info(this);
  info.record = &shown;
  info.pressureTable = automaticStrandValves;
  info.DoModal();
}

// An incomplete choice or a missing record closes the dialog as cancelled and leaves the record
// untouched. Otherwise just the three names are written; other fields keep their contents.
void CVentilWahlDialog::OnOK() {
  const std::string maker = entry(kManufacturers), type = entry(kTypes), version = entry(kVersions);
  if (maker.empty() || type.empty() || version.empty() || !record) {
    EndDialog(ui::IDCANCEL);
    return;
  }
  setVentilText(record->manufacturer, maker);
  setVentilText(record->type, type);
  setVentilText(record->version, version);
  EndDialog(ui::IDOK);
}

ui::LRESULT CVentilWahlDialog::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::LBN_SELCHANGE && id == kManufacturers) {
      manufacturerChosen();
      return 0;
    }
    if (code == ui::LBN_SELCHANGE && id == kTypes) {
      typeChosen();
      return 0;
    }
    if (code == ui::LBN_SELCHANGE && id == kVersions) {
      versionChosen();
      return 0;
    }
    if (code == ui::BN_CLICKED && id == kInformation) {
      showInformation();
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

// Returns 1 when the user confirmed and 2 in every other case. A kind that is neither kVentilAlle
// nor 0 to 3 sets no list, so the dialog closes itself and the result is 2.
int runHzVentilWahl(VentilDatenbank& data, VentilDaten& working, int kind, ui::CWnd* parent) {
  CVentilWahlDialog dialog(data, &working, parent ? parent : ui::AfxGetMainWnd());
  dialog.allKinds = kind == kVentilAlle;
  if (dialog.allKinds) {
    // Four lists are handed over, but the dialog fills its manufacturers from the first
    // kWahlOfferedKinds of them.
    for (int k = 0; k < 4; ++k) dialog.lists[k] = &data.hersteller(k);
  } else if (kind >= 0 && kind < 4) {
    dialog.single = &data.hersteller(kind);
  }
  return dialog.DoModal() == ui::IDOK ? 1 : 2;
}
