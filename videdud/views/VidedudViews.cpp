/*
 * Builds the two property pages shown for elements of the project tree and registers them under
 * their class names. The base page creates the controls and two owner-drawn status lists, and
 * sends button clicks to the derived page's Command. One page adds walls to the current element
 * and calculates them together; the other edits and calculates a single wall. Neither page keeps
 * the element: Show, Take and Command fetch the current one anew on each call. Show copies from
 * model to controls, Take from controls to model.
 */
#include "VidedudViews.h"

#include "SaniElemElex.h"
#include "VidedudCalc.h"
#include "VidedudProElement.h"
#include "VidedudValues.h"
#include "cad/Database.h"
#include "cad/Objects.h"
#include "groundwork/ElementTree.h"
#include "groundwork/Modules.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/ProjectFile.h"
#include "hostrunner/HostRunner.h"
#include "os/DebugOutput.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/Paint.h"

namespace videdud {

namespace {

constexpr ui::UINT kTypCombo = 1000;
// The five edit fields take consecutive ids from here, 1001 to 1005, so they stay clear of the
// lists at 1100.
constexpr ui::UINT kFirstField = 1001;
constexpr ui::UINT kLeftList = 1100, kRightList = 1101, kDrawingText = 1102;
// The wall page's fields: count, width 1, height 1, depth 1, floor build-up.
constexpr const char* kFieldLabels[] = {"Anzahl", "Breite", "Höhe ü. OKFFB", "Tiefe", "Fußbodenaufbau"};
// Runs parallel to kFieldLabels. Entry 0 only fills the place of the count, which is not a
// dimension; the loops that use this table start at 1.
constexpr CVidedudProElement::Dim kFieldDims[] = {CVidedudProElement::kBreite1, CVidedudProElement::kBreite1,
                                                  CVidedudProElement::kHoehe1, CVidedudProElement::kTiefe1,
                                                  CVidedudProElement::kFussbodenaufbau};
// Maps combo position to wall type number: position 1 shows type 6, position 3 shows type 1. The
// combo is filled, selected and read back through this one table.
constexpr int kWallTypeOrder[] = {0, 6, 7, 1, 2, 3, 4, 5};

// A keyword takes precedence over the number, so a dimension given by keyword is shown as that
// keyword.
std::string MassText(const CVidedudMass& m) {
  return m.keyword.empty() ? LengthText(m.value) : m.keyword;
}

// Faces in the wall's hosted drawing; -1 when there is none.
int FacesInDrawing(const std::string& name) {
  // Counting makes the named drawing the working database, so the previous one is remembered here
  // and put back once the faces are counted.
  cad::Database* before = cad::workingDatabase();
  if (!HostRunnerInterface::setCurDb(name.c_str(), false)) return -1;
  int faces = 0;
  if (cad::Database* db = cad::workingDatabase()) {
    cad::ObjectPointer<cad::BlockTableRecord> ms(db->modelSpaceId(), cad::OpenMode::kForRead);
    if (ms)
      for (cad::ObjectId id : ms->entityIds())
        if (id.slot() && id.slot()->object && std::string(id.slot()->object->dxfName()) == "3DFACE") ++faces;
  }
  cad::setWorkingDatabase(before);
  return faces;
}

// Wraps a page class as a creation function for the module registry. The starting size is only a
// placeholder, and a page whose window can't be created yields null. Create always makes the
// window visible, so a caller that did not ask for WS_VISIBLE gets it hidden afterwards.
template <class View>
gw::ModuleViewFactory Factory() {
  return [](ui::CWnd* parent, ui::DWORD style, ui::UINT id) -> std::unique_ptr<ui::CWnd> {
    auto view = std::make_unique<View>();
    if (!view->Create(ui::RECT{0, 0, 10, 10}, parent, id)) return nullptr;
    if (!(style & ui::WS_VISIBLE)) view->ShowWindow(ui::SW_HIDE);
    return view;
  };
}

}  // namespace

void CStatusList::DrawItem(ui::DRAWITEMSTRUCT* dis) {
  // The text is split at its first tab: what precedes it is drawn at the left edge, the rest at
  // the right edge of the same row. Without a tab, find returns npos and substr(0, npos) gives the
  // whole line.
  if (!dis || !dis->hDC || static_cast<int>(dis->itemID) >= GetCount()) return;
  const std::string line = GetText(static_cast<int>(dis->itemID));
  const std::size_t tab = line.find('\t');
  ui::RECT r = dis->rcItem;
  dis->hDC->FillSolidRect(&r, ui::GetSysColor(ui::COLOR_WINDOW));
  dis->hDC->SetBkMode(gfx::TRANSPARENT);
  dis->hDC->SetTextColor(ui::GetSysColor(ui::COLOR_WINDOWTEXT));
  // The margin is taken off after the fill, so the background still covers the full row.
  r.left += 3;
  r.right -= 3;
  dis->hDC->DrawText(line.substr(0, tab), &r,
                     gfx::DT_LEFT | gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
  if (tab != std::string::npos)
    dis->hDC->DrawText(line.substr(tab + 1), &r,
                       gfx::DT_RIGHT | gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
}

void CStatusList::MeasureItem(ui::MEASUREITEMSTRUCT* mis) {
  if (mis) mis->itemHeight = 18;
}

// The order matters: Show writes into the derived page's controls and both lists, so it runs last,
// when all of them have been created.
ui::BOOL CVidedudPageBase::Create(const ui::RECT& rect, ui::CWnd* parent, ui::UINT id) {
  if (!CWnd::Create("VidedudPage", "", ui::WS_CHILD | ui::WS_VISIBLE, rect, parent, id)) return 0;
  CreateControls();
  // LBS_HASSTRINGS makes the owner-drawn list keep its strings, which DrawItem reads back with
  // GetText.
  constexpr ui::DWORD kListStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_VSCROLL |
                                   ui::LBS_OWNERDRAWFIXED | ui::LBS_HASSTRINGS | ui::LBS_NOSEL;
  left_.Create(kListStyle, ui::RECT{12, 200, 392, 460}, this, kLeftList);
  right_.Create(kListStyle, ui::RECT{400, 200, 780, 460}, this, kRightList);
  Show();
  return 1;
}

// controls_ owns the label; the returned pointer is borrowed and stays valid while the label is
// held there, even if the vector grows.
ui::CWnd* CVidedudPageBase::AddLabel(const std::string& text, int x, int y, int w) {
  auto label = std::make_unique<ui::CStatic>();
  label->Create(text, ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{x, y, x + w, y + 20}, this);
  controls_.push_back(std::move(label));
  return controls_.back().get();
}

void CVidedudPageBase::OnPaint(ui::CDC* dc) {
  if (!dc) return;
  ui::RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ui::GetSysColor(ui::COLOR_BTNFACE));
}

// Nonzero stores the entries, zero refreshes the display. The result is 1 either way, so rejected
// input is not reported to the caller.
ui::BOOL CVidedudPageBase::UpdateData(ui::BOOL saveAndValidate) {
  if (saveAndValidate)
    Take();
  else
    Show();
  return 1;
}

ui::BOOL CVidedudPageBase::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  // The low word holds the control id, the high word the notification code. BN_CLICKED is 0, so a
  // click on button 1000 would arrive as plain 1000. Other notifications, and clicks Command
  // declines, go on to the base class.
  const ui::UINT id = static_cast<ui::UINT>(wParam & 0xFFFF), code = static_cast<ui::UINT>(wParam >> 16);
  if (code == ui::BN_CLICKED && Command(id)) return 1;
  return CWnd::OnCommand(wParam, lParam);
}

void CVidedudPageBase::ShowStatus(const std::vector<std::string>& left,
                                  const std::vector<std::string>& right) {
  left_.ResetContent();
  right_.ResetContent();
  for (const std::string& line : left) left_.AddString(line);
  for (const std::string& line : right) right_.AddString(line);
}

// ---- level page

void CAbschnittView::CreateControls() {
  auto add = [this](const char* text, ui::UINT id, int x) {
    auto button = std::make_unique<ui::CButton>();
    button->Create(text, ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_PUSHBUTTON, ui::RECT{x, 12, x + 160, 40},
                   this, id);
    controls_.push_back(std::move(button));
  };
  add("Neue Videdud", kCmdNeueVidedud, 12);
  add("Videdud berechnen", kCmdBerechnen, 180);
}

void CAbschnittView::Show() {
  gw::CElement* element = gw::GetCurrentElement();
  // With no current element the lists are emptied, so no status of an earlier element remains.
  if (!element || !m_hWnd) return ShowStatus({}, {});
  CStatusLines s = LevelStatus(*element);
  ShowStatus(s.left, s.right);
}

bool CAbschnittView::Command(ui::UINT id) {
  gw::CElement* element = gw::GetCurrentElement();
  if (!element) return false;
  if (id == kCmdNeueVidedud) {
    gw::CElement* wall = InsertWall(*element);
    gw::MarkModified(*wall);
    gw::ShowElementInView(wall);
    return true;
  }
  if (id == kCmdBerechnen) {
    ui::CWaitCursor wait;
    CalculateWalls(*element);
    // The status lines depend on the walls' results, so they are rebuilt after the calculation.
    Show();
    return true;
  }
  return false;
}

// ---- wall page

void CVidedudView::CreateControls() {
  AddLabel("Typ", 12, 14, 120);
  typ_.Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::CBS_DROPDOWNLIST, ui::RECT{140, 12, 380, 200}, this,
              kTypCombo);
  // Positions must match kWallTypeOrder, so the combo must not get a sorting style.
  for (int typ : kWallTypeOrder) typ_.AddString(WallTypeName(typ));
  for (int i = 0; i < 5; ++i) {
    // Rows are 26 apart: the fields start at 40, 66, 92, 118 and 144, and the last ends at 166,
    // above the status lists at 200.
    const int y = 40 + 26 * i;
    AddLabel(kFieldLabels[i], 12, y + 2, 120);
    fields_[i].Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::ES_AUTOHSCROLL,
                      ui::RECT{140, y, 260, y + 22}, this, kFirstField + static_cast<ui::UINT>(i));
  }
  auto button = std::make_unique<ui::CButton>();
  button->Create("Videdud berechnen", ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_PUSHBUTTON,
                 ui::RECT{400, 12, 560, 40}, this, kCmdBerechnen);
  controls_.push_back(std::move(button));
  drawing_.Create("", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{400, 50, 780, 70}, this, kDrawingText);
}

