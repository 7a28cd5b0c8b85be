// The scheme assistant's grid: rows of symbol buttons, the riser buttons, filling from the scheme and
// scrolling.
#include "AssistentGrid.h"
#include "DlgSchemaAssistent.h"
#include "DlgSchemaSymbols.h"
#include "MarvekLib.h"
#include "RadiatorRecord.h"
#include "RecordFields.h"
#include "RiserValveTexts.h"
#include "SchemeText.h"
#include "StrangSchema.h"
#include "StrangSymbolButton.h"
#include "SymbolFiles.h"
#include "ui/WindowQuery.h"

#include <algorithm>
#include <map>

using namespace SchemaData;
using namespace assistent;

namespace {
// Grid buttons start without WS_VISIBLE: Fill alone decides which of them show, since only it
// knows which rows hold a storey. The riser buttons below exist only for real risers and may
// appear at once.
constexpr ui::DWORD kGridButtonStyle = ui::WS_CHILD | ui::BS_PUSHBUTTON | ui::BS_MULTILINE;
constexpr ui::DWORD kRiserButtonStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_PUSHBUTTON;

// Slides and display names by block name, for the life of the module.
std::map<std::string, std::string>& GridSlideCache() {
  static std::map<std::string, std::string> cache;
  return cache;
}

// Radiators and T-pieces carry their connection mode as a trailing number ("Radiator1"); their
// definition is the one of the plain name. Empty for a name without such a number.
std::string WithoutConnectionMode(const std::string& blockName) {
  // For "Radiator1" the last non-digit is at index 7, so digits is 8 of 9 characters and
  // "Radiator" comes back. A name of digits only, or an empty one, gives npos + 1 = 0, and a name
  // without trailing digits gives its full size; both yield an empty string.
  const size_t digits = blockName.find_last_not_of("0123456789") + 1;
  return digits > 0 && digits < blockName.size() ? blockName.substr(0, digits) : std::string();
}
}  // namespace

// Null means either a place outside the grid or a button whose window could not be created, so
// each caller has to test the result.
CStrangSymbolButton* CDlgSchemaAssistent::GetGridButton(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rowButtons_.size())) return nullptr;
  const auto& buttons = rowButtons_[row];
  return column >= 0 && column < static_cast<int>(buttons.size()) ? buttons[column].get() : nullptr;
}

// The index -1, which stands for "no riser", also ends here as null, so callers need no test of
// their own before asking.
CStrangSymbolButton* CDlgSchemaAssistent::GetRiserButton(int riser) const {
  return riser >= 0 && riser < static_cast<int>(riserButtons_.size()) ? riserButtons_[riser].get() : nullptr;
}

std::string CDlgSchemaAssistent::ToolTipOf(const ui::CWnd* control) const {
  if (!control || !GetToolTip()) return {};
  for (const ui::CToolTipCtrl::Tool& tool : GetToolTip()->Tools())
    if (tool.hwnd == control->m_hWnd) return tool.text;
  return {};
}

// A control without a tip that is to get an empty one is left unregistered, so blank buttons add
// no tools. Once a control is registered its text is updated, also to empty, instead of being
// added a second time.
void CDlgSchemaAssistent::SetToolTipOf(ui::CWnd* control, const std::string& text) {
  if (!control || !control->m_hWnd) return;
  if (ToolTipOf(control).empty() && text.empty()) return;
  if (GetToolTip()) {
    for (const ui::CToolTipCtrl::Tool& tool : GetToolTip()->Tools())
      if (tool.hwnd == control->m_hWnd) {
        UpdateToolTip(control, text);
        return;
      }
  }
  AddToolTip(control, text);
}

