/*
 * Shows the current wall for editing: its fields, a picture of its construction, and a grid of the
 * sanitary elements on the side chosen by the tabs. The wall is fetched from the current element
 * at each step, so a change of selection needs no hand-over. Field notifications run through
 * Notify, Take and DoDataExchange into the wall, and Show then writes the wall back to the page.
 * The grid asks for its cells and reports edits through WindowProc and OnGridNotify, where changes
 * end in Changed. Grid row numbers are positions in Rows(), which holds one side, and not
 * positions among the wall's children.
 */
#include "VidedudView.h"

#include "AbschnittView.h"
#include "GridNotify.h"
#include "MatArtikelSet.h"
#include "MatSetDialogs.h"
#include "SaniElemElex.h"
#include "SaniGrid.h"
#include "VidedudApp.h"
#include "VidedudCalc.h"
#include "VidedudProjektDaten.h"
#include "VidedudValues.h"
#include "Zusatzmaterial.h"
#include "cad/Database.h"
#include "cad/Objects.h"
#include "groundwork/Application.h"
#include "groundwork/ElementTree.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/ProjectFile.h"
#include "hostrunner/HostRunner.h"
#include "os/DebugOutput.h"
#include "ui/App.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace videdud {

namespace {

using W = CVidedudProElement;

// The lists in the order of the page's combo boxes: five drop-down lists, then the ten dimensions.
constexpr ui::UINT kComboIds[15] = {kTypListe, kLageListe, kLinksListe, kRechtsListe, kVerkleidungListe,
                                    14218,     14220,      14210,       14216,        14217,
                                    14212,     14219,      14209,       14214,        14215};
// The element grid's columns.
constexpr SaniFeld kDetailSaniColumns[] = {SaniFeld::kTyp,  SaniFeld::kVariante, SaniFeld::kX1,
                                           SaniFeld::kX2,   SaniFeld::kH,        SaniFeld::kPlatte,
                                           SaniFeld::kFarbe};
// Not one of the seven grid columns: under this number the grid reads and writes the element's
// remark.
constexpr int kFreeTextColumn = 99;

// Reverse lookup in kMassFelder; kDimCount means that the id is no dimension field, and callers
// must test for it before using the result.
W::Dim DimOfField(ui::UINT id) {
  for (int d = 0; d < W::kDimCount; ++d)
    if (kMassFelder[static_cast<std::size_t>(d)] == id) return static_cast<W::Dim>(d);
  return W::kDimCount;
}

// Each code is attached to the index that AddString returns, so text and code stay together
// wherever the box puts the item.
void FillCombo(ui::CComboBox& combo, const CAuswahl& list) {
  combo.ResetContent();
  for (std::size_t i = 0; i < list.texts.size(); ++i)
    combo.SetItemData(combo.AddString(list.texts[i]), static_cast<uintptr_t>(list.codes[i]));
}

// These boxes carry no codes: their text itself is the value.
void FillTexts(ui::CComboBox& combo, const std::vector<std::string>& texts) {
  combo.ResetContent();
  for (const std::string& t : texts) combo.AddString(t);
}

// Selects the item of the code; no such item leaves the field empty.
void SelectCode(ui::CComboBox& combo, int code) {
  // The selection is cleared first, so an unknown code does not leave the previous wall's choice
  // standing. The loop runs to the end; with a duplicate code the last item wins.
  combo.SetCurSel(-1);
  for (int i = 0; i < combo.GetCount(); ++i)
    if (static_cast<int>(combo.GetItemData(i)) == code) combo.SetCurSel(i);
}

// Without a selection the caller's value comes back. A stored code that its list does not offer
// thus survives the taking of the page.
int SelectedCode(const ui::CComboBox& combo, int otherwise) {
  const int i = combo.GetCurSel();
  return i >= 0 ? static_cast<int>(combo.GetItemData(i)) : otherwise;
}

// Children that are no sanitary elements are passed over, as in Rows(), so the count in a tab's
// caption matches the rows of the grid.
int CountOnSide(const gw::CElement& wall, int seite) {
  int n = 0;
  for (const auto& child : wall.children)
    if (const CSaniElemElex* sani = SaniOf(child.get()); sani && sani->seite == seite) ++n;
  return n;
}

// The format is translated before it is used, so every translation must keep exactly one %i. Text
// beyond 255 characters is cut off.
std::string Formatted(const char* format, int n) {
  char text[256];
  std::snprintf(text, sizeof text, Tx(format), n);
  return text;
}

// The cell value receives a malloc'ed copy with its terminator, because the caller's string is
// gone before the grid uses the text.
void PutDetailText(NMGRIDCELL& cell, const std::string& text) {
  auto* value = static_cast<CGrCellValue*>(cell.data);
  value->text = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(value->text, text.c_str(), text.size() + 1);
}

}  // namespace

