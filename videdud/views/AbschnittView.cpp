/*
 * Runs a project page that lists the walls of one level in a grid, with sanitary elements as
 * sub-rows below their wall. Rows() derives the list from the project tree whenever a notification
 * needs it, so a row number holds just until the tree changes. The grid fetches its contents
 * through GetCell; input goes from OnGridNotify to SetCell, Insert or Delete, which change the
 * tree, mark it modified and redraw. Showing another element can destroy the page, so FollowLater
 * posts that step and WindowProc carries it out after the notification has returned.
 */
#include "AbschnittView.h"

#include "GridNotify.h"
#include "KeywordMenu.h"
#include "SaniElemElex.h"
#include "SaniGrid.h"
#include "VidedudApp.h"
#include "VidedudCalc.h"
#include "VidedudProElement.h"
#include "VidedudValues.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectCommands.h"
#include "ui/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace videdud {

namespace {

// The columns of the sanitary sub-rows, from column 1 on.
constexpr SaniFeld kQuickSaniColumns[] = {SaniFeld::kTyp,   SaniFeld::kVariante, SaniFeld::kPlatte,
                                          SaniFeld::kFarbe, SaniFeld::kX1,       SaniFeld::kX2,
                                          SaniFeld::kH};

// Hands the cell a malloc'ed copy with its terminating zero, since the text passed in is often a
// temporary that ends with the call. Nothing here frees the copy; it leaves with the cell.
void PutCellText(NMGRIDCELL& cell, const std::string& text) {
  auto* value = static_cast<CGrCellValue*>(cell.data);
  value->text = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(value->text, text.c_str(), text.size() + 1);
}

// Puts a bar before each text, so the result can be appended straight to a cell's value: {"auto",
// "830"} becomes "|auto|830", and an empty list adds nothing.
std::string JoinedTexts(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += "|" + t;
  return out;
}

// Returns -1 for an element that is not a direct child. Insert also uses -1 when it has no
// particular position to give.
int IndexAmongChildren(const gw::CElement& parent, const gw::CElement* child) {
  for (std::size_t i = 0; i < parent.children.size(); ++i)
    if (parent.children[i].get() == child) return static_cast<int>(i);
  return -1;
}

// Climbs from the element to the root, and the element itself counts as contained. Null gives
// false. Delete uses this to learn whether the shown element goes away with a row.
bool Contains(const gw::CElement& top, const gw::CElement* element) {
  for (const gw::CElement* e = element; e; e = e->parent)
    if (e == &top) return true;
  return false;
}

// The wall an element of the grid belongs to.
gw::CElement* WallElementOf(gw::CElement* element) {
  if (!element) return nullptr;
  if (WallOf(element)) return element;
  // One step up is enough, because a grid row is either a wall or a direct child of one.
  return element->parent && WallOf(element->parent) ? element->parent : nullptr;
}

}  // namespace

// True for a wall of type 0 with no sanitary element on side 1; a wall without sanitary elements
// qualifies too. Besides the sub-rows this decides whether height, width and depth can be edited
// in the grid, so GetCell and SetCell must both ask it.
bool ShowsSubRows(const gw::CElement& wall) {
  const CVidedudProElement* w = WallOf(&wall);
  if (!w || w->GetTyp() != 0) return false;
  for (const auto& child : wall.children)
    if (const CSaniElemElex* sani = SaniOf(child.get()); sani && sani->seite == 1) return false;
  return true;
}

// The level whose walls are listed: for a shown wall its parent, otherwise the shown element
// itself. Null when nothing is shown, which callers have to check.
gw::CElement* CAbschnittView::Node() {
  gw::CElement* element = gw::GetCurrentElement();
  if (element && element->kind == gw::kProVorwand && element->parent) return element->parent;
  return element;
}

