/*
 * Runs the planning window: it turns commands, private messages and mouse input into edits of the
 * scheme it was given, and handles creating, loading, saving and importing that scheme. The window
 * holds a plain pointer to the scheme, which must therefore outlive it. Edits that change the
 * structure mark the scheme as modified and then call FullRefresh, since the buttons shown are
 * built from the scheme. After a load or import SetupToolbar follows as well, so that the symbol
 * group and page fit the scheme's net type and settings.
 */
#include "DlgSchemaAssistent.h"

#include "AssistentGrid.h"
#include "BqRnModuleExports.h"
#include "DialogServices.h"
#include "DlgSchemaSymbols.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "StrangSchema.h"
#include "StrangSymbolButton.h"
#include "VxPotableMethod.h"
#include "VxRnModuleExports.h"
#include "VxUiInterface.h"
#include "cad/Database.h"
#include "modelcore/LayerParts.h"
#include "os/MessageBox.h"
#include "skinkit/DesktopButton.h"
#include "ui/FileDialog.h"
#include "ui/WindowQuery.h"

#include <filesystem>

using namespace SchemaData;

namespace {
constexpr ui::UINT kAssistentAddBitmap = 2012;
constexpr ui::UINT kAssistentBitmapFlags = 3840;

std::string AssistentSchemeFilter() {
  return std::string(getLangText("Schemadateien")) + "|*.scheme|";
}

// Ending of the suggested file name, which keeps the nets of one project apart: project "Haus"
// becomes "Haus_HZ" for heating and "Haus_Gas" for gas.
const char* AssistentFileSuffix(int netType) {
  switch (netType) {
    case CStrangSchema::kSanitary:
      return "_TW";
    case CStrangSchema::kHeating:
      return "_HZ";
    case CStrangSchema::kGas:
      return "_Gas";
    default:
      return "";
  }
}

int AssistentAsk(ui::HWND owner, const char* text) {
  return os::MessageBox(owner, getLangText(text), "", os::MB_YESNO | os::MB_ICONQUESTION);
}

// The drinking-water module's exports object tells its method; any other object counts as none.
bool AssistentPotableMethodPage(CVxRnModuleExports* exports) {
  auto* potable = dynamic_cast<CVxPotableMethod*>(exports);
  return potable && potable->IsMethodDin1988_300OrSvgw();
}

void AssistentTell(ui::HWND owner, const char* text, unsigned icon) {
  os::MessageBox(owner, getLangText(text), "", os::MB_OK | icon);
}
}  // namespace

CDlgSchemaAssistent::CDlgSchemaAssistent(CStrangSchema& scheme, ui::CWnd* parent)
    : CModelessDialog(IDD, parent), scheme_(&scheme) {
  EnableLayout();
  gfx::LOGFONT font;
  // A positive height is the height of the character cell, a negative one that of the characters
  // without internal leading, so 12 and -9 are measured differently. The weight of 400 carries
  // over to the second font.
  font.lfHeight = 12;
  font.lfWeight = 400;
  font.lfFaceName = "MS Shell Dlg";
  buttonFont_.CreateFontIndirect(&font);
  font.lfHeight = -9;
  font.lfFaceName = "Arial";
  previewFont_.CreateFontIndirect(&font);
}

CDlgSchemaAssistent::~CDlgSchemaAssistent() {
  // The window is destroyed here, while the members and this class's message handlers still exist;
  // the base destructor would be too late for that.
  if (m_hWnd) DestroyWindow();
}

bool CDlgSchemaAssistent::IsDesktopMessage(ui::UINT message, int index) const {
  // The numbers are known only at run time, and 0 stands for none. Without the test for 0 a
  // WM_NULL message, which is also 0, would match.
  const unsigned number = CVxUiInterface::GetImplPtr()->ProjectMessage(index);
  return number != 0 && message == number;
}