// Show and DoDataExchange both ask here and must get the same answer: an unused field shows "0",
// and skipping it when taking is what keeps that 0 out of the wall. Type 4, for example, uses the
// second and third width but neither the second height nor a depth. Dimensions not listed apply to
// every type.
bool UsesDimension(int typ, CVidedudProElement::Dim dim) {
  switch (dim) {
    case W::kHoehe2:
      return typ == 1 || typ == 2 || typ == 3 || typ == 6 || typ == 7;
    case W::kHoehe3:
      return typ == 2 || typ == 3;
    case W::kBreite2:
      return typ >= 2 && typ <= 7;
    case W::kBreite3:
      return typ >= 3 && typ <= 5;
    case W::kTiefe1:
      return typ != 4 && typ != 5;
    case W::kTiefe2:
      return typ == 6 || typ == 7;
    default:
      return true;
  }
}

// The file name encodes the wall's state. Type 2, position 3, left 1, right 0, left side not
// ceiling-high, first tab gives WandTyp_2_1_1_0_0_0.bmp: every position other than 0 shares one
// picture.
std::string ConstructionPicture(const CVidedudProElement& wall, int tab) {
  char name[128];
  std::snprintf(name, sizeof name, "WandTyp_%i_%i_%i_%i_%i_%i.bmp", wall.GetTyp(), wall.lage != 0 ? 1 : 0,
                wall.linksFest, wall.rechtsFest, wall.LinksDeckenhoch() ? 1 : 0, tab);
  return gw::GetCommonDataFolder() + "Videdud/Support/" + name;
}

// ---- picture

bool CWandBild::SetPath(const std::string& path) {
  // Show calls this after every change, so an unchanged path must not load the file again. The
  // path is remembered before loading, which means that a file that failed is not tried again
  // until the path changes.
  if (path == path_) return HasPicture();
  path_ = path;
  const bool loaded = picture_.LoadBitmap(path, 0xFE01FE);
  if (m_hWnd) Invalidate(1);
  return loaded;
}

void CWandBild::OnPaint(ui::CDC* dc) {
  if (!dc || !dc->gfx()) return;
  ui::RECT r;
  GetClientRect(&r);
  // The background goes first, since the picture need not cover the whole area; the frame is drawn
  // last, on top of it.
  dc->FillSolidRect(&r, ui::GetSysColor(ui::COLOR_BTNFACE));
  picture_.Draw(*dc->gfx(), r.left, r.top, r.right, r.bottom);
  dc->FrameRect(&r, ui::GetSysColor(ui::COLOR_BTNSHADOW));
}

// ---- tabs

void CSeitenTabs::SetCaptions(const std::string& first, const std::string& second) {
  // Equal captions return early and spare a repaint, as Show sets them each time.
  if (captions_[0] == first && captions_[1] == second) return;
  captions_[0] = first;
  captions_[1] = second;
  if (m_hWnd) Invalidate(1);
}

void CSeitenTabs::SetCurSel(int tab) {
  // Anything but 1 selects the first tab. The parent is not told; that happens for mouse clicks
  // alone, so Show and OnCheckLogEntry can set the tab without being called back.
  selected_ = tab == 1 ? 1 : 0;
  if (m_hWnd) Invalidate(1);
}