// The index in the result is the grid's row number. A wall with two sanitary elements followed by
// a second wall gives rows 0 to 3, with the second wall at 3. The pointers belong to the tree and
// must not be used after an element has been removed.
std::vector<gw::CElement*> CAbschnittView::Rows() const {
  std::vector<gw::CElement*> rows;
  gw::CElement* node = Node();
  if (!node) return rows;
  for (const auto& child : node->children) {
    if (!WallOf(child.get())) continue;
    rows.push_back(child.get());
    if (ShowsSubRows(*child))
      for (const auto& sani : child->children)
        if (SaniOf(sani.get())) rows.push_back(sani.get());
  }
  return rows;
}

void CAbschnittView::CreateControls() {
  AddControl("Button", "Neue Videdud", ui::BS_PUSHBUTTON, ui::RECT{12, 12, 172, 40}, kCmdNeueVidedud);
  AddControl("Button", "Videdud berechnen", ui::BS_PUSHBUTTON, ui::RECT{180, 12, 340, 40}, kCmdBerechnen);
  AddControl("Button", "Konstruktionen neu berechnen", ui::BS_PUSHBUTTON, ui::RECT{348, 12, 580, 40},
             kCmdNeuBerechnen);
  AddLabel("Nr.", 12, 52, 30);
  AddControl("Edit", "", ui::WS_BORDER | ui::ES_AUTOHSCROLL, ui::RECT{44, 50, 100, 72}, kNummerFeld);
  AddControl("Edit", "", ui::WS_BORDER | ui::ES_AUTOHSCROLL, ui::RECT{108, 50, 380, 72}, kNameFeld);
  grid_.Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER, ui::RECT{12, 116, 780, 330}, this,
               kGridControl);
  grid_.SetRowHeaderWidth(3);
  grid_.SetContextMenu(0, 0, 1);
  grid_.SetSettingsName("Abschnitt_page1");
  grid_.SetClipboardFormat("MBQ_VidedudAbschnitt");
  grid_.ResetContent();
  grid_.SetRowHeight(-1, 1);
  // The first title line names the column for walls, the second for sanitary rows. The order is
  // fixed by the column numbers in GetCell and SetCell and by kQuickSaniColumns, so a moved column
  // has to be moved there as well.
  const struct {
    int kind;
    const char* title;
    int width;
    uint32_t flags;
  } columns[] = {{0, "Anz\n ", 5, 0},
                 {3, "IW: Typ\nSan: Element", 20, 0x8002000},
                 {3, "IW: Lage\nSan: Typ", 25, 0x8002200},
                 {3, "IW: Linke Seite\nSan: Betätigung", 20, 0x8002000},
                 {3, "IW: Rechte Seite\nSan: Material", 15, 0x8002000},
                 {3, "IW: Höhe\nSan: X1", 8, 0},
                 {3, "IW: Breite\nSan: X2", 8, 0x2000},
                 {3, "IW: Tiefe\nSan: h", 8, 0}};
  for (const auto& c : columns) grid_.AddColumn(c.kind, Tx(c.title), nullptr, c.width, c.flags, 0);
  grid_.SetSettingsName("IwSchnellV02");
  grid_.SetDeleteRowsAtOnce(1);
  grid_.SetEmptyText(
      Tx("Hier klicken um neue Installationswände\nund Sanitärgegenstände einzufügen.\r\n"
         "(F5:Einfügen / F6:Löschen)"));
}

// The shown wall comes before its level. With nothing shown, empty lines clear the old status.
void CAbschnittView::ShowStatus() {
  gw::CElement* shown = gw::GetCurrentElement();
  if (CVidedudProElement* wall = WallOf(shown))
    status_.Show(WallStatus(*wall));
  else if (gw::CElement* node = Node())
    status_.Show(LevelStatus(*node));
  else
    status_.Show(CStatusLines{});
}

