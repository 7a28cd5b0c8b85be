/*
 * Shows one valve record with its presettings, labelled as pressure or kv depending on
 * pressureTable. The caller must set record before the dialog opens; without it the dialog closes
 * at once. Choosing another size writes that size into the same record, looks the valve up again
 * and, if found, lets showRecord fill the fields anew.
 */
#include "VentilInfoDialog.h"

#include "HeatingServices.h"
#include "HzNetBauteil.h"
#include "VentilDatenbank.h"
#include "ui/Dialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string InfoNumber(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

CVentilInfoDialog::CVentilInfoDialog(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CVentilInfoDialog::OnInitDialog() {
  CDllDialog::OnInitDialog();
  if (!record) {
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  sizes_.SubclassDlgItem(kSizes, this);
  presettings_.SubclassDlgItem(kPresettings, this);
  // Two tab stops make two columns: showRecord puts a tab before the value and another before the
  // name.
  const int columns[2] = {8, 48};
  presettings_.SetTabStops(2, columns);
  showRecord();
  if (VentilDatenbank* data = getHzVentilDatenbank()) data->FillSerienListe(record, &sizes_);
  const std::string size = std::to_string(record->nominalSize);
  for (int i = 0; i < sizes_.GetCount(); ++i)
    if (sizes_.GetLBText(i) == size) sizes_.SetCurSel(i);
  enableDlgItem(this, kSizes, sizes_.GetCount() > 1);
  SetDlgItemText(kValueTitle, heating::hzLang(pressureTable ? "Druck" : "kv"));
  SetDlgItemText(kValueUnit, heating::hzLang(pressureTable ? "[mbar]" : "[m³/h]"));
  return ui::TRUE;
}

void CVentilInfoDialog::showRecord() {
  SetDlgItemText(kManufacturer, ventilText(record->manufacturer));
  SetDlgItemText(kType, ventilText(record->type));
  SetDlgItemText(kVersion, ventilText(record->version));
  SetDlgItemText(kOrderNumber, ventilText(record->articleNumber));
  presettings_.ResetContent();
  const VoreinstellTabelle* table = record->presettings;
  if (!table) return;
  SetDlgItemText(kKvs, InfoNumber("%.3f", table->kvs));
  // A count outside the table's range would read past its arrays, so the list then stays empty.
  if (table->count < 1 || table->count > VoreinstellTabelle::kMaxSettings) return;
  for (int i = 0; i < table->count; ++i)
    presettings_.AddString(InfoNumber(pressureTable ? "\t%6.0f" : "\t%6.3f", table->values[i]) + "\t" +
                           ventilText(table->names[i]));
}

void CVentilInfoDialog::sizeChosen() {
  const int at = sizes_.GetCurSel();
  if (at < 0) return;
  // The size must be in the record before the search, which takes the record as its key.
  record->nominalSize = std::atoi(sizes_.GetLBText(at).c_str());
  VentilDatenbank* data = getHzVentilDatenbank();
  if (data && data->FindVentil(*record, kVentilAlle) == kVentilGefunden) showRecord();
}

ui::LRESULT CVentilInfoDialog::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::LOWORD(wParam) == kSizes && ui::HIWORD(wParam) == ui::CBN_SELENDOK) {
    sizeChosen();
    return 0;
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}