ui::LRESULT CSeitenTabs::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_LBUTTONDOWN) {
    // The low word is read as a signed coordinate. A click right of the second tab gives 2 or more
    // and is ignored below.
    const int x = static_cast<int16_t>(lParam & 0xFFFF);
    const int tab = x / kTabWidth;
    if (tab >= 0 && tab <= 1 && tab != selected_) {
      // The selection changes before the parent hears of it, because the page reads GetCurSel
      // while it handles the message. Code 1 is what CVidedudView::Notify expects from the tabs.
      SetCurSel(tab);
      if (ui::CWnd* parent = GetParent())
        parent->SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), 1),
                            reinterpret_cast<ui::LPARAM>(m_hWnd));
    }
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CSeitenTabs::OnPaint(ui::CDC* dc) {
  if (!dc) return;
  ui::RECT r;
  GetClientRect(&r);
  dc->FillSolidRect(&r, ui::GetSysColor(ui::COLOR_BTNFACE));
  dc->SetBkMode(gfx::TRANSPARENT);
  for (int tab = 0; tab < 2; ++tab) {
    // The tab not selected starts 3 pixels lower, and each ends 2 pixels early to leave a gap.
    ui::RECT t{tab * kTabWidth, tab == selected_ ? 0 : 3, (tab + 1) * kTabWidth - 2, r.bottom};
    dc->FillSolidRect(
        &t, tab == selected_ ? ui::GetSysColor(ui::COLOR_WINDOW) : ui::GetSysColor(ui::COLOR_BTNFACE));
    dc->FrameRect(&t, ui::GetSysColor(ui::COLOR_BTNSHADOW));
    dc->DrawText(captions_[tab], &t, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
  }
}

// ---- page

ui::CComboBox& CVidedudView::Combo(ui::UINT id) {
  // combos_ and kComboIds share their order; the index found in one selects the box in the other.
  for (std::size_t i = 0; i < combos_.size(); ++i)
    if (kComboIds[i] == id) return combos_[i];
  // An unknown id ends at the first box, the type list. Pass ids from kComboIds, or a stray one
  // will change the wrong control.
  return combos_[0];
}

void CVidedudView::CreateControls() {
  const auto label = [this](const char* text, int x, int y, int w) { AddLabel(text, x, y, w, 28); };
  // list = true gives a box that can only be chosen from, false one that also accepts typed
  // values, as the dimensions need. The height of 160 includes the dropped-down list.
  const auto combo = [this](ui::UINT id, bool list, int x, int y, int w) {
    Combo(id).Create(
        ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_VSCROLL | (list ? ui::CBS_DROPDOWNLIST : ui::CBS_DROPDOWN),
        ui::RECT{x, y, x + w, y + 160}, this, id);
    // These boxes are members and do not pass through AddControl, so their help id is set here.
    Combo(id).SetWindowContextHelpId(helpBase_ + id);
  };
  label("Nr.", 12, 14, 30);
  AddControl("Edit", "", ui::WS_BORDER | ui::ES_AUTOHSCROLL, ui::RECT{44, 12, 100, 34}, kNummerFeld);
  AddControl("Edit", "", ui::WS_BORDER | ui::ES_AUTOHSCROLL, ui::RECT{108, 12, 420, 34}, kNameFeld);
  label("Typ", 12, 42, 100);
  combo(kTypListe, true, 120, 38, 180);
  label("Anzahl", 310, 42, 50);
  AddControl("Edit", "", ui::WS_BORDER | ui::ES_AUTOHSCROLL, ui::RECT{364, 38, 420, 60}, kAnzahlFeld);
  label("Lage", 12, 68, 100);
  combo(kLageListe, true, 120, 64, 300);
  label("Links", 12, 94, 100);
  combo(kLinksListe, true, 120, 90, 110);
  label("Rechts", 240, 94, 60);
  combo(kRechtsListe, true, 310, 90, 110);
  label("Raumhöhe\nü. OKRFB", 12, 114, 100);
  combo(14218, false, 120, 116, 90);
  label("Fußbodenaufbau", 220, 120, 100);
  combo(14220, false, 330, 116, 90);
  label("Höhe\nü. OKFFB", 12, 142, 100);
  combo(14209, false, 120, 144, 90);
  label("2.", 214, 148, 16);
  combo(14214, false, 232, 144, 90);
  label("3.", 326, 148, 16);
  combo(14215, false, 344, 144, 76);
  label("Breite", 12, 176, 100);
  combo(14210, false, 120, 172, 90);
  label("2.", 214, 176, 16);
  combo(14216, false, 232, 172, 90);
  label("3.", 326, 176, 16);
  combo(14217, false, 344, 172, 76);
  label("Tiefe", 12, 204, 100);
  combo(14212, false, 120, 200, 90);
  label("2.", 214, 204, 16);
  combo(14219, false, 232, 200, 90);
  label("Beplankung", 12, 232, 100);
  combo(kVerkleidungListe, true, 120, 228, 180);
  bild_.Create("VidedudPicture", "", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{440, 12, 780, 222}, this,
               kBildFeld);
  AddControl("Button", "Konstruktion neu berechnen", ui::BS_PUSHBUTTON, ui::RECT{12, 256, 232, 280},
             kCmdNeuBerechnen);
  AddControl("Button", "Zusatzmaterial...", ui::BS_PUSHBUTTON, ui::RECT{240, 256, 400, 280}, kZusatzmaterial);
  AddControl("Button", "Videdud berechnen", ui::BS_PUSHBUTTON, ui::RECT{408, 256, 568, 280}, kCmdBerechnen);
  AddLabel("Hinweis: Alle Maße inkl. Beplankung und Fliese!", 440, 230, 340);
  tabs_.Create("VidedudTabs", "", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{12, 288, 780, 310}, this,
               kSeitenTabs);
  grid_.Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER, ui::RECT{12, 310, 780, 470}, this,
               kGridControl);
  grid_.SetRowHeaderWidth(3);
  grid_.SetContextMenu(0, 0, 1);
  grid_.SetSettingsName("Videdud_page1");
  grid_.SetClipboardFormat("MBQ_Videdud");
  grid_.SetRowHeight(-1, 2);
  // Keep this order in step with kDetailSaniColumns: OnGridNotify uses the grid's column number as
  // an index into that array, and it treats column 3 as X2.
  const struct {
    const char* title;
    int width;
    uint32_t flags;
  } columns[] = {
      {"Auswahl", 20, 0x8000000},    {"Typ", 20, 0x8000200},     {"X1", 5, 0}, {"X2", 5, 0}, {"h", 5, 0},
      {"Betätigung", 15, 0x8000000}, {"Material", 15, 0x8000000}};
  for (const auto& c : columns) grid_.AddColumn(3, Tx(c.title), nullptr, c.width, c.flags, 0);
  grid_.SetDeleteRowsAtOnce(0);
  grid_.SetEmptyText(Tx("Hier klicken um neue Sanitärgegenstände einzufügen.\r\n(F5:Einfügen / F6:Löschen)"));
  // The lists that do not depend on the wall.
  FillCombo(Combo(kTypListe), AuswahlListe(Liste::kTyp, 0));
  FillCombo(Combo(kVerkleidungListe), AuswahlListe(Liste::kVerkleidung, 0));
  FillTexts(Combo(14218), {Tx("Geschoss")});
  FillTexts(Combo(14220), {"100"});
  // The three height fields offer the same choices, and so do the two depths; neither list depends
  // on the wall's type.
  for (ui::UINT id : {14209u, 14214u, 14215u}) FillTexts(Combo(id), AuswahlListe(Liste::kHoehe, 0).texts);
  for (ui::UINT id : {14212u, 14219u}) FillTexts(Combo(id), AuswahlListe(Liste::kTiefe, 0).texts);
}