void CAbschnittView::Show() {
  if (!m_hWnd) return;
  ShowElementFields(*this, Node());
  grid_.RedrawCells(-1, -1);
  ShowStatus();
  gw::CElement* shown = gw::GetCurrentElement();
  // followRow_ is false while WindowProc handles kMsgFollow. If the page is shown again during
  // that time, the cursor stays on the sub-row the user entered instead of jumping up to its wall.
  if (!WallOf(shown) || !followRow_) return;
  const std::vector<gw::CElement*> rows = Rows();
  const auto it = std::find(rows.begin(), rows.end(), shown);
  // Keeps the current column, or takes column 0 when the grid has no current cell yet.
  if (it != rows.end()) grid_.SetCurCell(std::max(grid_.GetCurCol(), 0), static_cast<int>(it - rows.begin()));
}

// Fills whichever of the two fields the page has; a null element clears them. The read-only state
// is sent both ways, so the fields become editable again when the page moves from the project root
// to another element.
void ShowElementFields(ui::CWnd& page, const gw::CElement* element) {
  const bool root = element && element->kind == gw::kProProjekt;
  if (ui::CWnd* number = page.GetDlgItem(kNummerFeld)) {
    number->SetWindowText(element ? std::to_string(element->number) : std::string());
    number->SendMessage(ui::EM_SETREADONLY, root ? 1 : 0);
  }
  if (ui::CWnd* name = page.GetDlgItem(kNameFeld)) {
    name->SetWindowText(element ? element->name : std::string());
    name->SendMessage(ui::EM_SETREADONLY, root ? 1 : 0);
  }
}

// True means that the message was dealt with, not that something changed: unchanged and refused
// input return true as well. The project root is left as it is.
bool TakeElementField(ui::CWnd& page, ui::UINT id, ui::UINT code, gw::CElement* element) {
  if (code != ui::EN_KILLFOCUS || (id != kNameFeld && id != kNummerFeld)) return false;
  if (!element || element->kind == gw::kProProjekt) return true;
  const std::string text = page.GetDlgItem(static_cast<int>(id))->GetWindowText();
  if (id == kNameFeld) {
    if (text == element->name) return true;
    element->name = text;
  } else {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // Takes whole numbers from 0 to 9999. Other input puts the stored number back: "12a" stops at
    // the 'a' and is refused. An equal number ends here too, so "007" on element 7 is shown as "7"
    // again and nothing is marked.
    if (text.empty() || *end || number < 0 || number > 9999 || number == element->number) {
      page.GetDlgItem(static_cast<int>(id))->SetWindowText(std::to_string(element->number));
      return true;
    }
    element->number = static_cast<int>(number);
  }
  gw::MarkModified(*element);
  gw::RefreshProjectViews();
  return true;
}

bool CAbschnittView::Notify(ui::UINT id, ui::UINT code) {
  return TakeElementField(*this, id, code, Node());
}

bool CAbschnittView::Command(ui::UINT id) {
  if (id == kCmdNeuBerechnen) {
    if (gw::CElement* node = Node()) {
      gw::MarkModified(*node);
      // Posted, not sent, so the recalculation starts after this command has returned.
      if (ui::CWnd* main = ui::AfxGetMainWnd()) main->PostMessage(ui::WM_COMMAND, kCmdNeuberechnung, 0);
    }
    return true;
  }
  return CVidedudPageBase::Command(id);
}

// Tells a WindowProc call that is still running on this page that the members are gone; it holds
// its own reference to the flag.
CAbschnittView::~CAbschnittView() {
  *alive_ = false;
}

// Showing another element may replace this page (a wall's kind has its own page): it is asked for
// once the grid is done with its notification.
void CAbschnittView::FollowLater(gw::CElement* element, bool treeOnly) {
  // Sends the id instead of the pointer: if the element is removed before the message arrives, the
  // lookup finds nothing and the message is dropped.
  if (element && m_hWnd) PostMessage(kMsgFollow, static_cast<ui::WPARAM>(element->id), treeOnly ? 1 : 0);
}