ui::BOOL CDlgSchemaAssistent::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  useSchemeDialogServices(*this, "DlgSchemaAssistent");
  // The frame is only a placeholder: PlaceToolbar reads its rectangle and puts the tool-bar there.
  ShowItems(ui::SW_HIDE, {kToolbarFrame});
  vertBar_.SubclassDlgItem(kVertBar, this);
  horzBar_.SubclassDlgItem(kHorzBar, this);
  if (ui::CDialogLayout* layout = GetLayout()) {
    layout->SetItemAnchor(kToolbarFrame, 13);
    layout->SetItemAnchor(kHorzBar, 11);
    layout->SetItemAnchor(kVertBar, 14);
    layout->SetItemAnchor(kGridFrame, 16);
    layout->SetItemAnchor(2552, 14);
    for (int id : {int(kNameEdit), int(kCmdAddRiserLeft), int(kCmdAddRiserRight)})
      layout->SetItemAnchor(id, 0);
  }
  addLeft_ = std::make_unique<CDesktopButton>();
  addRight_ = std::make_unique<CDesktopButton>();
  addLeft_->SubclassDlgItem(kCmdAddRiserLeft, this);
  addRight_->SubclassDlgItem(kCmdAddRiserRight, this);
  FullRefresh();
  SetupToolbar();
  for (CDesktopButton* button : {addLeft_.get(), addRight_.get()}) {
    button->SetBitmapId(kAssistentAddBitmap, nullptr, kAssistentBitmapFlags);
    button->SetNoDefaultButton(1);
  }
  AddItemToolTip(kCmdAddRiserLeft, getLangText("neuen Strang links anlegen"));
  AddItemToolTip(kCmdAddRiserRight, getLangText("neuen Strang rechts anlegen"));
  CStrangSymbolButton::SetDragMode(0, 1);
  return ui::TRUE;
}

void CDlgSchemaAssistent::SetupToolbar() {
  const int netType = scheme_->GetNetType();
  const std::string code = NetTypeKey(netType);
  // The tool-bar is created once and reused on later calls. If creation fails, the pointer is
  // emptied, so the next call tries again.
  if (!toolbar_) {
    toolbar_ = std::make_unique<CDlgSchemaSymbols>(this);
    if (!toolbar_->Create(this)) {
      toolbar_.reset();
      return;
    }
    PlaceToolbar();
    toolbar_->ShowWindow(ui::SW_SHOW);
  }
  toolbar_->SetGroup(code, "Generator_" + code, 0);
  int page = scheme_->Settings.PageInd;
  // A negative page means none has been stored yet. Drinking water then opens page 1 for the
  // methods tested by AssistentPotableMethodPage and page 0 otherwise; other nets pass the
  // negative value on.
  if (netType == CStrangSchema::kSanitary && page < 0) {
    CVxRnModuleExports* exports = CVxUiInterface::GetImplPtr()->GetExports(netType);
    page = exports && AssistentPotableMethodPage(exports) ? 1 : 0;
  }
  toolbar_->SelectPage(page);
}

void CDlgSchemaAssistent::PlaceToolbar() {
  const ui::RECT frame = GetItemRect(kToolbarFrame);
  if (toolbar_ && toolbar_->m_hWnd) toolbar_->MoveWindow(&frame);
}

ui::BOOL CDlgSchemaAssistent::OnCmdMsg(ui::UINT id, int code) {
  lastCommand_ = static_cast<int>(id);
  // Riser and grid buttons get their ids at run time from 6000 upwards, so they cannot be cases of
  // the switch below. Riser buttons are searched first, then the grid; an id found in neither goes
  // on to the fixed commands.
  if (code == 0 && id >= kFirstButtonId) {
    for (size_t r = 0; r < riserButtons_.size(); ++r)
      if (riserButtons_[r] && riserButtons_[r]->GetDlgCtrlID() == static_cast<int>(id)) {
        SetCurrentRiser(static_cast<int>(r));
        return ui::TRUE;
      }
    tSymbolPos pos;
    if (ButtonPosition(id, pos)) {
      OnGridClick(pos);
      return ui::TRUE;
    }
  }
  if (id == kNameEdit && code == ui::EN_KILLFOCUS) {
    StoreRiserName();
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED || code == 0) {
    switch (id) {
      case kCmdNew:
        NewScheme();
        return ui::TRUE;
      case kCmdLoad:
        LoadScheme();
        return ui::TRUE;
      case kCmdSave:
        SaveScheme();
        return ui::TRUE;
      case kCmdImport:
        ImportBuilding();
        return ui::TRUE;
      case kCmdAddRiserLeft:
      case kCmdAddRiserRight:
        AddRiser(id == kCmdAddRiserLeft);
        return ui::TRUE;
      case kCmdOptions:
        RunOptions();
        return ui::TRUE;
      case kCmdUndo:
      case kCmdRedo:
        return ui::TRUE;  // no undo steps are recorded
      default:
        break;
    }
  }
  return CModelessDialog::OnCmdMsg(id, code);
}