// Fits the button matrix to the grid frame. Surplus rows are only hidden and are used again when
// the window grows, while surplus columns are cut off. rowIds_ must keep the same shape as
// rowButtons_, because ButtonPosition finds a button by its id there.
void CDlgSchemaAssistent::LayoutRows() {
  const ui::RECT grid = GetItemRect(kGridFrame);
  const int rows = RowCount(grid.bottom - grid.top);
  const int columns = ColumnCount(grid.right - grid.left);
  if (columns != columns_) {
    // A new column count moves the middle, for example 9 columns put the riser in column 4, so the
    // scroll offset starts again at 0. riserColumn_ == homeColumn_ - hScroll_ must hold whenever
    // either changes.
    homeColumn_ = riserColumn_ = columns / 2;
    hScroll_ = 0;
  }
  for (int r = rows; r < static_cast<int>(rowButtons_.size()); ++r)
    for (auto& button : rowButtons_[r])
      if (button) button->ShowWindow(ui::SW_HIDE);
  if (static_cast<int>(rowButtons_.size()) < rows) {
    rowButtons_.resize(rows);
    rowIds_.resize(rows);
  }
  for (int r = 0; r < static_cast<int>(rowButtons_.size()); ++r) {
    auto& buttons = rowButtons_[r];
    if (static_cast<int>(buttons.size()) > columns) {
      buttons.resize(columns);
      rowIds_[r].resize(columns);
    }
  }
  // Both counts are stored before the loop because LayoutRow reads columns_.
  rows_ = rows;
  columns_ = columns;
  for (int r = 0; r < rows_; ++r) LayoutRow(r);
}

// Creates the buttons that are missing in the row and moves the others without repainting; the
// callers repaint the window.
void CDlgSchemaAssistent::LayoutRow(int row) {
  const ui::RECT grid = GetItemRect(kGridFrame);
  auto& buttons = rowButtons_[row];
  auto& ids = rowIds_[row];
  if (static_cast<int>(buttons.size()) < columns_) {
    buttons.resize(columns_);
    ids.resize(columns_, 0);
  }
  for (int k = 0; k < columns_; ++k) {
    const ui::RECT rect = ButtonRect(grid, row, k);
    if (!buttons[k]) {
      auto button = std::make_unique<CStrangSymbolButton>();
      // After a failed Create the place stays null with id 0 and nextId_ is not used up, so the
      // next layout tries again. Riser buttons draw from the same counter, which keeps the ids of
      // both kinds apart.
      if (!button->Create("", kGridButtonStyle, rect, this, nextId_)) continue;
      ids[k] = nextId_++;
      button->SetFont(&buttonFont_);
      button->SetNoDefaultButton(1);
      buttons[k] = std::move(button);
    } else {
      buttons[k]->MoveWindow(&rect, ui::FALSE);
    }
  }
}

// Clears what a button displays but not its face colour, visibility or enabled state; Fill and
// FullRefresh set those themselves.
void CDlgSchemaAssistent::ResetButton(CStrangSymbolButton& button) {
  button.SetSlide("");
  button.SetWindowText("");
  button.ClearStripeColours();
  button.SetKind(0);
  SetToolTipOf(&button, "");
}

// Has to run before riserColumn_ moves, since afterwards the old column can no longer be found
// through that member.
void CDlgSchemaAssistent::ResetRiserColumn() {
  for (int r = 0; r < rows_; ++r)
    if (CStrangSymbolButton* button = GetGridButton(r, riserColumn_)) ResetButton(*button);
}

// Translates a control id into a place in the scheme. Hidden surplus rows are skipped, and the ids
// of riser buttons are not in rowIds_, so they give false and leave pos untouched. The storey may
// equal the storey count, which is the top row, so callers check it before they use a cell.
bool CDlgSchemaAssistent::ButtonPosition(ui::UINT id, tSymbolPos& pos) const {
  for (int r = 0; r < static_cast<int>(rowIds_.size()) && r < rows_; ++r)
    for (int k = 0; k < static_cast<int>(rowIds_[r].size()); ++k)
      if (rowIds_[r][k] == id) {
        int side = 0, index = -1;
        SlotOfColumn(riserColumn_, k, side, index);
        // Rows count upwards from the first visible storey: with firstStorey_ 2, row 3 is storey
        // 5.
        pos.storey = firstStorey_ + r;
        pos.riser = riser_;
        pos.side = side;
        pos.index = index;
        return true;
      }
  return false;
}

// Looks for a slide first by the definition's SlideName, then as a file named after the block, and
// only then repeats both for the name without its connection mode. A definition of "Radiator1"
// therefore wins over that of "Radiator".
std::string CDlgSchemaAssistent::SlideOf(const std::string& blockName) {
  if (blockName.empty()) return {};
  auto& cache = GridSlideCache();
  // The folder is part of the key because it depends on the net type, so equal block names of two
  // nets do not share a slide.
  if (auto found = cache.find(slideFolder_ + blockName); found != cache.end()) return found->second;
  auto lookUp = [&](const std::string& name) -> std::string {
    const std::string named = SymbolDefinitionLeaf(name, "SlideName");
    if (!named.empty()) return slideFolder_ + named;
    if (FileExists(slideFolder_ + name + ".sld")) return slideFolder_ + name + ".sld";
    return {};
  };
  std::string slide = lookUp(blockName);
  if (const std::string plain = WithoutConnectionMode(blockName); slide.empty() && !plain.empty())
    slide = lookUp(plain);
  // A failed search is stored as an empty string too; otherwise each Fill would search the
  // definitions and the disk again for the same block.
  cache[slideFolder_ + blockName] = slide;
  return slide;
}