ui::LRESULT CAbschnittView::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == kMsgFollow) {
    gw::CElement* element = gw::FindProjectElement(static_cast<int>(wParam));
    if (!element) return 0;
    // The calls below may destroy the page. This local copy keeps the flag itself alive, so it can
    // be read afterwards without touching the object.
    const std::shared_ptr<bool> alive = alive_;
    followRow_ = false;
    if (lParam) {
      if (const auto& select = gw::GetViewRequests().showInTree) select(element);
    } else {
      gw::ShowElementInView(element);
    }
    // followRow_ is a member, so it may be written just when the page still exists; after this the
    // function returns without using the object.
    if (*alive) followRow_ = true;
    return 0;
  }
  // Comparing the window handle makes sure that lParam really points to a grid record before it is
  // cast to NMGRIDCELL.
  if (message == ui::WM_NOTIFY && lParam && grid_.m_hWnd &&
      reinterpret_cast<ui::NMHDR*>(lParam)->hwndFrom == grid_.m_hWnd) {
    OnGridNotify(*reinterpret_cast<NMGRIDCELL*>(lParam));
    return 0;
  }
  if (message == kMsgCheckLogEntry) return 1;
  if (message == ui::WM_SETFOCUS && grid_.m_hWnd) {
    grid_.SetFocus();
    return 0;
  }
  return CVidedudPageBase::WindowProc(message, wParam, lParam);
}

void CAbschnittView::OnGridNotify(NMGRIDCELL& cell) {
  switch (static_cast<int>(cell.code)) {
    case GN_GETVALUE:
      GetCell(cell, Rows());
      return;
    case GN_VALUECHANGING: {
      const std::vector<gw::CElement*> rows = Rows();
      gw::CElement* element = cell.row >= 0 && cell.row < static_cast<int>(rows.size())
                                  ? rows[static_cast<std::size_t>(cell.row)]
                                  : nullptr;
      cell.answer = element && cell.data && SetCell(cell, element) ? 1 : 0;
      // After a refusal the cell is redrawn, so it fetches the stored value again in place of the
      // rejected input.
      if (!cell.answer) grid_.RedrawCells(cell.column, cell.row);
      return;
    }
    case GN_ENTERCELL:
    case GN_ROWSELECTED: {
      // A row selection takes its row from the grid's cursor, entering a cell takes it from the
      // notification.
      const int row = static_cast<int>(cell.code) == GN_ENTERCELL ? cell.row : grid_.GetCurRow();
      const std::vector<gw::CElement*> rows = Rows();
      if (row < 0 || row >= static_cast<int>(rows.size())) return;
      gw::CElement* wall = WallElementOf(rows[static_cast<std::size_t>(row)]);
      gw::CElement* shown = gw::GetCurrentElement();
      // The page follows just when it already shows a wall; with a level shown it stays there.
      // Moving between the sub-rows of the shown wall gives the same wall and posts nothing.
      if (wall && WallOf(shown) && wall != shown) {
        FollowLater(wall, false);
        grid_.SetFocus();
      }
      return;
    }
    case GN_INSERTROW:
      cell.answer = 0;
      // For inserting and deleting, the row arrives in the column member of the record.
      Insert(cell.column);
      return;
    case GN_DELETEROWS:
      cell.answer = 0;
      Delete(cell.column);
      return;
    case GN_ROWBACKWARD:
    case GN_ROWFORWARD:
    case GN_DBLCLICK:
    case GN_CONTEXTMENU:
      cell.answer = 1;
      return;
    case GN_COPYRECORD:
    case GN_LINKCLICK:
      cell.answer = 0;
      return;
    case GN_HEADERCLICK:
      grid_.RedrawCells(-1, -1);
      cell.answer = 0;
      return;
    case GN_PASTERECORD:
      // The pasted row goes through the library's text check, which keeps nothing for the walls.
      cell.answer = 1;
      return;
    default:
      return;
  }
}

