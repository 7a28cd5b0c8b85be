// The fuel-gas table dialog.
#include "GasStoffwerteDlg.h"

#include "CtrString.h"
#include "GridCell.h"
#include "GridNotify.h"
#include "ReportUtil.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fuelnet {

namespace {

// The viscosity column shows 10^-6 m²/s.
constexpr double kStoffwertViskositaetSkala = 1e6;

// A text the grid takes over and frees.
char* stoffwertGridText(const std::string& text) {
  // One byte more than the text's length carries the terminating zero, so a text of 9 characters
  // takes 10 bytes. When the allocation fails the result is null, and zelleLiefern hands that on
  // as the cell's text.
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

GasStoffwerteDlg::GasStoffwerteDlg(ui::CWnd* parent) : CDllDialog(IDD, parent), datei(gasStoffwerteDatei()) {}

GasStoffwerteDlg::~GasStoffwerteDlg() {
  // gewaehlt points into stoffwerte, so it is cleared before the records go. Whoever runs the
  // dialog has to copy the chosen record while the dialog object still exists.
  gewaehlt = nullptr;
  stoffwerte.clear();
}

void GasStoffwerteDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  // Data exchange runs again with each UpdateData; the handle check keeps the grid from being
  // attached a second time.
  if (!grid.m_hWnd)
    if (ui::HWND control = ui::GetDlgItem(m_hWnd, kGrid)) grid.SubclassGrid(control);
}

ui::BOOL GasStoffwerteDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  // UpdateData runs DoDataExchange, so the grid is attached to its control before the column calls
  // below use it.
  UpdateData(ui::FALSE);
  grid.SetRowHeaderWidth(2);
  // The order of these calls fixes the column numbers 0 to 3 that zelleLiefern and zelleSetzen go
  // by. A column added or moved here has to be changed in both.
  grid.AddColumn(GK_TEXT, CtrString::translate("Fluid"), nullptr, 60, 0, 0);
  grid.AddColumn(GK_REAL, CtrString::translate("Normheizwert\nin kWh/m³"), "%.3f", 20, GF_RIGHT, 0);
  grid.AddColumn(GK_REAL, CtrString::translate("Normdichte\nin kg/m³"), "%.4f", 20, GF_RIGHT, 0);
  grid.AddColumn(GK_REAL, CtrString::translate("kin. Viskosität\nin e-6 m²/s"), "%.1f", 20, GF_RIGHT, 0);
  grid.SetContextMenu(0, ui::FALSE, ui::FALSE);
  stoffwerte = gasStoffwerteLaden(datei);
  grid.RedrawCells(-1, -1);
  // An empty table has no row to select; OnOK then finds aktuelleZeile out of range whatever its
  // value.
  if (!stoffwerte.empty()) {
    aktuelleZeile = 0;
    grid.SetCurCell(0, 0);
    grid.SelectRow(0);
  }
  return ui::TRUE;
}