std::string CDlgSchemaAssistent::DisplayNameOf(const std::string& blockName) {
  std::string name = SymbolDefinitionLeaf(blockName, "DisplayName");
  if (const std::string plain = WithoutConnectionMode(blockName); name.empty() && !plain.empty())
    name = SymbolDefinitionLeaf(plain, "DisplayName");
  return name.empty() ? name : std::string(getLangText(name.c_str()));
}

void CDlgSchemaAssistent::FullRefresh() {
  slideFolder_ = SchemeSlideFolder(scheme_->GetNetType());
  LayoutRows();
  if (scheme_->GetStrangCount() > 0) {
    const int stored = scheme_->Settings.ActualStrangInd;
    // A stored index that no longer fits falls back to riser 0, which exists because the count was
    // tested above.
    riser_ = scheme_->IsValidStrangIndex(stored) ? stored : 0;
    hScroll_ = 0;
    riserColumn_ = homeColumn_;
    Fill();
    UpdateHorizontalRange();
    UpdateRiserButtons();
    UpdateVerticalRange();
    // The second Fill is needed because UpdateVerticalRange can set firstStorey_ back to 0 after
    // the first one has drawn the rows.
    Fill();
    return;
  }
  // Without risers the window goes into its empty state: riser_ -1 makes Fill stop after the
  // layout and UpdateHorizontalRange count no symbols.
  riser_ = -1;
  for (int id : {int(kNameEdit), int(kHorzBar), int(kVertBar)})
    if (ui::CWnd* item = GetDlgItem(id)) item->EnableWindow(ui::FALSE);
  SetDlgItemText(kNameEdit, "");
  shownName_.clear();
  for (int r = 0; r < rows_; ++r)
    for (int k = 0; k < columns_; ++k)
      if (CStrangSymbolButton* button = GetGridButton(r, k)) {
        ResetButton(*button);
        button->SetFaceColour(std::nullopt);
        button->ShowWindow(ui::SW_HIDE);
        button->EnableWindow(k == riserColumn_ ? ui::TRUE : ui::FALSE);
      }
  UpdateRiserButtons();
  Invalidate();
}

// Switches the pushed button, then brings the riser back to the home column. The horizontal range
// is worked out again because it depends on how far this riser's symbols reach. An invalid index
// changes nothing.
void CDlgSchemaAssistent::SetCurrentRiser(int riser) {
  if (!scheme_->IsValidStrangIndex(riser)) return;
  if (CStrangSymbolButton* old = GetRiserButton(riser_)) old->SendMessage(ui::BM_SETSTATE, ui::FALSE);
  riser_ = riser;
  if (CStrangSymbolButton* now = GetRiserButton(riser_)) now->SendMessage(ui::BM_SETSTATE, ui::TRUE);
  hScroll_ = 0;
  ResetRiserColumn();
  riserColumn_ = homeColumn_;
  Fill();
  UpdateHorizontalRange();
}

// Keeps one numbered button per riser, creating them on demand and hiding those beyond the count
// for later use. Call it after risers are added, removed or edited, because the tooltips are built
// from the riser data.
void CDlgSchemaAssistent::UpdateRiserButtons() {
  const int count = scheme_->GetStrangCount();
  const RiserButtons layout = LayoutRiserButtons(GetItemRect(kGridFrame), GetItemRect(kNameEdit), count);
  const bool heating = scheme_->GetNetType() == CStrangSchema::kHeating;
  for (int i = 0; i < count; ++i) {
    if (static_cast<int>(riserButtons_.size()) <= i) riserButtons_.resize(i + 1);
    auto& button = riserButtons_[i];
    if (!button) {
      button = std::make_unique<CStrangSymbolButton>();
      if (!button->Create("", kRiserButtonStyle, layout.buttons[i], this, nextId_)) {
        // Dropping the failed object leaves a null entry, so the next call tries to create it
        // again.
        button.reset();
        continue;
      }
      ++nextId_;
      button->SetFont(&buttonFont_);
      button->SetNoDefaultButton(1);
      button->SetNoDrop(1);
    }
    button->MoveWindow(&layout.buttons[i], ui::FALSE);
    button->SetWindowText(std::to_string(i + 1));
    button->SendMessage(ui::BM_SETSTATE,
                        i == riser_ ? ui::TRUE : ui::FALSE);  // a switch: pushed while current
    button->ShowWindow(ui::SW_SHOW);
    SetToolTipOf(button.get(), RiserDescription(scheme_->GetStrangData(i), heating));
  }
  for (size_t i = count; i < riserButtons_.size(); ++i)
    if (riserButtons_[i]) riserButtons_[i]->ShowWindow(ui::SW_HIDE);
  if (count > 0) {
    if (addLeft_) addLeft_->MoveWindow(&layout.addLeft, ui::FALSE);
    if (addRight_) addRight_->MoveWindow(&layout.addRight, ui::FALSE);
  }
}