// Answers 0 for a row outside the list. Without a data buffer the answer 1 just confirms that the
// row exists.
void CAbschnittView::GetCell(NMGRIDCELL& cell, const std::vector<gw::CElement*>& rows) {
  if (cell.row < 0 || cell.row >= static_cast<int>(rows.size())) {
    cell.answer = 0;
    return;
  }
  cell.answer = 1;
  if (!cell.data) return;
  gw::CElement* element = rows[static_cast<std::size_t>(cell.row)];
  const int col = cell.column, row = cell.row;
  if (const CSaniElemElex* sani = SaniOf(element)) {
    grid_.SetRowData(row, 1);
    if (col == 0) {
      static_cast<CGrCellValue*>(cell.data)->i = 0;
      grid_.EnableCells(0, row, 0);
      return;
    }
    // Keeps col - 1 within the seven entries of kQuickSaniColumns.
    if (col < 1 || col > 7) return;
    const CVidedudProElement* wall = WallOf(element->parent);
    const bool corner = wall && (wall->GetTyp() == 4 || wall->GetTyp() == 5);
    // Cell settings are kept by position, not by element. After an insert or delete a sanitary row
    // can stand where a wall was, so the wall's choice list is removed and the enabled state is
    // set again in both directions.
    grid_.SetItemData(col, row, nullptr);
    const SaniFeld feld = kQuickSaniColumns[col - 1];
    if (feld == SaniFeld::kX1) grid_.EnableCells(col, row, corner ? 0 : 1);
    PutCellText(cell, feld == SaniFeld::kX1 && corner ? std::string() : SaniCellText(*sani, feld));
    return;
  }
  CVidedudProElement* wall = WallOf(element);
  if (!wall) return;
  grid_.SetRowData(row, 0);
  const bool sub = ShowsSubRows(*element);
  const int typ = wall->GetTyp();
  char code[16];
  switch (col) {
    case 0:
      static_cast<CGrCellValue*>(cell.data)->i = wall->anzahl;
      grid_.EnableCells(0, row, 1);
      return;
    case 1:
      grid_.SetItemData(1, row, nullptr);
      // A wall that has no sub-rows here refers the user to the detail page instead of naming its
      // type.
      PutCellText(cell, sub ? WallTypeName(typ) : Tx("- Siehe Detailerfassung -"));
      return;
    case 2:
    case 3:
    case 4: {
      const int value = col == 2 ? wall->lage : col == 3 ? wall->linksFest : wall->rechtsFest;
      // The cell holds the bare code, and the list set with it pairs codes with texts, as in
      // "<0|frei|0>".
      std::snprintf(code, sizeof code, "%i", value);
      grid_.SetItemData(
          col, row,
          grid_.GetChoiceList(
              ("|" + AuswahlListe(col == 2 ? Liste::kLage : Liste::kSeite, typ).GridForm()).c_str()));
      grid_.EnableCells(col, row, 0);
      PutCellText(cell, code);
      return;
    }
    case 5:
    case 6:
    case 7: {
      grid_.EnableCells(col, row, sub ? 1 : 0);
      // SetCell refuses these three columns under the same condition, so the placeholder cannot be
      // taken as a length.
      if (!sub) {
        PutCellText(cell, Tx("@Abkürzung:nicht untertützt@n.u."));
        return;
      }
      const CVidedudProElement::Dim dim = col == 5   ? CVidedudProElement::kHoehe1
                                          : col == 6 ? CVidedudProElement::kBreite1
                                                     : CVidedudProElement::kTiefe1;
      const Liste liste = col == 5 ? Liste::kHoehe : col == 6 ? Liste::kBreite : Liste::kTiefe;
      // A keyword shows the number it stands for; the wall keeps the keyword.
      PutCellText(cell, LengthText(wall->Eval(dim)) + JoinedTexts(AuswahlListe(liste, typ).texts));
      return;
    }
    default:
      return;
  }
}

