/*
 * Edits the hot water demand data of a building: dwelling types in one grid, the fixtures of the
 * selected type in another, and two edit fields for the demand figure and the time span. The grids
 * hold no data of their own here; they ask for cell values and report changes through WM_NOTIFY,
 * and the handlers read and write the TweDaten object directly. After a change the data is
 * calculated anew and ShowValues brings labels, fields and grids up to date. The pointer selected
 * links the two grids, and exchanging_ keeps field updates from setting off further ones.
 */
#include "TWEDatenDlg.h"

#include "GridCell.h"
#include "GridNotify.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "ReportUtil.h"
#include "TweDaten.h"
#include "WndUtil.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Puts 30074 into the high word and leaves the low 16 bits zero. The product, 1970929664, still
// fits a 32-bit int.
constexpr int kTweDlgHelpBase = 30074 * 65536;

// A text handed to the grid, which frees it.
char* TweDlgGridText(const std::string& text) {
  // Uses malloc with room for the terminating zero. If the allocation fails the grid is given a
  // null pointer.
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::string TweDlgFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string TweDlgFormat(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // Output longer than 511 characters is cut off, not written past the buffer.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string TweDlgUnit(const char* unit) {
  return getUnitText(unit);
}

// Rounds to the two decimals the field shows, halves upwards: 12.3456 becomes 1234.56, then 1235
// after adding 0.5 and flooring, then 12.35. DoDataExchange compares figures in this form.
float TweDlgTwoDecimals(float value) {
  return static_cast<float>(std::floor(static_cast<double>(value) * 100 + 0.5) / 100);
}

// Whole minutes, so a span kept as a fraction of an hour compares cleanly: 0.1666667 hours gives
// 10.
long TweDlgMinutes(float hours) {
  return std::lround(static_cast<double>(hours) * 60);
}

int16_t TweDlgCount(int value) {
  return static_cast<int16_t>(value < 0 ? 0 : value);
}

}  // namespace

// The dialog works on the caller's object through a pointer, so an accepted edit is in it at once
// and data must outlive DoModal. The resource scope is opened before the dialog is constructed and
// stays open until it has closed.
int editTweDaten(TweDaten& data) {
  CLangResourceScope resources;
  CTWEDatenDlg dialog(nullptr);
  dialog.data = &data;
  return static_cast<int>(dialog.DoModal());
}

CTWEDatenDlg::CTWEDatenDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

CTWEDatenDlg::~CTWEDatenDlg() = default;