void CVidedudView::FillLists(const CVidedudProElement& wall) {
  // Widths, positions and side choices depend on the type. Refilling empties the boxes'
  // selections, so Show must follow.
  for (ui::UINT id : {14210u, 14216u, 14217u})
    FillTexts(Combo(id), AuswahlListe(Liste::kBreite, wall.GetTyp()).texts);
  FillCombo(Combo(kLageListe), AuswahlListe(Liste::kLage, wall.GetTyp()));
  for (ui::UINT id : {kLinksListe, kRechtsListe})
    FillCombo(Combo(id), AuswahlListe(Liste::kSeite, wall.GetTyp()));
  // Kept for comparison in Show, not for access to the wall. It does not notice a new type of the
  // same wall, which is why Notify calls FillLists itself after a type change.
  filledFor_ = &wall;
}

// Built anew on each call, because inserting, deleting or switching the tab changes which element
// a row number means. Without a wall the list is empty.
std::vector<gw::CElement*> CVidedudView::Rows() const {
  std::vector<gw::CElement*> rows;
  gw::CElement* element = gw::GetCurrentElement();
  if (!WallOf(element)) return rows;
  for (const auto& child : element->children)
    if (const CSaniElemElex* sani = SaniOf(child.get()); sani && sani->seite == tabs_.GetCurSel())
      rows.push_back(child.get());
  return rows;
}