// Returns false for refused input, before anything is marked or redrawn. Column 0 carries an
// integer, the other columns a text.
bool CAbschnittView::SetCell(NMGRIDCELL& cell, gw::CElement* element) {
  const auto* value = static_cast<const CGrCellValue*>(cell.data);
  const int col = cell.column;
  // A text comes with the cell's choices after a bar.
  std::string text = col != 0 && value->text ? value->text : "";
  // Cuts off the choices that GetCell appended: "1300|auto|830" leaves "1300". A text without a
  // bar stays whole.
  text = text.substr(0, text.find('|'));
  bool taken = false;
  gw::CElement* wallElement = WallElementOf(element);
  if (CSaniElemElex* sani = SaniOf(element)) {
    taken = col >= 1 && col <= 7 && SetSaniCell(*sani, kQuickSaniColumns[col - 1], text);
  } else if (CVidedudProElement* wall = WallOf(element)) {
    // The whole text has to be a number; an empty text or trailing characters are refused and
    // leave out unchanged.
    const auto code = [&text](int& out) {
      char* end = nullptr;
      const long v = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end) return false;
      out = static_cast<int>(v);
      return true;
    };
    // Checks the code against the list for the wall's present type. For type 4 the positions are 1
    // and 2, so a 0 is refused.
    const auto offered = [wall](Liste liste, int v) {
      const std::vector<int> codes = AuswahlListe(liste, wall->GetTyp()).codes;
      return std::find(codes.begin(), codes.end(), v) != codes.end();
    };
    int v = 0;
    CVidedudMass m;
    switch (col) {
      case 0:
        taken = value->i > 0;
        if (taken) wall->anzahl = value->i;
        break;
      case 1:
        taken = code(v) && v >= 0 && v <= 7;
        if (taken) wall->SetTyp(v);
        break;
      case 2:
        taken = code(v) && offered(Liste::kLage, v);
        if (taken) wall->lage = v;
        break;
      case 3:
      case 4:
        taken = code(v) && offered(Liste::kSeite, v);
        if (taken) (col == 3 ? wall->linksFest : wall->rechtsFest) = v;
        break;
      case 5:
        // The wall evaluates keywords: "raumhoch" and "Geschoss" stay keywords.
        taken = ShowsSubRows(*element) && gw::ParseUnitsVar(text, &VidedudMasse(), wall, m);
        if (taken) wall->Set(CVidedudProElement::kHoehe1, m);
        break;
      case 6:
      case 7:
        // Parsed without the wall, so a keyword that needs one, such as "raumhoch", is refused for
        // width and depth.
        taken = ShowsSubRows(*element) && gw::ParseUnitsVar(text, &VidedudMasse(), nullptr, m);
        if (taken) wall->Set(col == 6 ? CVidedudProElement::kBreite1 : CVidedudProElement::kTiefe1, m);
        break;
      default:
        break;
    }
  }
  if (!taken) return false;
  // For a sanitary row this is the parent wall, so a change to a sub-row marks the wall it stands
  // on.
  if (CVidedudProElement* wall = WallOf(wallElement))
    wall->MarkModified();
  else if (gw::CElement* node = Node())
    gw::MarkModified(*node);
  ShowStatus();
  // One input can change other cells too: a new type brings its own sides and dimensions and may
  // hide the wall's sub-rows.
  grid_.RedrawCells(-1, -1);
  gw::RefreshProjectViews();
  return true;
}