ui::BOOL CTWEDatenDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  // Both fonts come from the dialog's own font and differ only in the underline. ShowValues uses
  // the pair to tell a computed demand figure from one entered by hand.
  gfx::LOGFONT font{};
  if (ui::CFont* dialogFont = GetFont()) dialogFont->GetLogFont(&font);
  font.lfUnderline = false;
  plainFont_.CreateFontIndirect(&font);
  font.lfUnderline = true;
  underlinedFont_.CreateFontIndirect(&font);
  SetChildsHelpIds(this, kTweDlgHelpBase);

  for (auto [grid, id] : {std::pair{&dwellingGrid, kDwellingGrid}, {&fixtureGrid, kFixtureGrid}}) {
    // A grid that already has a window is not attached a second time.
    if (!grid->m_hWnd)
      if (ui::HWND control = ui::GetDlgItem(m_hWnd, static_cast<int>(id))) grid->SubclassGrid(control);
    grid->SetRowHeaderWidth(2);
    grid->SetContextMenu(0, ui::FALSE, ui::FALSE);
  }
  // The order of these calls fixes the column numbers 0 to 5 that SupplyDwelling and StoreDwelling
  // switch on. Column 5, the sum, is read-only and has no case in StoreDwelling.
  dwellingGrid.AddColumn(GK_INT, getLangText("Anz."), nullptr, 3, GF_RIGHT, 0);
  dwellingGrid.AddColumn(GK_TEXT, getLangText("Wohnungstyp"), nullptr, 15, 0, 0);
  dwellingGrid.AddColumn(GK_REAL, getLangText("Räume"), "%.1f", 5, GF_RIGHT, 0);
  dwellingGrid.AddColumn(GK_REAL, getLangText("Personen"), "%.1f", 5, GF_RIGHT, 0);
  dwellingGrid.AddColumn(GK_REAL, "N", "%.2f", 4, GF_RIGHT, 0);
  dwellingGrid.AddColumn(GK_REAL, "\xCE\xA3 N", "%.2f", 4, GF_RIGHT | GF_READONLY, 0);
  // Columns 0 to 3 of SupplyFixture. Only the count in column 0 can be edited, and StoreFixture
  // turns down the others.
  fixtureGrid.AddColumn(GK_INT, getLangText("Anz."), nullptr, 3, GF_RIGHT, 0);
  fixtureGrid.AddColumn(GK_TEXT, getLangText("Zapfstelle"), nullptr, 15, GF_READONLY, 0);
  fixtureGrid.AddColumn(GK_INT, getLangText("Liter"), nullptr, 4, GF_RIGHT | GF_READONLY, 0);
  fixtureGrid.AddColumn(GK_INT, TweDlgUnit("Wh").c_str(), nullptr, 5, GF_RIGHT | GF_READONLY, 0);
  SetDlgItemText(kSumHeading, "\xCE\xA3 N");  // Σ, character 931

  if (data) {
    // Calculated before the first display, so that the labels and the demand figure show current
    // results. Selecting the first dwelling type gives the fixture grid its rows from the start.
    data->Calculate();
    selected = data->dwellingTypes.empty() ? nullptr : data->dwellingTypes.front().get();
  }
  ShowValues(true);
  return ui::TRUE;
}

// Loading shows rounded values; saving compares the fields with the same rounded values and writes
// only what differs. Without this, merely leaving the field would turn a computed demand figure
// into a fixed one.
void CTWEDatenDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  if (!data) return;
  if (!dx->m_bSaveAndValidate) {
    float n = TweDlgTwoDecimals(data->GetBedarfskennzahl());
    float minutes = static_cast<float>(TweDlgMinutes(data->spanHours));
    ui::DDX_Text(dx, kDemandFigure, n);
    ui::DDX_Text(dx, kSpanMinutes, minutes);
    return;
  }
  float n = 0, minutes = 0;
  ui::DDX_Text(dx, kDemandFigure, n);
  // Both range checks come before the first write to data.
  ui::DDV_MinMaxFloat(dx, n, 0, 10000000);
  ui::DDX_Text(dx, kSpanMinutes, minutes);
  ui::DDV_MinMaxFloat(dx, minutes, 10, 10000);
  bool changed = false;
  // Compared in minutes, stored in hours: with a span of 10 minutes, an entry of 10 changes
  // nothing, while 20 stores 0.333 hours.
  if (std::lround(static_cast<double>(minutes)) != TweDlgMinutes(data->spanHours)) {
    data->spanHours = minutes / 60;
    changed = true;
  }
  // A computed figure of 3.14159 is shown as 3.14. Reading 3.14 back rounds to the same value, so
  // the figure stays computed.
  if (TweDlgTwoDecimals(n) != TweDlgTwoDecimals(data->GetBedarfskennzahl())) {
    data->SetBedarfskennzahl(n);  // 0 returns to the computed figure
    changed = true;
  }
  if (changed) data->Calculate();
}