void CVidedudView::Show() {
  gw::CElement* element = gw::GetCurrentElement();
  CVidedudProElement* wall = WallOf(element);
  if (!wall || !m_hWnd) return;
  const int typ = wall->GetTyp();
  // The lists must be filled before the codes are selected below. The count test covers a width
  // box that is still empty although the wall is the remembered one.
  if (wall != filledFor_ || Combo(14210).GetCount() == 0) FillLists(*wall);
  ShowElementFields(*this, element);
  GetDlgItem(kAnzahlFeld)->SetWindowText(std::to_string(wall->anzahl));
  SelectCode(Combo(kTypListe), typ);
  SelectCode(Combo(kLageListe), wall->lage);
  SelectCode(Combo(kVerkleidungListe), wall->verkleidung);
  SelectCode(Combo(kLinksListe), wall->linksFest);
  SelectCode(Combo(kRechtsListe), wall->rechtsFest);
  // A dimension the type does not use shows 0 and keeps its value.
  for (int d = 0; d < W::kDimCount; ++d) {
    const auto dim = static_cast<W::Dim>(d);
    ui::CComboBox& field = Combo(kMassFelder[static_cast<std::size_t>(d)]);
    const bool used = UsesDimension(typ, dim);
    field.SetWindowText(used ? wall->Get(dim).Text() : std::string("0"));
    field.EnableWindow(used ? 1 : 0);
  }
  std::string first, second;
  // Type 5 has two sides and type 4 one; the other types have a back side only when the position
  // is 0. The caption "-" marks a missing second side and decides below whether the tabs are
  // visible.
  if (typ == 5) {
    first = Formatted("Linke Seite (%i)", CountOnSide(*element, 0));
    second = Formatted("Rechte Seite (%i)", CountOnSide(*element, 1));
  } else if (typ == 4) {
    first = Formatted("Frontseite (%i)", CountOnSide(*element, 0));
    second = "-";
  } else {
    first = Formatted("Vorderseite (%i)", CountOnSide(*element, 0));
    second = wall->lage != 0 ? std::string("-") : Formatted("Rückseite (%i)", CountOnSide(*element, 1));
  }
  tabs_.SetCaptions(first, second);
  zweiterTab_ = second != "-";
  // Falls back to the first tab before the picture and the grid rows are chosen, since both depend
  // on the selected tab.
  if (!zweiterTab_) tabs_.SetCurSel(0);
  tabs_.ShowWindow(second == "-" ? ui::SW_HIDE : ui::SW_SHOW);
  bild_.SetPath(ConstructionPicture(*wall, tabs_.GetCurSel()));
  status_.Show(WallStatus(*wall));
  // The cell texts are supplied on request by GN_GETVALUE, so the redraw comes after wall and tab
  // are settled.
  grid_.RedrawCells(-1, -1);
}

// False when a field was refused; Notify then leaves the page as typed.
bool CVidedudView::Take() {
  return Exchange(true);
}

void CVidedudView::DoDataExchange(ui::CDataExchange* dx) {
  gw::CElement* element = gw::GetCurrentElement();
  CVidedudProElement* wall = WallOf(element);
  if (!wall || !dx->m_bSaveAndValidate) return;
  // The outdated flag serves as a change detector: it is cleared here, and if it is up again at
  // the end, something was changed. A wall that was outdated before and was not edited ends with
  // its old flag and causes no refresh.
  const bool wasOutdated = wall->veraltet;
  wall->veraltet = false;
  const int typBefore = wall->GetTyp();
  try {
    const std::string countText = GetDlgItem(kAnzahlFeld)->GetWindowText();
    char* end = nullptr;
    const long count = std::strtol(countText.c_str(), &end, 10);
    // The whole text must be a number from 1 to 9999. "12a" stops at the "a" and is ignored
    // without a message, as are an empty field and "0"; the next Show puts the old count back.
    if (!countText.empty() && !*end && count > 0 && count <= 9999 && count != wall->anzahl) {
      wall->anzahl = static_cast<int>(count);
      wall->MarkModified();
    }
    wall->SetTyp(SelectedCode(Combo(kTypListe), typBefore));
    // Each pair ties a list to the wall's field. Equal codes are passed over, so leaving a list
    // untouched does not mark the wall as modified.
    for (auto [id, field] : {std::pair<ui::UINT, int*>{kLageListe, &wall->lage},
                             {kVerkleidungListe, &wall->verkleidung},
                             {kLinksListe, &wall->linksFest},
                             {kRechtsListe, &wall->rechtsFest}}) {
      const int code = SelectedCode(Combo(id), *field);
      if (code != *field) {
        *field = code;
        wall->MarkModified();
      }
    }
    // The fields still show the previous type's values when the type changed: they are not taken.
    if (wall->GetTyp() == typBefore)
      for (int d = 0; d < W::kDimCount; ++d) {
        const auto dim = static_cast<W::Dim>(d);
        // Such a field shows a "0" that is not the wall's value.
        if (!UsesDimension(typBefore, dim)) continue;
        // The exchange works on a copy, so a refused entry does not reach this dimension. Those
        // earlier in the loop have been set by then.
        CVidedudMass m = wall->Get(dim);
        // The floor build-up is exchanged without the wall and limited to 250, like the project's
        // standard value on the settings page. The other dimensions have 0 as their lower limit
        // and practically no upper one.
        const bool floor = dim == W::kFussbodenaufbau;
        const int id = static_cast<int>(kMassFelder[static_cast<std::size_t>(d)]);
        gw::DDX_UnitsVar(dx, id, m, &VidedudMasse(), floor ? nullptr : wall);
        gw::DDV_UnitsVar(dx, m, floor ? nullptr : wall, 0, floor ? 250 : 1e300);
        wall->Set(dim, m);
      }
  } catch (...) {
    // After a refused field the old flag returns unless an accepted change has raised it. The
    // exception goes on to Exchange, which turns a user exception into a false result.
    if (!wall->veraltet) wall->veraltet = wasOutdated;
    throw;
  }
  // Views are refreshed for real changes alone, as this also runs whenever a field merely loses
  // the focus.
  if (wall->veraltet)
    gw::RefreshProjectViews();
  else
    wall->veraltet = wasOutdated;
  // The tree shows the type by the wall's icon.
  if (wall->GetTyp() != typBefore) gw::NotifyElement(element, gw::kNotifyRefreshTree, 0, 0);
}