void CAbschnittView::Insert(int row) {
  gw::CElement* node = Node();
  if (!node) return;
  const std::vector<gw::CElement*> rows = Rows();
  const int count = static_cast<int>(rows.size());
  // e is the row at the insertion point and p the row above it, or the last row when there is none
  // above. With wall A, its element and wall B in rows 0 to 2, inserting at 3 gives no e, p = B
  // and so w = B.
  gw::CElement* e = row >= 0 && row < count ? rows[static_cast<std::size_t>(row)] : nullptr;
  gw::CElement* p = row - 1 >= 0 && row - 1 < count ? rows[static_cast<std::size_t>(row - 1)]
                                                    : (rows.empty() ? nullptr : rows.back());
  gw::CElement* w = WallElementOf(e) ? WallElementOf(e) : WallElementOf(p);
  std::string keyword = "VW";
  // An empty grid skips the menu and gets a wall at once, since a sanitary element needs a wall to
  // stand on.
  if (!rows.empty()) {
    std::string text = std::string("|CMD|") + Tx("<VW|Videdud||>") + "<SEPARATOR>";
    for (int code : SaniTypeOrder()) {
      char item[256];
      std::snprintf(item, sizeof item, "<%i|%s||>", code,
                    Tx(SaniTypes()[static_cast<std::size_t>(code)].name));
      text += item;
    }
    CKeywordMenu menu;
    menu.SetKeywords(text);
    // Below the left edge of the current cell, or at the cursor without one.
    ui::RECT r{};
    if (grid_.GetCurRow() >= 0 && grid_.GetCellRect(std::max(grid_.GetCurCol(), 0), grid_.GetCurRow(), &r)) {
      ui::POINT at{r.left, r.bottom};
      grid_.ClientToScreen(&at);
      keyword = menu.Show(grid_.m_hWnd, 1, &at);
    } else {
      keyword = menu.Show(grid_.m_hWnd, 1);
    }
  }
  // No choice in the menu: the tree stays untouched.
  if (keyword.empty()) return;
  gw::CElement* made = nullptr;
  if (keyword == "VW") {
    // Counted among the level's children, not in grid rows. On a wall's row the new wall goes
    // before it, on a sub-row directly behind the wall that owns it; -1 is left for a level
    // without walls.
    const int position = WallOf(e) ? IndexAmongChildren(*node, e) : w ? IndexAmongChildren(*node, w) + 1 : -1;
    made = InsertWall(*node, position);
    gw::MarkModified(*made);
    FollowLater(made, !WallOf(gw::GetCurrentElement()));
  } else {
    char* end = nullptr;
    const long code = std::strtol(keyword.c_str(), &end, 10);
    // Apart from "VW" the keyword is a sanitary code. It must be an index into SaniTypes(), and
    // there must be a wall to receive the element.
    if (*end || code < 0 || code >= static_cast<long>(SaniTypes().size()) || !w) return;
    // On a sub-row the new element goes before that one. On a wall's own row, or past the end, no
    // position is given.
    const int position = SaniOf(e) && e->parent == w ? IndexAmongChildren(*w, e) : -1;
    made = InsertSaniElement(*w, static_cast<int>(code), 0, position);
    if (CVidedudProElement* wall = WallOf(w)) wall->MarkModified();
  }
  grid_.RedrawCells(-1, -1);
  gw::RefreshProjectViews();
}

void CAbschnittView::Delete(int row) {
  const std::vector<gw::CElement*> rows = Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  gw::CElement* element = rows[static_cast<std::size_t>(row)];
  gw::CElement* parent = element->parent;
  if (!parent) return;
  // Has to be found out before RemoveChild, while the removed element and its parent links can
  // still be followed.
  const bool shownGoes = Contains(*element, gw::GetCurrentElement());
  gw::MarkModified(*parent);
  if (CVidedudProElement* wall = WallOf(parent)) wall->MarkModified();
  gw::RemoveChild(*parent, element);
  gw::CElement* first = gw::FirstChildOfKind(*parent, gw::kProVorwand);
  // After a removed wall this is the first wall left on the level, or the level itself. After a
  // removed sanitary element it is the wall it stood on, since no walls are found below that.
  gw::CElement* target = first ? first : parent;
  // The page's element is gone with the row: the page follows the element shown instead.
  if (shownGoes) gw::SetCurrentElement(target);
  gw::RefreshProjectViews();
  FollowLater(target, false);
  grid_.RedrawCells(-1, -1);
}

}  // namespace videdud