ui::LRESULT GasStoffwerteDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The sender is compared before the cast, because only the grid's own notifications carry an
  // NMGRIDCELL. The handlers reply through its answer field, not through the return value.
  if (message == ui::WM_NOTIFY && lParam && grid.m_hWnd &&
      reinterpret_cast<const ui::NMHDR*>(lParam)->hwndFrom == grid.m_hWnd) {
    OnGridNotify(*reinterpret_cast<NMGRIDCELL*>(lParam));
    return 0;
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

// Gives true for an empty table, so a first row can be inserted.
bool GasStoffwerteDlg::alleVollstaendig() const {
  for (const GasStoffwert& record : stoffwerte)
    if (!record.vollstaendig()) return false;
  return true;
}

void GasStoffwerteDlg::OnGridNotify(NMGRIDCELL& cell) {
  // The size on entry. A case that changes the table has to read size() again afterwards, as the
  // clamp in GN_DELETEROWS does.
  const int count = static_cast<int>(stoffwerte.size());
  switch (static_cast<int>(cell.code)) {
    case GN_GETVALUE:
      zelleLiefern(cell);
      return;
    case GN_VALUECHANGING:
      zelleSetzen(cell);
      return;
    case GN_ROWBACKWARD:
      // Leaving an unfinished row upwards drops it (and the unfinished rows that move up into it).
      while (cell.row >= 0 && cell.row < static_cast<int>(stoffwerte.size()) &&
             !stoffwerte[static_cast<size_t>(cell.row)].vollstaendig())
        if (!grid.DeleteRow(cell.row)) break;
      return;
    case GN_INSERTROW: {  // column: the row to insert before
      cell.answer = 0;
      // Refused with answer 0 while some row is still unfinished.
      if (!alleVollstaendig()) return;
      const int row = cell.column;
      GasStoffwert record{CtrString::translate("unbenannt"), 0.0, 0.0, 0.0};
      // With 3 records, row 1 puts the new one at index 1; row 3 or -1 lies outside and appends it
      // at index 3.
      if (row >= 0 && row < count)
        stoffwerte.insert(stoffwerte.begin() + row, std::move(record));
      else
        stoffwerte.push_back(std::move(record));
      cell.answer = 1;
      return;
    }
    case GN_ENTERCELL:
    case GN_ROWSELECTED:
      if (cell.row >= 0 && cell.row < count) aktuelleZeile = cell.row;
      return;
    case GN_DELETEROWS: {  // column: the first row, row: how many
      const int first = cell.column;
      if (first < 0 || first >= count || cell.row < 1) {
        cell.answer = 0;
        return;
      }
      // Cuts the range to the table: of 5 records, first 3 and a count of 4 give last = min(5, 7)
      // = 5, so records 3 and 4 go.
      const int last = std::min(count, first + cell.row);
      stoffwerte.erase(stoffwerte.begin() + first, stoffwerte.begin() + last);
      // Keeps the current row inside the shorter table: row 4 of 5 becomes 2 after two rows are
      // deleted. An emptied table leaves -1, which OnOK reports as nothing chosen.
      if (aktuelleZeile >= static_cast<int>(stoffwerte.size()))
        aktuelleZeile = static_cast<int>(stoffwerte.size()) - 1;
      cell.answer = 1;
      grid.RedrawCells(-1, -1);
      return;
    }
    default:
      return;
  }
}

void GasStoffwerteDlg::zelleLiefern(NMGRIDCELL& cell) {
  // Stays 0 for a row outside the table, missing data or an unknown column; only a value really
  // filled in sets it to 1.
  cell.answer = 0;
  if (cell.row < 0 || cell.row >= static_cast<int>(stoffwerte.size()) || !cell.data) return;
  const GasStoffwert& record = stoffwerte[static_cast<size_t>(cell.row)];
  auto* value = static_cast<CGrCellValue*>(cell.data);
  switch (cell.column) {
    case 0:
      value->text = stoffwertGridText(record.name);
      break;
    case 1:
      value->d = record.heizwert;
      break;
    case 2:
      value->d = record.dichte;
      break;
    case 3:
      // A stored 0.000014 m²/s is shown as 14.0; zelleSetzen divides by the same factor.
      value->d = record.viskositaet * kStoffwertViskositaetSkala;
      break;
    default:
      return;
  }
  cell.answer = 1;
}

void GasStoffwerteDlg::zelleSetzen(NMGRIDCELL& cell) {
  if (cell.row < 0 || cell.row >= static_cast<int>(stoffwerte.size()) || !cell.data) return;
  GasStoffwert& record = stoffwerte[static_cast<size_t>(cell.row)];
  const auto* value = static_cast<const CGrCellValue*>(cell.data);
  if (cell.column == 0) {
    record.name = value->text ? value->text : "";
  } else if (cell.column >= 1 && cell.column <= 3) {
    static constexpr const char* kMeldungen[] = {"Normheizwert größer/ gleich Null erforderlich",
                                                 "Dichte größer Null erforderlich",
                                                 "Viskositaet größer Null erforderlich"};
    if (!(value->d > 0)) {
      // Answer 0 refuses the entry, and the early return leaves the record as it was.
      cell.answer = 0;
      mvkMessageBox(CtrString::translate(kMeldungen[cell.column - 1]), os::MB_OK | os::MB_ICONINFORMATION);
      return;
    }
    if (cell.column == 1) record.heizwert = value->d;
    if (cell.column == 2) record.dichte = value->d;
    if (cell.column == 3) record.viskositaet = value->d / kStoffwertViskositaetSkala;
  } else {
    return;
  }
  grid.RedrawCells(-1, -1);
}

// Closes the dialog only when every record is complete and the current row exists; otherwise a
// message is shown and the dialog stays open.
void GasStoffwerteDlg::OnOK() {
  // The table is kept as it stands, also when OK is then refused.
  gasStoffwerteSchreiben(datei, stoffwerte);
  for (const GasStoffwert& record : stoffwerte)
    if (!record.vollstaendig()) {
      std::string text = CtrString::translate("Der Stoffwert \"%s\" ist nicht vollständig ausgefüllt!");
      // A translation without the placeholder is shown unchanged, since replacing at npos would
      // throw.
      if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, record.name);
      mvkMessageBox(text, os::MB_OK | os::MB_ICONINFORMATION);
      return;
    }
  // An empty table passes the loop above without complaint and is stopped here.
  if (aktuelleZeile < 0 || aktuelleZeile >= static_cast<int>(stoffwerte.size())) {
    mvkMessageBox(CtrString::translate("Kein Stoffwert ausgewählt!"), os::MB_OK | os::MB_ICONINFORMATION);
    return;
  }
  // Points into the vector, so it holds only until stoffwerte changes or the dialog object is
  // destroyed.
  gewaehlt = &stoffwerte[static_cast<size_t>(aktuelleZeile)];
  EndDialog(ui::IDOK);
}

}  // namespace fuelnet