bool CVidedudView::Notify(ui::UINT id, ui::UINT code) {
  CVidedudProElement* wall = WallOf(gw::GetCurrentElement());
  if (!wall) return false;
  if (TakeElementField(*this, id, code, gw::GetCurrentElement())) return true;
  const W::Dim dim = DimOfField(id);
  // Just the type is taken here, since the other fields still belong to the previous one. The
  // lists are refilled before Show selects codes in them.
  if (id == kTypListe && code == ui::CBN_SELCHANGE) {
    wall->SetTyp(SelectedCode(Combo(kTypListe), wall->GetTyp()));
    FillLists(*wall);
    gw::NotifyElement(gw::GetCurrentElement(), gw::kNotifyRefreshTree, 0, 0);
    Show();
    return true;
  }
  if (id == kVerkleidungListe && code == ui::CBN_SELCHANGE) {
    // The result may be ignored: DoDataExchange takes the cladding before the dimensions, so a
    // refused dimension does not hold the new cladding back.
    Take();
    gw::RefreshProjectViews();
    if (wall->verkleidung == 1) ShowAquaKsHinweis();
    Show();
    return true;
  }
  if (id == kSeitenTabs && code == 1) {
    Show();
    return true;
  }
  if (dim != W::kDimCount && code == ui::CBN_SELCHANGE) {
    ui::CComboBox& field = Combo(id);
    // At CBN_SELCHANGE the edit part still holds the old text. Copying the chosen item into it
    // lets Take read the new value.
    if (field.GetCurSel() >= 0) field.SetWindowText(field.GetLBText(field.GetCurSel()));
  }
  // The moments at which an entry counts as finished: the count on losing the focus, lists and
  // dimensions also on a new selection. Everything else goes on to the base class and to Command.
  const bool leaves = (id == kAnzahlFeld && code == ui::EN_KILLFOCUS) ||
                      ((id == kLageListe || id == kLinksListe || id == kRechtsListe) &&
                       (code == ui::CBN_SELCHANGE || code == ui::CBN_KILLFOCUS)) ||
                      (dim != W::kDimCount && (code == ui::CBN_KILLFOCUS || code == ui::CBN_SELCHANGE));
  if (!leaves) return false;
  // A refused field keeps what was typed, for the user to mend.
  if (Take()) Show();
  return true;
}

bool CVidedudView::Command(ui::UINT id) {
  CVidedudProElement* wall = WallOf(gw::GetCurrentElement());
  // Without a current wall the base class still handles the commands that work on a level.
  if (!wall) return CVidedudPageBase::Command(id);
  if (id == kCmdNeuBerechnen) {
    wall->MarkModified();
    // Posted rather than sent, so the recalculation starts after this handler has returned; the
    // wall has been marked by then.
    if (ui::CWnd* main = ui::AfxGetMainWnd()) main->PostMessage(ui::WM_COMMAND, kCmdNeuberechnung, 0);
    return true;
  }
  if (id == kZusatzmaterial) {
    EditZusatzmaterial(*wall);
    return true;
  }
  if (id != kCmdBerechnen) return CVidedudPageBase::Command(id);
  // Entries still in the fields must reach the wall before it is calculated.
  Take();
  bool called = false;
  {
    ui::CWaitCursor wait;
    called = CalculateWall(*wall);
  }
  // Show follows a refused calculation too, since it also renews the wall's status lines.
  Show();
  // For whoever reads the debugger output (the demo run's test): the wall and its drawing.
  const std::string name = DrawingName(wall->element ? wall->element->id : 0);
  os::OutputDebugString("Videdud: " + (wall->element ? wall->element->name : std::string()) +
                        (called ? " calculated, " : " refused, ") + name + ": " +
                        std::to_string(FacesOfWallDrawing(name)) + " 3D faces, " +
                        std::to_string(status_.Lines(false).size()) + " status lines\n");
  return true;
}