// Does not redraw, although it may change firstStorey_; callers follow it with Fill.
void CDlgSchemaAssistent::UpdateVerticalRange() {
  const ui::RECT grid = GetItemRect(kGridFrame);
  const ScrollRange range = VerticalRange(grid.bottom - grid.top, scheme_->GetStoreyCount(), firstStorey_);
  if (!range.Enabled()) {
    firstStorey_ = 0;
  } else {
    ui::SCROLLINFO info;
    vertBar_.GetScrollInfo(&info);
    if (info.nMin != range.min || info.nMax != range.max || static_cast<int>(info.nPage) != range.page) {
      info.fMask = ui::SIF_RANGE | ui::SIF_PAGE | ui::SIF_POS;
      info.nMin = range.min;
      info.nMax = range.max;
      info.nPage = static_cast<ui::UINT>(range.page);
      info.nPos = range.pos;
      vertBar_.SetScrollInfo(&info);
    }
    vScroll_ = range.pos;
  }
  vertBar_.EnableWindow(range.Enabled() ? ui::TRUE : ui::FALSE);
}

void CDlgSchemaAssistent::UpdateHorizontalRange() {
  int leftUsed = 0, rightUsed = 0;
  for (int s = 0; s < scheme_->GetStoreyCount() && riser_ >= 0; ++s) {
    const tStrang& cell = scheme_->GetStrang(s, riser_);
    for (int side : {kLeft, kRight}) {
      const auto& symbols = cell.GetSide(side).Symbols;
      if (symbols.GetSize() == 0) continue;
      int& used = side == kLeft ? leftUsed : rightUsed;
      // Takes the last symbol of a side as the outermost one, which holds only while Symbols stay
      // ordered by Slot. Slots count from 0, so a last slot of 4 means 5 columns used.
      used = std::max(used, symbols[symbols.GetSize() - 1].Slot + 1);
    }
  }
  const ScrollRange range = HorizontalRange(columns_, homeColumn_, leftUsed, rightUsed);
  int minPos = 0, maxPos = 0;
  horzBar_.GetScrollRange(&minPos, &maxPos);
  if (minPos != range.min || maxPos != range.max) {
    ui::SCROLLINFO info;
    info.fMask = ui::SIF_RANGE | ui::SIF_PAGE | ui::SIF_POS;
    info.nMin = range.min;
    info.nMax = range.max;
    info.nPage = static_cast<ui::UINT>(range.page);
    info.nPos = hScroll_;
    horzBar_.SetScrollInfo(&info);
  }
  horzBar_.EnableWindow(range.Enabled() ? ui::TRUE : ui::FALSE);
  if (!range.Enabled()) PlaceNameField();
}

void CDlgSchemaAssistent::PlaceNameField() {
  ui::CWnd* name = GetDlgItem(kNameEdit);
  if (!name || riserColumn_ < 0) return;
  const ui::RECT field = GetItemRect(kNameEdit);
  const ui::RECT column = ButtonRect(GetItemRect(kGridFrame), 0, riserColumn_);
  const int width = field.right - field.left;
  // Centres the field under the riser column and keeps its size: a column from 100 to 140 and a
  // width of 90 give 120 - 45 = 75.
  const int left = (column.left + column.right) / 2 - width / 2;
  const int top = GetItemRect(kHorzBar).bottom + 3;
  const ui::RECT placed{left, top, left + width, top + (field.bottom - field.top)};
  name->MoveWindow(&placed, ui::FALSE);
}