ui::LRESULT CDlgSchemaAssistent::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case kMsgRefresh:
      FullRefresh();
      SetupToolbar();
      return 0;
    case kMsgRefill:
      Fill();
      return 0;
    case kMsgMarkStorey:
      // Storey mark and symbol selection exclude each other: this message empties the selection,
      // and kMsgSelect takes the mark away.
      Select({});
      MarkStorey(static_cast<int>(wParam));
      return 0;
    case kMsgSelect: {
      const auto* positions = reinterpret_cast<const tSymbolPos*>(lParam);
      std::vector<tSymbolPos> chosen;
      // wParam is the number of positions lParam points to. They are copied, so the sender's array
      // is needed only during the call; a null pointer clears the selection.
      if (positions) chosen.assign(positions, positions + static_cast<int>(wParam));
      MarkStorey(-1);
      // The window shows one riser at a time, so it changes to the riser of the first position
      // before the selection is set.
      if (!chosen.empty() && chosen.front().riser != riser_ &&
          scheme_->IsValidStrangIndex(chosen.front().riser))
        SetCurrentRiser(chosen.front().riser);
      Select(chosen);
      return 0;
    }
    case kMsgStore:
      if (wParam == 1)
        StoreScheme();
      else
        SaveScheme();
      return 0;
    case kMsgSymbolCanDrop: {
      const ui::RECT grid = GetItemRect(kGridFrame);
      if (rows_ == 0) return 0;
      ui::POINT cursor{};
      ui::GetCursorPos(cursor);
      ScreenToClient(&cursor);
      // Rows count from the bottom, and the drop area begins below the button of this row. With 6
      // rows and 3 storeys that is row 3, leaving rows 0 to 2; with 8 storeys it is row 5, so the
      // topmost row takes no drop.
      const int topRow = std::min(rows_ - 1, scheme_->GetStoreyCount());
      const ui::RECT first = assistent::ButtonRect(grid, 0, 0);
      const ui::RECT last = assistent::ButtonRect(grid, 0, columns_ - 1);
      const ui::RECT area{first.left, assistent::ButtonRect(grid, topRow, 0).bottom, last.right, grid.bottom};
      return cursor.x >= area.left && cursor.x < area.right && cursor.y >= area.top && cursor.y < area.bottom;
    }
    case kMsgSymbolDropColumn:
      // The low word is the id of the dragged button, the high word that of the target, and a
      // non-zero lParam asks for a copy. Button ids must therefore fit into 16 bits.
      DropStoreyCell(ui::LOWORD(wParam), ui::HIWORD(wParam), lParam != 0);
      return 0;
    case kMsgSymbolDrop:
      DropSymbol(ui::LOWORD(wParam), ui::HIWORD(wParam), lParam != 0);
      return 0;
    case ui::WM_CONTEXTMENU:
      OnContextMenu(reinterpret_cast<ui::HWND>(wParam));
      return 0;
    case kMsgToolbarPageShown:
      // Kept in the scheme's settings, where SetupToolbar finds the page again.
      scheme_->Settings.PageInd = static_cast<int>(wParam);
      return 0;
    case ui::WM_HSCROLL:
    case ui::WM_VSCROLL:
      OnScroll(message == ui::WM_VSCROLL, ui::LOWORD(wParam), static_cast<short>(ui::HIWORD(wParam)));
      return 0;
    case ui::WM_SIZE: {
      // The base class goes first, so OnSize works with the result of its handling of the new
      // size.
      const ui::LRESULT result = CModelessDialog::WindowProc(message, wParam, lParam);
      OnSize();
      return result;
    }
    case ui::WM_MOUSEMOVE:
      // While a rubber band is drawn, moves belong to it and the preview highlight is left alone.
      if (banding_) {
        TrackBand(ui::POINT{ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)});
        return 0;
      }
      OnMouseMove(ui::POINT{ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)});
      return 0;
    case ui::WM_LBUTTONDOWN: {
      const ui::POINT point{ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)};
      // A drawn pipe section takes the press first; only a press that hits none can start a rubber
      // band. If neither wants it, the base class gets the message.
      if (OnPreviewClick(point) || StartBand(point)) return 0;
      break;
    }
    case ui::WM_LBUTTONUP:
      if (banding_) {
        EndBand(ui::POINT{ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)});
        return 0;
      }
      break;
    case kMsgDesktopDragOver:
      return DesktopDropTest(ui::HIWORD(wParam), reinterpret_cast<const gw::CElement*>(lParam)) ? 1 : 0;
    case kMsgDesktopDrop:
      DesktopDrop(ui::HIWORD(wParam), reinterpret_cast<const gw::CElement*>(lParam));
      return 0;
    case kMsgHighlightSection:
      MarkEditedSection();
      return 0;
    case kMsgRepaintSection:
      Invalidate();
      return 0;
    default:
      break;
  }
  // These message numbers come from the desktop at run time, so they are compared here and cannot
  // be case labels.
  if (IsDesktopMessage(message, 0)) return lParam == 0 ? 1 : 0;
  if (IsDesktopMessage(message, 2)) {
    TakeOverBuilding(reinterpret_cast<const gw::CElement*>(lParam));
    return 0;
  }
  return CModelessDialog::WindowProc(message, wParam, lParam);
}