void CVidedudView::EditZusatzmaterial(CVidedudProElement& wall) {
  SelectRailRecord();
  // The dialog edits a separate set, so cancelling leaves the wall alone. Comparing the written
  // text afterwards keeps an OK without changes from marking the wall.
  CMatArtikelSet set;
  ReadZusatzmaterial(wall.zusatzmaterial, set);
  if (MatEditBasket(&set, Tx("Zusatzmaterial")) != ui::IDOK) return;
  const std::string text = WriteZusatzmaterial(set);
  if (text == wall.zusatzmaterial) return;
  wall.zusatzmaterial = text;
  wall.MarkModified();
  Show();
}

ui::LRESULT CVidedudView::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The sender is checked before the cast, because a notification from another control need not be
  // an NMGRIDCELL. The reply to the grid travels in cell.answer, not in the return value.
  if (message == ui::WM_NOTIFY && lParam && grid_.m_hWnd &&
      reinterpret_cast<ui::NMHDR*>(lParam)->hwndFrom == grid_.m_hWnd) {
    OnGridNotify(*reinterpret_cast<NMGRIDCELL*>(lParam));
    return 0;
  }
  // The page host forwards this message to the page it shows.
  if (message == kMsgCheckLogEntry) {
    OnCheckLogEntry(wParam);
    return 1;
  }
  if (message == ui::WM_SETFOCUS && grid_.m_hWnd) {
    grid_.SetFocus();
    return 0;
  }
  return CVidedudPageBase::WindowProc(message, wParam, lParam);
}

// The common end of grid edits. Marking comes first, so that the refreshed views and the status
// lines already see the wall as modified.
void CVidedudView::Changed(CVidedudProElement& wall) {
  wall.MarkModified();
  gw::RefreshProjectViews();
  Show();
}

void CVidedudView::OnGridNotify(NMGRIDCELL& cell) {
  CVidedudProElement* wall = WallOf(gw::GetCurrentElement());
  const std::vector<gw::CElement*> rows = Rows();
  // Gives null for a row outside the current side, including a negative one; the cases below rely
  // on that for their checks.
  const auto rowElement = [&rows](int row) {
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : nullptr;
  };
  switch (static_cast<int>(cell.code)) {
    case GN_GETVALUE: {
      gw::CElement* element = rowElement(cell.row);
      const CSaniElemElex* sani = SaniOf(element);
      // The answer says whether the row has an element, and it is set even when the grid passes no
      // place for a text.
      cell.answer = sani ? 1 : 0;
      if (!sani || !cell.data) return;
      if (cell.column == kFreeTextColumn) {
        PutDetailText(cell, element->remark);
      } else if (cell.column >= 0 && cell.column < 7) {
        // The first element's X2 is its X1: only the later ones take a position.
        if (cell.column == 3) {
          // Decided at each query, because an insertion or deletion can make another element the
          // first one.
          if (cell.row == 0)
            grid_.SetCellFlags(3, 0, 0x1000);
          else
            grid_.ClearCellFlags(3, cell.row, 0x1000);
        }
        PutDetailText(cell, SaniCellText(*sani, kDetailSaniColumns[cell.column]));
      }
      return;
    }
    case GN_VALUECHANGING: {
      gw::CElement* element = rowElement(cell.row);
      CSaniElemElex* sani = SaniOf(element);
      const auto* value = static_cast<const CGrCellValue*>(cell.data);
      // A text comes with the cell's choices after a bar.
      std::string text = value && value->text ? value->text : "";
      // "A|A|B" becomes "A"; without a bar the whole text remains.
      text = text.substr(0, text.find('|'));
      bool taken = false;
      if (sani && cell.column == kFreeTextColumn) {
        element->remark = text;
        taken = true;
      } else if (sani && cell.column >= 0 && cell.column < 7) {
        taken = SetSaniCell(*sani, kDetailSaniColumns[cell.column], text);
      }
      cell.answer = taken ? 1 : 0;
      // A refused text leaves the wall unmarked; the redraw below then brings back the stored
      // value.
      if (taken && wall) Changed(*wall);
      grid_.RedrawCells(-1, -1);
      return;
    }
    case GN_INSERTROW: {
      cell.answer = 0;
      // Cleared before the checks, so a failed insertion leaves no older element as the target of
      // a paste.
      inserted_ = nullptr;
      if (!wall || !wall->element) return;
      // After the current row, or at the end of the wall's elements without one.
      gw::CElement* current = rowElement(grid_.GetCurRow());
      // The position counts all children, not grid rows. With A on side 0, B on side 1 and C on
      // side 0, the second row of tab 0 is C at index 2, and the new element goes to position 3.
      int position = -1;
      for (std::size_t i = 0; current && i < wall->element->children.size(); ++i)
        if (wall->element->children[i].get() == current) position = static_cast<int>(i) + 1;
      // The grid counts the new row; a record pasted next goes into this element.
      inserted_ = InsertSaniElement(*wall->element, 0, tabs_.GetCurSel(), position);
      cell.answer = 1;
      Changed(*wall);
      return;
    }
    case GN_DELETEROWS: {
      cell.answer = 0;
      // For this notification the row number arrives in the column field.
      gw::CElement* element = rowElement(cell.column);
      if (!wall || !element || !wall->element) return;
      // Forgotten before the removal, or a later paste would use a pointer to an element that is
      // gone.
      if (element == inserted_) inserted_ = nullptr;
      gw::RemoveChild(*wall->element, element);
      Changed(*wall);
      return;
    }
    case GN_COPYRECORD: {
      // The row's element as the library writes it; the grid frees the text.
      cell.answer = 0;
      gw::CElement* element = rowElement(cell.row);
      std::string text;
      if (!SaniOf(element) || !cell.data || !gw::ElementToNodeText(*element, gw::TypeKeyOf(element), text))
        return;
      // Allocated with malloc because the grid releases it; the answer turns to 1 once the record
      // has been handed over.
      char* record = static_cast<char*>(std::malloc(text.size() + 1));
      if (!record) return;
      std::memcpy(record, text.c_str(), text.size() + 1);
      *static_cast<char**>(cell.data) = record;
      cell.answer = 1;
      return;
    }
    case GN_PASTERECORD:
      cell.answer = wall && Paste(*wall, static_cast<const char*>(cell.data)) ? 1 : 0;
      grid_.RedrawCells(-1, -1);
      return;
    case GN_ROWBACKWARD:
    case GN_ROWFORWARD:
    case GN_ENTERCELL:
    case GN_DBLCLICK:
    case GN_CONTEXTMENU:
      cell.answer = 1;
      return;
    case GN_HEADERCLICK:
      grid_.RedrawCells(-1, -1);
      cell.answer = 0;
      return;
    case GN_LINKCLICK:
      cell.answer = 0;
      return;
    default:
      return;
  }
}