// Writes the current results to the window without calculating; callers that changed the data
// calculate first. The flag recountDwellings allows the dwelling grid's row count to be set, which
// only the initial display asks for.
void CTWEDatenDlg::ShowValues(bool recountDwellings) {
  if (!data || !m_hWnd) return;
  if (ui::CWnd* edit = GetDlgItem(kDemandFigure))
    edit->SendMessage(
        ui::WM_SETFONT,
        reinterpret_cast<ui::WPARAM>(data->IsBedarfskennzahlComputed() ? plainFont_.m_hObject
                                                                       : underlinedFont_.m_hObject),
        ui::TRUE);
  const std::string min = TweDlgUnit("min"), kwh = TweDlgUnit("kWh"), litres = TweDlgUnit("l"),
                    kw = TweDlgUnit("kW");
  SetDlgItemText(2079, TweDlgFormat("%s W2TN (%.0f %s)", getLangText("Periodenwärmebedarf"),
                                    static_cast<double>(data->periodHours) * 60, min.c_str()));
  // The heat and power figures are divided by 1000 for the kilo units: 5820 is shown as 5.8.
  SetDlgItemText(2055, TweDlgFormat(": %.1f %s", static_cast<double>(data->heatPeriod) / 1000, kwh.c_str()));
  SetDlgItemText(2076, TweDlgFormat("%s(%.0f %s)", getLangText("Wärmebedarf Wz"),
                                    static_cast<double>(TweDlgMinutes(data->spanHours)), min.c_str()));
  SetDlgItemText(21069, TweDlgFormat(": %.1f %s", static_cast<double>(data->heatSpan) / 1000, kwh.c_str()));
  SetDlgItemText(2053, TweDlgFormat(": %.1f %s", static_cast<double>(data->heat10Min) / 1000, kwh.c_str()));
  SetDlgItemText(2054, TweDlgFormat(": %.1f %s", static_cast<double>(data->heat60Min) / 1000, kwh.c_str()));
  SetDlgItemText(2056, TweDlgFormat(": %.0f %s", static_cast<double>(data->storageVolume), litres.c_str()));
  SetDlgItemText(21118,
                 TweDlgFormat(": %.1f %s", static_cast<double>(data->heatingPower) / 1000, kw.c_str()));
  SetDlgItemText(21013, TweDlgFormat("%s: %.0f %s/ %.0f %s", getLangText("Temperaturen"),
                                     static_cast<double>(data->coldTemp), "°C",
                                     static_cast<double>(data->warmTemp), "°C"));
  // While the flag is set WindowProc ignores EN_KILLFOCUS from the two fields, so filling them
  // cannot start a save.
  exchanging_ = true;
  UpdateData(ui::FALSE);
  exchanging_ = false;
  // A grid's cells are made anew when its row count is set: only on a change, never for the grid
  // whose value is being stored.
  const int dwellings = static_cast<int>(data->dwellingTypes.size());
  // Without a selected dwelling type the fixture grid has no rows, since the counts in it belong
  // to that type.
  const int fixtures = selected ? static_cast<int>(data->fixtures.size()) : 0;
  if (recountDwellings && dwellingGrid.RowCount() != dwellings) dwellingGrid.SetRowCount(dwellings);
  if (fixtureGrid.RowCount() != fixtures) fixtureGrid.SetRowCount(fixtures);
  dwellingGrid.RedrawCells(-1, -1);
  fixtureGrid.RedrawCells(-1, -1);
}

// Uses data unchecked. The grid handlers may call it because WindowProc passes notifications on
// only when data is set.
void CTWEDatenDlg::Refresh(bool recountDwellings) {
  data->Calculate();
  ShowValues(recountDwellings);
}

// The pointer is borrowed: dwellingTypes owns the objects. It stays valid when the vector grows,
// as only the unique_ptrs move, but must be cleared before its object is erased. A row out of
// range selects nothing.
void CTWEDatenDlg::Select(int row) {
  const auto& types = data->dwellingTypes;
  selected =
      row >= 0 && static_cast<size_t>(row) < types.size() ? types[static_cast<size_t>(row)].get() : nullptr;
}

