#include "GridNotify.h"
#include "ImageWnd.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatModel.h"
#include "MatSetDialogs.h"
#include "MatWarenkorbEx.h"
#include "SetRows.h"
#include "WndUtil.h"
#include "os/FileSystem.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kBasketGridId = 2010;
constexpr int kBasketPictureId = 1029;
constexpr int kBasketAddId = 1057;
constexpr int kBasketDeleteId = 1058;

std::string ShortTextOr(MATHANDLE article, const std::string& format) {
  std::string text = matset::TrimmedShortText(article);
  if (text.empty() && !format.empty()) {
    const char* number = MatHandleToString(article);
    text = MatFormat(format.c_str(), number ? number : "");
  }
  return text;
}

}  // namespace

namespace matset {

std::string TrimmedShortText(MATHANDLE article) {
  std::string text;
  if (MatGetKurzText(text, article) != MAT_OK) return {};
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool IsPositionRow(const CMatArtikelSet2& set, int row) {
  return row >= 0 && static_cast<size_t>(row) < set.positions.size();
}

std::string ChoiceTail(const CMatArtikelSet2& set, int row, const std::string& format) {
  if (!IsPositionRow(set, row)) return {};
  const CMatArtListen& position = *set.positions[static_cast<size_t>(row)];
  if (position.alternatives.GetCount() < 2) return {};
  std::string tail;
  for (MATLISTPOS pos = position.alternatives.GetHeadPosition(); pos;)
    tail += "|" + ShortTextOr(position.alternatives.GetNext(pos)->article, format);
  return tail + "|";
}

void ChooseAlternative(CMatArtikelSet2& set, int row, const char* value, const std::string& format) {
  if (!IsPositionRow(set, row) || !value) return;
  std::string chosen(value);
  chosen = chosen.substr(0, chosen.find('|'));
  CMatArtListen& position = *set.positions[static_cast<size_t>(row)];
  int index = 0;
  for (MATLISTPOS pos = position.alternatives.GetHeadPosition(); pos; ++index) {
    if (ShortTextOr(position.alternatives.GetNext(pos)->article, format) == chosen) {
      position.current = index;
      return;
    }
  }
}

bool RemoveByHand(CMatArtikelSet2& set, int row) {
  if (row < 0 || IsPositionRow(set, row)) return false;
  size_t index = static_cast<size_t>(row) - set.positions.size();
  size_t i = 0;
  for (MATLISTPOS pos = set.extras.GetHeadPosition(); pos; ++i) {
    MATLISTPOS at = pos;
    CMatArtikelSetItem* item = set.extras.GetNext(pos);
    if (i == index) {
      if (!(item->flags & MAT_SET_BY_HAND)) return false;
      set.extras.RemoveAt(at);
      return true;
    }
  }
  return false;
}

std::string PictureOf(MATHANDLE article) {
  if (!article) return {};
  std::string file;
  if (MatGetArticlePicture(file, 0, article) == MAT_NOT_FOUND) return {};
  return os::FileExists(file) ? file : std::string();
}

MATHANDLE OwnArticle(CMatTableBody* table) {
  const char* name = table ? MatGetTableNameStr(table) : nullptr;
  return name ? MatStringToHandle(name) : 0;
}

char* CopyText(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace matset

CWarenkorbDlg::CWarenkorbDlg(CMatArtikelSet* set, const char* text, ui::CWnd* parent)
    : ui::CDialog(IDD, parent),
      caption(text ? text : ""),
      callerSet(set),
      picture(std::make_unique<CmvkImageWnd>()),
      rows_(std::make_unique<matset::SetRows>(grid, matset::SetRows::Columns{0, -1, 1, 2})) {
  rows_->itemAt = [this](int row) { return basket.GetItemAt(row); };
  rows_->text = [this](const CMatArtikelSetItem& item, int row) {
    CArtikelSetItem plain{item.article, item.definition, item.quantity, item.flags};
    std::string text;
    plain.GetText(text);
    return text + matset::ChoiceTail(basket, row, "");
  };
  // A quantity of exactly 0 is no change of its own.
  rows_->quantityChanged = [this](CMatArtikelSetItem& item, int row, double value) {
    if (value == 0) {
      item.flags &= ~MAT_SET_CHANGED;
      grid.ClearCellFlags(0, row, kMatSecondColour);
    } else {
      item.flags |= MAT_SET_CHANGED;
      grid.SetCellFlags(0, row, kMatSecondColour);
    }
  };
  rows_->textChosen = [this](CMatArtikelSetItem&, int row, const char* chosen) {
    matset::ChooseAlternative(basket, row, chosen, "");
  };
  rows_->showRow = [this](int row, bool) { ShowRow(row); };
}

CWarenkorbDlg::~CWarenkorbDlg() = default;

ui::BOOL CWarenkorbDlg::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  SetWindowText(caption);
  if (ui::HWND hwnd = ui::GetDlgItem(m_hWnd, kBasketGridId)) grid.SubclassGrid(hwnd);
  rows_->SetUpGrid();
  grid.AddColumn(GK_TEXT, MatTr("Artikel."), nullptr, 16, 0x1200, 0);
  grid.AddColumn(GK_CHECK, "A", nullptr, 3, 0x800, 0);
  if (ui::HWND frame = ui::GetDlgItem(m_hWnd, kBasketPictureId)) picture->SubclassWindow(frame);
  picture->SetAlignment(ALIGN_BOTTOMRIGHT);

  // The working copy: the definition, then the caller's items merged in.
  if (callerSet) {
    matset::LoadBasket(basket, *callerSet);
    matset::ShowOwnPicture(callerSet->table, *picture);
  }
  if (ui::CWnd* button = GetDlgItem(kBasketDeleteId)) button->EnableWindow(ui::FALSE);
  grid.RedrawCells(-1, -1);
  SetChildsHelpIds(this, static_cast<int>(kHelpBase));
  return ui::TRUE;
}

void CWarenkorbDlg::ShowRow(int row) {
  matset::ShowItem(basket.GetItemAt(row), *picture, GetDlgItem(kBasketDeleteId));
}

ui::LRESULT CWarenkorbDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (rows_->OnNotify(message, lParam)) return 0;
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

void CWarenkorbDlg::DeleteByHand(int row) {
  if (matset::RemoveByHand(basket, row)) grid.RedrawCells(-1, -1);
}

ui::BOOL CWarenkorbDlg::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  int id = ui::LOWORD(wParam);
  if (ui::HIWORD(wParam) == ui::BN_CLICKED && id == kBasketAddId) {
    MATHANDLE found = callerSet ? matset::OwnArticle(callerSet->table) : 0;
    if (MatSearchArticle(found, MatTr("Artikelauswahl"), callerSet ? callerSet->table : nullptr) ==
            ui::IDOK &&
        found) {
      basket.AddExtra(found, 1, 0);
      grid.RedrawCells(-1, -1);
      if (ui::CWnd* button = GetDlgItem(kBasketDeleteId)) button->EnableWindow(ui::TRUE);
    }
    return ui::TRUE;
  }
  if (ui::HIWORD(wParam) == ui::BN_CLICKED && id == kBasketDeleteId) {
    DeleteByHand(grid.GetCurRow());
    return ui::TRUE;
  }
  return ui::CDialog::OnCommand(wParam, lParam);
}

void CWarenkorbDlg::OnOK() {
  if (callerSet) matset::WriteBack(basket, *callerSet);
  ui::CDialog::OnOK();
}

intptr_t MatEditBasket(CMatArtikelSet* set, const char* caption) {
  CLangResourceScope scope;
  CWarenkorbDlg dialog(set, caption);
  return dialog.DoModal();
}