void CDlgSchemaAssistent::OnScroll(bool vertical, ui::UINT code, int thumb) {
  ui::CScrollBar& bar = vertical ? vertBar_ : horzBar_;
  ui::SCROLLINFO info;
  bar.GetScrollInfo(&info);
  ScrollRange range;
  range.min = info.nMin;
  range.max = info.nMax;
  range.page = static_cast<int>(info.nPage);
  // A reference, so the assignment below updates the member of the bar that was moved.
  int& position = vertical ? vScroll_ : hScroll_;
  const int pos = ScrollTo(range, position, code, thumb);
  if (code == ui::SB_ENDSCROLL) return;
  position = pos;
  // While the thumb is being dragged the bar's own position is left alone; the grid follows
  // through the member.
  if (code != ui::SB_THUMBTRACK) bar.SetScrollPos(pos);
  if (vertical) {
    // The bar runs from the top storey down, the storeys count from the bottom. With 10 storeys
    // and a page of 4, position 0 gives first storey 7, so storeys 7 to 9 and the top row are
    // visible; position 7 gives storey 0.
    firstStorey_ = std::max(0, scheme_->GetStoreyCount() - pos - range.page + 1);
  } else {
    ResetRiserColumn();
    riserColumn_ = homeColumn_ - pos;
  }
  Fill();
}

void CDlgSchemaAssistent::OnSize() {
  if (!toolbar_ || rows_ == 0) return;
  // With redrawing off, the many moves cause no painting in between; the Invalidate at the end
  // then paints everything once.
  SendMessage(ui::WM_SETREDRAW, ui::FALSE);
  PlaceToolbar();
  UpdateHorizontalRange();
  UpdateVerticalRange();
  Fill();
  UpdateRiserButtons();
  SendMessage(ui::WM_SETREDRAW, ui::TRUE);
  Invalidate();
}

// Redraws the whole grid from the scheme, so every edit can simply end here. The order matters:
// buttons are reset first, then the symbols are filled in, and the selection colour comes after
// them because it has to cover a consumption unit's colour.
void CDlgSchemaAssistent::Fill() {
  if (!m_hWnd) return;
  LayoutRows();
  if (riser_ < 0) return;
  const int storeys = scheme_->GetStoreyCount();
  for (int r = 0; r < rows_; ++r) {
    const int storey = firstStorey_ + r;
    const bool exists = storey < storeys;
    // One row beyond the last storey is shown as the top row, where only the riser column is
    // enabled. With 5 storeys, rows for storeys 0 to 4 are fully usable and the one for 5 has a
    // single active button.
    const bool shown = exists || storey == storeys;
    for (int k = 0; k < columns_; ++k) {
      CStrangSymbolButton* button = GetGridButton(r, k);
      if (!button) continue;
      button->ShowWindow(shown ? ui::SW_SHOW : ui::SW_HIDE);
      button->SetFaceColour(exists && storey == markedStorey_ ? std::optional(kMarkedRowColour)
                                                              : std::nullopt);
      button->EnableWindow(exists || k == riserColumn_ ? ui::TRUE : ui::FALSE);
      ResetButton(*button);
    }
  }
  std::string key;
  medium_ = PreviewMedium(scheme_->GetNetType(), key);
  const tStrangData& riser = scheme_->GetStrangData(riser_);
  // A first medium key of "SW" decides the colour; otherwise the key filled in by PreviewMedium
  // does.
  riserColour_ = MediumColour(riser.MediumKeys.GetSize() > 0 && riser.MediumKeys[0] == "SW" ? "SW" : key);
  UpdatePreviewSegments();
  for (int r = 0; r < rows_; ++r)
    if (firstStorey_ + r < storeys) FillCell(r, firstStorey_ + r);
  ColourSelection();
  for (int r = 0; r < rows_; ++r)
    if (firstStorey_ + r <= storeys) FillRiserColumn(r, firstStorey_ + r);
  if (ui::CWnd* name = GetDlgItem(kNameEdit)) {
    name->EnableWindow(ui::TRUE);
    shownName_ = riser.Name;
    name->SetWindowText(riser.Name);
  }
  // Remembers the riser in the scheme, from where FullRefresh takes it up again.
  scheme_->Settings.ActualStrangInd = riser_;
  Invalidate();
}