// A pasted record is read by the element the grid's insert just made, never by an element already
// there: that one keeps its own id and number and stays on the tab's side. A record that reads as no
// sanitary element takes the new element away again.
bool CVidedudView::Paste(CVidedudProElement& wall, const char* record) {
  gw::CElement* target = inserted_;
  // One insertion serves at most one paste, whatever its outcome.
  inserted_ = nullptr;
  CSaniElemElex* sani = SaniOf(target);
  // The current wall may have changed since the insertion; an element under another parent is left
  // alone.
  if (!sani || !wall.element || target->parent != wall.element) return false;
  std::unique_ptr<gw::CElement> copy = record ? gw::ElementFromNodeText(record) : nullptr;
  ProNodePtr data;
  if (copy && copy->kind == kSaniKind)
    if (auto found = copy->storedElex.find(sani->key); found != copy->storedElex.end())
      data = std::move(found->second);
  // Reached when there is no record, when it holds another kind of element, or when it lacks data
  // under this module's key.
  if (!data) {
    gw::RemoveChild(*wall.element, target);
    Changed(wall);
    return false;
  }
  // Reading the data can replace the side with that of the copied element, so it is kept and put
  // back; a record copied from the back can thus be pasted on the front.
  const int seite = sani->seite;
  sani->ReadData(std::move(data));
  sani->seite = seite;
  target->name = copy->name;
  target->remark = copy->remark;
  Changed(wall);
  return true;
}

void CVidedudView::OnCheckLogEntry(ui::WPARAM entry) {
  const auto* place = reinterpret_cast<const gw::CAusgabePageHelper*>(entry);
  const auto* data = place ? dynamic_cast<const CVidedudReportUserData*>(place->info.get()) : nullptr;
  // An entry without this module's report data gives 0, which skips the search and leads to the
  // first tab.
  const int id = data ? data->report.id : 0;
  for (int tab = 0; tab < 2 && id; ++tab) {
    if (tab == 1 && !zweiterTab_) break;
    // The tab is set first because Rows() filters by it; each side is searched in turn for the
    // element's id.
    tabs_.SetCurSel(tab);
    const std::vector<gw::CElement*> rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->id == id) {
        // The page must show the found side before the row is set, as the row number belongs to
        // that side.
        Show();
        grid_.RedrawCells(-1, -1);
        grid_.SetCurRow(static_cast<int>(i));
        return;
      }
  }
  tabs_.SetCurSel(0);
  Show();
}

}  // namespace videdud
