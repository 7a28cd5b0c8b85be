#include "GridNotify.h"
#include "ImageWnd.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatModel.h"
#include "MatSetDialogs.h"
#include "SetRows.h"
#include "WndUtil.h"

namespace {

constexpr int kChoiceListId = 2004;
constexpr int kChoiceGridId = 2010;
constexpr int kChoicePictureId = 1029;
constexpr int kChoiceAddId = 1057;
constexpr int kChoiceDeleteId = 1058;
constexpr int kChoiceResetId = 1059;

}  // namespace

CChooseSetBase::CChooseSetBase(CMatArtikelSet* set, CMatTableBody* parent, const char* name, const char* text,
                               bool only, ui::CWnd* parentWnd)
    : ui::CDialog(IDD, parentWnd),
      callerSet(set),
      parentTable(parent),
      tableName(name ? name : ""),
      caption(text ? text : ""),
      readOnly(only),
      picture(std::make_unique<CmvkImageWnd>()),
      rows_(std::make_unique<matset::SetRows>(grid, matset::SetRows::Columns{})) {
  rows_->onEdit = [this] { Enable(kChoiceResetId, true); };
}

CChooseSetBase::~CChooseSetBase() = default;

void CChooseSetBase::Enable(int id, bool on) {
  if (ui::CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? ui::TRUE : ui::FALSE);
}

void CChooseSetBase::AttachControls() {
  ui::CDialog::OnInitDialog();
  list.SubclassDlgItem(kChoiceListId, this);
  list.SetLineCount(2);
  if (ui::HWND hwnd = ui::GetDlgItem(m_hWnd, kChoiceGridId)) grid.SubclassGrid(hwnd);
  if (ui::HWND frame = ui::GetDlgItem(m_hWnd, kChoicePictureId)) picture->SubclassWindow(frame);
  Enable(kChoiceResetId, false);
  Enable(kChoiceDeleteId, false);
}

void CChooseSetBase::ShowChoice(int selected, const GridLook& look) {
  SetWindowText(caption);
  list.SetCurSel(selected);
  if (readOnly)
    for (int id : {kChoiceAddId, kChoiceDeleteId, kChoiceResetId})
      if (ui::CWnd* button = GetDlgItem(id)) button->ShowWindow(ui::SW_HIDE);

  rows_->SetUpGrid();
  grid.AddColumn(GK_TEXT, MatTr("Artikel Nr."), nullptr, 6, 0x8000200, 0);
  grid.AddColumn(GK_TEXT, MatTr(look.textCaption), nullptr, 20, 0x8000200, 0);
  grid.AddColumn(GK_CHECK, "A", nullptr, look.tickWidth, 0x800, 0);
  if (look.twoLineRows) grid.SetRowHeight(-1, 2);
  picture->SetAlignment(ALIGN_RIGHT);
  OnSelect();
  SetChildsHelpIds(this, static_cast<int>(kHelpBase));
}

void CChooseSetBase::OnSelect() {
  CMatArtikelSet* set = Choose(matset::SelectedTable(list));
  Enable(kChoiceAddId, set != nullptr);
  grid.RedrawCells(-1, -1);
  if (set) matset::ShowOwnPicture(set->table, *picture);
}

ui::LRESULT CChooseSetBase::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (rows_->OnNotify(message, lParam)) return 0;
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

ui::BOOL CChooseSetBase::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  int id = ui::LOWORD(wParam);
  int code = ui::HIWORD(wParam);
  if (id == kChoiceListId) {
    if (code == ui::LBN_SELCHANGE) OnSelect();
    return ui::TRUE;
  }
  if (code != ui::BN_CLICKED || (id != kChoiceAddId && id != kChoiceDeleteId && id != kChoiceResetId))
    return ui::CDialog::OnCommand(wParam, lParam);
  CMatArtikelSet* set = Chosen();
  if (id == kChoiceAddId) {
    if (!set) return ui::TRUE;
    MATHANDLE found = matset::OwnArticle(set->table);
    if (MatSearchArticle(found, MatTr("Artikelauswahl"), set->table) == ui::IDOK && found) {
      AddByHand(found);
      Enable(kChoiceResetId, true);
      grid.RedrawCells(-1, -1);
    }
  } else if (id == kChoiceDeleteId) {
    if (set && DeleteByHand(grid.GetCurRow())) grid.RedrawCells(-1, -1);
  } else {
    Reset();
    Enable(kChoiceDeleteId, false);
    Enable(kChoiceResetId, false);
    grid.RedrawCells(-1, -1);
  }
  return ui::TRUE;
}