// Escape ends a drag of a grid button; otherwise the host closes the window, not Escape.
void CDlgSchemaAssistent::OnCancel() {
  for (auto& row : rowButtons_)
    for (auto& button : row)
      if (button && button->IsDragging()) button->CancelDrag();
}

void CDlgSchemaAssistent::OnTimer(ui::UINT_PTR id) {
  if (id == kNewTimer) {
    // The timer is stopped before the work, because OnNewTimer may show a message box, whose
    // message loop would let the timer fire again and ask a second time.
    KillTimer(kNewTimer);
    OnNewTimer();
    return;
  }
  CModelessDialog::OnTimer(id);
}

void CDlgSchemaAssistent::NewScheme() {
  // An unmodified scheme without storeys is dropped without asking.
  if ((scheme_->IsModified() || scheme_->GetStoreyCount() > 0) &&
      AssistentAsk(m_hWnd, "Das aktuelle Schema verwerfen?") != os::IDYES)
    return;
  int netType = scheme_->GetNetType();
  if (netType < 0) netType = CurrentSchemeNetType();
  while (scheme_->GetStrangCount() > 0) scheme_->RemoveStrang(scheme_->GetStrangCount() - 1);
  while (scheme_->GetStoreyCount() > 0) scheme_->RemoveStorey(scheme_->GetStoreyCount() - 1);
  // The provider is fetched before New and set again afterwards, so the scheme keeps it whatever
  // New resets.
  CStrangSchemaBq* provider = scheme_->GetBqImplPtr();
  scheme_->New(netType);
  scheme_->SetBqImplPtr(provider);
  // A new scheme starts with one riser and one storey, so the grid has something to show and
  // OnNewTimer has a storey to fill.
  scheme_->InsertStrang(0);
  scheme_->InsertStorey(0);
  scheme_->GetStorey(0).Height = 2800;
  scheme_->SetModified(1);
  FullRefresh();
  // The question about the storey table comes 100 ms later through the timer, when this command
  // has returned.
  SetTimer(kNewTimer, 100);
}

void CDlgSchemaAssistent::OnNewTimer() {
  cad::Database* db = cad::workingDatabase();
  const mvkGeschossManager* storeys = mvkGeschossManager::instance();
  if (!db || !storeys) return;
  const int count = storeys->getCount(db);
  // Asked only when the table has more than one storey. With 4 in the table, yes adds 3 to the one
  // NewScheme made; after no, the loop below still gives that single storey its table values.
  if (count > 1 &&
      AssistentAsk(m_hWnd, "Sollen die Geschosse aus der Geschosstabelle übernommen werden?") == os::IDYES)
    while (scheme_->GetStoreyCount() < count) scheme_->InsertStorey(scheme_->GetStoreyCount());
  for (int s = 0; s < scheme_->GetStoreyCount(); ++s) {
    const std::unique_ptr<mvkGeschossRecord> record =
        mvkGeschossManager::getRecord(storeys->getAtNummer(s, db));
    // The first number without a record ends the takeover; the storeys above keep the values they
    // have.
    if (!record) break;
    tStorey& storey = scheme_->GetStorey(s);
    storey.LayerKey = record->key;
    storey.Name = record->designation;
    storey.Height = record->height;
    storey.Bodenaufbau = record->floorBuildUp;
    storey.Abhangdecke = record->suspendedCeiling;
  }
  FullRefresh();
}

void CDlgSchemaAssistent::LoadScheme() {
  ui::CFileDialog dialog(ui::TRUE, "scheme", "",
                         ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT | ui::OFN_ENABLESIZING,
                         AssistentSchemeFilter(), this);
  dialog.m_title = getLangText("Schema laden");
  if (dialog.DoModal() != ui::IDOK) return;
  const int result = scheme_->ReadFromFile(dialog.GetPathName());
  if (result == CStrangSchema::kNotAScheme) {
    AssistentTell(m_hWnd, "Diese Datei enthält kein Strangschema.", os::MB_ICONEXCLAMATION);
  } else if (result == CStrangSchema::kOtherNetType) {
    AssistentTell(m_hWnd, "Diese Datei enthält ein unpassendes Strangschema.", os::MB_ICONEXCLAMATION);
  } else {
    // A loaded scheme counts as modified, because it is not yet in the drawing; StoreScheme clears
    // the mark.
    scheme_->SetModified(1);
  }
  // Runs after a refused file too, so the window shows whatever the scheme holds after the
  // attempt.
  FullRefresh();
  SetupToolbar();
}