void CVidedudView::Show() {
  CVidedudProElement* wall = WallOf(gw::GetCurrentElement());
  if (!wall || !m_hWnd) return;
  for (int i = 0; i < 8; ++i)
    if (kWallTypeOrder[i] == wall->GetTyp()) typ_.SetCurSel(i);
  fields_[0].SetWindowText(std::to_string(wall->anzahl));
  for (int i = 1; i < 5; ++i) fields_[i].SetWindowText(MassText(wall->Get(kFieldDims[i])));
  CStatusLines s = WallStatus(*wall);
  ShowStatus(s.left, s.right);
  const std::string name = DrawingName(wall->element ? wall->element->id : 0);
  // A negative count means the drawing could not be opened and blanks the text; an existing
  // drawing without faces is still shown, with 0.
  const int faces = FacesInDrawing(name);
  drawing_.SetWindowText(faces < 0 ? std::string() : name + ": " + std::to_string(faces) + " 3D-Flächen");
}

// Takes back what was entered; a field that holds no dimension keeps the wall's value.
void CVidedudView::Take() {
  CVidedudProElement* wall = WallOf(gw::GetCurrentElement());
  if (!wall || !m_hWnd) return;
  const int chosen = typ_.GetCurSel();
  // GetCurSel gives -1 when nothing is selected; the wall then keeps its type.
  if (chosen >= 0 && chosen < 8) wall->SetTyp(kWallTypeOrder[chosen]);
  // atoi yields 0 for text that doesn't start with a number, so such input, like zero or a
  // negative count, leaves the wall unchanged. The count is a plain field, hence the explicit
  // MarkModified when it really changes.
  const int count = std::atoi(fields_[0].GetWindowText().c_str());
  if (count > 0 && count != wall->anzahl) {
    wall->anzahl = count;
    wall->MarkModified();
  }
  for (int i = 1; i < 5; ++i) {
    CVidedudMass m;
    if (ParseMass(fields_[i].GetWindowText(), m)) wall->Set(kFieldDims[i], m);
  }
}