ui::LRESULT CTWEDatenDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_NOTIFY && lParam && data) {
    // The sending window tells the two grids apart. Results go back through the notification
    // struct, in answer and the cell value, so the message itself returns 0.
    const ui::HWND from = reinterpret_cast<const ui::NMHDR*>(lParam)->hwndFrom;
    if (from && from == dwellingGrid.m_hWnd) {
      OnDwellingNotify(*reinterpret_cast<NMGRIDCELL*>(lParam));
      return 0;
    }
    if (from && from == fixtureGrid.m_hWnd) {
      OnFixtureNotify(*reinterpret_cast<NMGRIDCELL*>(lParam));
      return 0;
    }
  }
  if (message == ui::WM_COMMAND && data && !exchanging_ && ui::HIWORD(wParam) == ui::EN_KILLFOCUS &&
      (ui::LOWORD(wParam) == kDemandFigure || ui::LOWORD(wParam) == kSpanMinutes)) {
    exchanging_ = true;
    // With the flag set, a focus change during the exchange does not start a second one. If a
    // value is refused, ShowValues is skipped and the user's text is not overwritten.
    const bool taken = UpdateData(ui::TRUE);
    exchanging_ = false;
    if (taken) ShowValues(false);
    return 0;
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

void CTWEDatenDlg::OnDwellingNotify(NMGRIDCELL& cell) {
  switch (static_cast<int>(cell.code)) {
    case GN_GETVALUE:
      SupplyDwelling(cell);
      return;
    case GN_VALUECHANGING:
      StoreDwelling(cell);
      return;
    case GN_INSERTROW: {
      auto type = std::make_unique<Wohnungstyp>();
      // The new type starts with a count of one for the fixture with id 1, so it has a tapping
      // point before the user enters any.
      type->Set(1, getLangText("Unbenannt"), 4, 0, -1);
      type->SetZapfstellenAnzahl(1, 1);
      data->dwellingTypes.push_back(std::move(type));
      cell.answer = 1;
      Refresh(false);
      return;
    }
    case GN_ENTERCELL:
    case GN_ROWSELECTED:
      // The selection comes first, because ShowValues takes the fixture grid's row count from it.
      Select(cell.row);
      cell.answer = 1;
      ShowValues(false);
      return;
    case GN_DELETEROWS: {  // column: the first row, row: how many
      auto& types = data->dwellingTypes;
      const int first = cell.column, count = cell.row;
      if (first < 0 || count < 1 || static_cast<size_t>(first) >= types.size()) {
        cell.answer = 0;
        return;
      }
      // Cuts the range to the existing rows: with 5 types, first 3 and count 4, end is 5 and rows
      // 3 and 4 go.
      const size_t end = std::min(types.size(), static_cast<size_t>(first) + static_cast<size_t>(count));
      // Has to run before the erase, which destroys the objects. If the selected type was among
      // them, the fixture grid stays empty until another row is selected.
      for (size_t i = static_cast<size_t>(first); i < end; ++i)
        if (types[i].get() == selected) selected = nullptr;
      types.erase(types.begin() + first, types.begin() + static_cast<std::ptrdiff_t>(end));
      cell.answer = 1;
      Refresh(false);
      return;
    }
    default:
      return;
  }
}

// Answers 1 only when a value could be supplied; a row outside the list gets 0.
void CTWEDatenDlg::SupplyDwelling(NMGRIDCELL& cell) {
  cell.answer = 0;
  const auto& types = data->dwellingTypes;
  if (cell.row < 0 || static_cast<size_t>(cell.row) >= types.size() || !cell.data) return;
  cell.answer = 1;
  const Wohnungstyp& type = *types[static_cast<size_t>(cell.row)];
  auto* value = static_cast<CGrCellValue*>(cell.data);
  // Bold marks a value entered by hand. The flag is set or cleared each time the cell is fetched,
  // so it follows the data once a value goes back to being computed.
  auto markByHand = [&](bool byHand) {
    if (byHand)
      dwellingGrid.SetCellFlags(cell.column, cell.row, GF_BOLD);
    else
      dwellingGrid.ClearCellFlags(cell.column, cell.row, GF_BOLD);
  };
  switch (cell.column) {
    case 0:
      value->i = type.count;
      break;
    case 1:
      value->text = TweDlgGridText(type.name);
      break;
    case 2:
      value->d = type.rooms;
      break;
    case 3:
      markByHand(!type.IsPersonenUnset());
      value->d = type.GetBelegung();
      break;
    case 4:
      markByHand(!type.IsBedarfskennzahlUnset());
      value->d = type.GetBedarfskennzahl(*data);
      break;
    case 5:
      // The demand figure of one dwelling times the number of dwellings: 1.25 with a count of 3
      // gives 3.75.
      value->d = static_cast<double>(type.GetBedarfskennzahl(*data)) * type.count;
      break;
    default:
      break;
  }
}

void CTWEDatenDlg::StoreDwelling(NMGRIDCELL& cell) {
  cell.answer = 1;
  auto& types = data->dwellingTypes;
  if (cell.row < 0 || static_cast<size_t>(cell.row) >= types.size() || !cell.data) return;
  Wohnungstyp& type = *types[static_cast<size_t>(cell.row)];
  const auto* value = static_cast<const CGrCellValue*>(cell.data);
  switch (cell.column) {
    case 0:
      type.count = TweDlgCount(value->i);
      break;
    case 1:
      // An empty name is replaced by the default, so the type never ends up without one here.
      type.name = value->text && *value->text ? value->text : getLangText("Unbenannt");
      break;
    case 2:
      type.rooms = value->d < 0 ? 0 : static_cast<float>(value->d);
      break;
    case 3:
      type.SetPersonen(static_cast<float>(value->d));
      break;
    case 4:
      type.SetBedarfskennzahl(static_cast<float>(value->d));
      break;
    default:
      // Leaves without a refresh, since nothing was stored.
      return;
  }
  Refresh(false);
}

void CTWEDatenDlg::OnFixtureNotify(NMGRIDCELL& cell) {
  switch (static_cast<int>(cell.code)) {
    case GN_GETVALUE:
      SupplyFixture(cell);
      return;
    case GN_VALUECHANGING:
      StoreFixture(cell);
      return;
    case GN_INSERTROW:
    case GN_DELETEROWS:
      cell.answer = 0;  // the rows are the fixture table's
      return;
    default:
      return;
  }
}

// Text, volume and heat come from the fixture table that all dwelling types share, while the count
// comes from the selected type. It is looked up by the fixture's id, not by the row.
void CTWEDatenDlg::SupplyFixture(NMGRIDCELL& cell) {
  cell.answer = 0;
  if (!selected || cell.row < 0 || static_cast<size_t>(cell.row) >= data->fixtures.size() || !cell.data)
    return;
  cell.answer = 1;
  const Zapfstelle& fixture = data->fixtures[static_cast<size_t>(cell.row)];
  auto* value = static_cast<CGrCellValue*>(cell.data);
  switch (cell.column) {
    case 0:
      value->i = selected->GetZapfstellenAnzahl(fixture.id);
      break;
    case 1:
      value->text = TweDlgGridText(fixture.text + " (" + fixture.key + ")");
      break;
    case 2:
      value->i = fixture.volume;
      break;
    case 3:
      value->i = fixture.heat;
      break;
    default:
      break;
  }
}

void CTWEDatenDlg::StoreFixture(NMGRIDCELL& cell) {
  cell.answer = 1;
  if (!selected || cell.column != 0 || cell.row < 0 ||
      static_cast<size_t>(cell.row) >= data->fixtures.size() || !cell.data)
    return;
  const int count = static_cast<const CGrCellValue*>(cell.data)->i;
  selected->SetZapfstellenAnzahl(data->fixtures[static_cast<size_t>(cell.row)].id,
                                 static_cast<int16_t>(count));
  // The hint appears after each stored count that leaves the dwelling with more than one tapping
  // point. The count is already stored by then, and the refresh follows once the box is closed.
  if (selected->GetZapfstellenSumme(*data) > 1)
    mvkMessageBox(
        std::string(getLangText("Hinweis")) + ":\n" +
            getLangText("Bei mehreren angegebenen Zapfstellen wird angenommen, dass diese gleichzeitig "
                        "betrieben werden.") +
            "\n" +
            getLangText("Bei diesem Verfahren sollte in einer Wohnung die \"maßgebliche\" Zapfstelle "
                        "bestimmt werden (z.B. Badewanne/ Dusche)"),
        os::MB_OK | os::MB_ICONINFORMATION);
  Refresh(false);
}