void CDlgSchemaAssistent::SaveScheme() {
  std::string name;
  if (CBqRnModuleExports* module = CVxUiInterface::GetImplPtr()->GetModule(scheme_->GetNetType())) {
    std::string path;
    // The suggested name is the project's file name without folder and extension. Without a module
    // only the net's ending remains, such as "_TW".
    name = std::filesystem::path(module->GetProjectPath(path)).stem().string();
  }
  name += AssistentFileSuffix(scheme_->GetNetType());
  ui::CFileDialog dialog(ui::FALSE, "scheme", name,
                         ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT | ui::OFN_ENABLESIZING,
                         AssistentSchemeFilter(), this);
  dialog.m_title = getLangText("Schema speichern");
  if (dialog.DoModal() != ui::IDOK) return;
  if (!scheme_->WriteToFile(dialog.GetPathName()))
    AssistentTell(m_hWnd, "Datei konnte nicht gespeichert werden.", os::MB_ICONERROR);
}

void CDlgSchemaAssistent::StoreScheme() {
  std::string text;
  scheme_->WriteToString(text, false);
  if (MARVEKVARS* vars = getMarvekVars()) {
    // The entry's name depends on the net type. The text is first offered as a new entry, and any
    // answer other than 2 leads to setting the entry of that name instead.
    const std::string name = SchemeDefinitionName(scheme_->GetNetType());
    if (vars->addString(name, &text, kVarsDrawing) != 2) vars->setString(name, &text, kVarsDrawing, 0);
  }
  scheme_->SetModified(0);
}

void CDlgSchemaAssistent::ImportBuilding() {
  ui::CFileDialog dialog(ui::TRUE, "pro", "", ui::OFN_HIDEREADONLY | ui::OFN_ENABLESIZING,
                         std::string(getLangText("Werkraum-Dateien")) + " (*.pro)|*.pro|", this);
  dialog.m_title = getLangText("Gebäude importieren");
  if (dialog.DoModal() != ui::IDOK) return;
  // A failed import ends here, without the modified mark and without a refresh.
  if (!scheme_->ImportProFile(dialog.GetPathName())) {
    AssistentTell(m_hWnd, "Fehler beim Lesen der Datei.", os::MB_ICONERROR);
    return;
  }
  scheme_->SetModified(1);
  FullRefresh();
  SetupToolbar();
}

void CDlgSchemaAssistent::AddRiser(bool left) {
  const int previous = riser_;
  const int index = left ? 0 : scheme_->GetStrangCount();
  scheme_->InsertStrang(index);
  // Inserting at 0 moves the existing risers up by one: if riser 2 was shown, its data is now at
  // 3. An insertion on the right moves nothing, and -1 means no riser was shown, so no medium keys
  // are copied.
  const int before = previous >= 0 && left ? previous + 1 : previous;
  if (before >= 0 && scheme_->IsValidStrangIndex(before))
    scheme_->GetStrangData(index).MediumKeys = scheme_->GetStrangData(before).MediumKeys;
  scheme_->SetModified(1);
  // The window's riser and the one in the scheme's settings are kept equal, and both are set
  // before FullRefresh rebuilds the view.
  riser_ = index;
  scheme_->Settings.ActualStrangInd = index;
  FullRefresh();
}

void CDlgSchemaAssistent::StoreRiserName() {
  if (!scheme_->IsValidStrangIndex(riser_)) return;
  const std::string name = GetDlgItemText(kNameEdit);
  // Leaving the field without a change must not mark the scheme as modified, so the text is
  // compared with the last one shown or stored.
  if (name == shownName_) return;
  shownName_ = name;
  tStrangData& riser = scheme_->GetStrangData(riser_);
  riser.Name = name;
  // The tooltip contains the riser's description and is renewed here, as no refresh follows; a
  // riser may have no button.
  if (CStrangSymbolButton* button = GetRiserButton(riser_))
    UpdateToolTip(button,
                  assistent::RiserDescription(riser, scheme_->GetNetType() == CStrangSchema::kHeating));
  scheme_->SetModified(1);
}