bool CVidedudView::Command(ui::UINT id) {
  CVidedudProElement* wall = WallOf(gw::GetCurrentElement());
  if (id != kCmdBerechnen || !wall) return false;
  // Entries are stored first, so the calculation uses what is on screen even if nothing called
  // UpdateData before.
  Take();
  bool called = false;
  {
    ui::CWaitCursor wait;
    called = CalculateWall(*wall);
  }
  // Also rewrites the fields from the wall, so an entry that Take rejected gives way to the stored
  // value.
  Show();
  // For whoever reads the debugger output (the demo run's test): the wall and its drawing.
  const std::string name = DrawingName(wall->element ? wall->element->id : 0);
  os::OutputDebugString("Videdud: " + (wall->element ? wall->element->name : std::string()) +
                        (called ? " calculated, " : " refused, ") + name + ": " +
                        std::to_string(FacesInDrawing(name)) + " 3D faces, " +
                        std::to_string(WallStatus(*wall).left.size()) + " status lines\n");
  return true;
}

// Can be called repeatedly: a row is added only if the table has none for the same element type
// and module. The class names in the rows must match those the factories are registered under.
void RegisterVidedudViews() {
  gw::RegisterModuleView("CAbschnittView", Factory<CAbschnittView>());
  gw::RegisterModuleView("CVidedudView", Factory<CVidedudView>());
  const std::pair<int, const char*> shown[] = {{gw::kProBauabschnitt, "CAbschnittView"},
                                               {gw::kProGeschoss, "CAbschnittView"},
                                               {gw::kProWohnung, "CAbschnittView"},
                                               {gw::kProRaum, "CAbschnittView"},
                                               {gw::kProVorwand, "CVidedudView"}};
  for (const auto& [kind, viewClass] : shown) {
    bool present = false;
    for (const gw::CViewParam& p : gw::ViewParamTable())
      present = present || (p.elementType == kind && p.moduleId == kModule);
    if (!present) gw::AddViewParam(gw::CViewParam{kind, 0, kModule, viewClass, true, false});
  }
  gw::SwitchModuleForProject(kModule, true);
}

// Replaces both factories with empty ones. The view table's rows stay, and a later registration
// finds them present and adds no duplicates.
void UnregisterVidedudViews() {
  gw::RegisterModuleView("CAbschnittView", {});
  gw::RegisterModuleView("CVidedudView", {});
}

}  // namespace videdud