// Expects buttons that Fill has just reset. Symbols scrolled out of the columns get no button and
// are passed over.
void CDlgSchemaAssistent::FillCell(int row, int storey) {
  tStrang& cell = scheme_->GetStrang(storey, riser_);
  for (int side : {kLeft, kRight}) {
    for (tSymbol& symbol : cell.GetSide(side).Symbols) {
      const int column = ColumnOfSlot(riserColumn_, side, symbol.Slot);
      CStrangSymbolButton* button = column >= 0 && column < columns_ ? GetGridButton(row, column) : nullptr;
      if (!button || !symbol.IsValid()) continue;
      if (symbol.Is(Symbol::kRadiator)) {
        const tIntSegment& h = symbol.Drawing.HorzSegment;
        // A horizontal segment of no length marks a radiator without a usable connection: it gets
        // the warning colour and tip but no slide or caption. ColourSelection makes the same test
        // to keep that colour.
        if (h.x1 == h.x2 && h.y1 == h.y2) {
          button->SetFaceColour(kUnconnectedColour);
          SetToolTipOf(button, getLangText("Falscher Anbindetyp"));
          continue;
        }
        button->SetSlide(SlideOf(symbol.BlockName));
        const RadiatorRecord* record =
            symbol.HasExtra() ? reinterpret_cast<const RadiatorRecord*>(symbol.Extra.data()) : nullptr;
        const std::string model = record ? schemerecord::text(record->model) : std::string();
        // Two lines, the model above the pin; a radiator without a record leaves the first line
        // empty.
        button->SetWindowText(model + "\n" + std::to_string(symbol.Pin));
        SetToolTipOf(button, DisplayNameOf(symbol.BlockName));
      } else {
        button->SetSlide(SlideOf(symbol.BlockName));
        SetToolTipOf(button, DisplayNameOf(symbol.BlockName));
        if (symbol.ConsumUnitId > 0) button->SetFaceColour(ConsumUnitColour(symbol.ConsumUnitId));
      }
    }
  }
}

// The selection can hold places on other risers or in rows out of view; these are skipped. A
// selected place without a symbol is coloured as well.
void CDlgSchemaAssistent::ColourSelection() {
  for (const tSymbolPos& pos : selection_) {
    if (pos.riser != riser_) continue;
    const int row = pos.storey - firstStorey_;
    CStrangSymbolButton* button = GetGridButton(row, ColumnOfSlot(riserColumn_, pos.side, pos.index));
    const tSymbol* symbol = scheme_->FindSymbolPtr(pos);
    if (!button) continue;
    if (symbol && symbol->Is(Symbol::kRadiator)) {
      const tIntSegment& h = symbol->Drawing.HorzSegment;
      if (h.x1 == h.x2 && h.y1 == h.y2) continue;  // stays yellow
    }
    button->SetFaceColour(kSelectionColour);
  }
}

// In the top row the button shows the vent, or the riser's number counted from 1 if there is none.
// Storey rows show one stripe per medium, and a heating riser's valve appears on storey 0.
void CDlgSchemaAssistent::FillRiserColumn(int row, int storey) {
  CStrangSymbolButton* button = GetGridButton(row, riserColumn_);
  if (!button) return;
  const tStrangData& riser = scheme_->GetStrangData(riser_);
  const bool heating = scheme_->GetNetType() == CStrangSchema::kHeating;
  button->EnableWindow(ui::TRUE);
  button->SetKind(1);
  if (storey == scheme_->GetStoreyCount()) {
    if (!riser.VentBlockName.empty()) {
      button->SetSlide(SlideOf(riser.VentBlockName));
      SetToolTipOf(button, DisplayNameOf(riser.VentBlockName));
    } else {
      button->SetWindowText(std::to_string(riser_ + 1));
    }
    return;
  }
  std::vector<ui::COLORREF> stripes;
  for (const std::string& key : SortedMediumKeys(riser)) stripes.push_back(MediumColour(key));
  button->SetStripeColours(stripes);
  if (heating && storey == 0 && row == 0 && riser.ValveType > 0) {
    const std::string block = ValveTypeBlockName(riser.ValveType);
    // The slide path is put together directly, without SlideOf; an empty block name stays empty
    // instead of turning into the bare folder and extension.
    button->SetSlide(block.empty() ? block : slideFolder_ + block + ".sld");
    SetToolTipOf(button, RiserDescription(riser, heating));
  }
}

void CDlgSchemaAssistent::MarkStorey(int storey) {
  markedStorey_ = storey;
  Fill();
}

// Replaces the selection as a whole; it does not add to the old one.
void CDlgSchemaAssistent::Select(const std::vector<tSymbolPos>& positions) {
  selection_ = positions;
  Fill();
}
