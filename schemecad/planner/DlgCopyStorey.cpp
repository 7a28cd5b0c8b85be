/*
 * Fills two storey lists, then copies one riser's cell and the pipe positions of the storey's
 * cells onto a run of consecutive storeys. A list position equals a storey index, so a combo
 * selection indexes the scheme directly. SourceStorey and Riser have to be set first: OnInitDialog
 * preselects from the one, and Copy does nothing while the other is invalid.
 */
#include "DlgCopyStorey.h"

#include "DialogServices.h"
#include "StrangSchema.h"

#include <algorithm>

namespace {
constexpr int kCopySourceCombo = 2674;
constexpr int kCopyTargetCombo = 2675;
constexpr int kStoreyCopiesEdit = 2676;
constexpr int kCopyButton = 2677;
// More copies would only pile up empty storeys.
constexpr int kMaxStoreyCopies = 100;
}  // namespace

CDlgCopyStorey::CDlgCopyStorey(CStrangSchema& scheme, ui::CWnd* parent)
    : ui::CDialogUtils(IDD, parent), scheme_(&scheme) {
  useSchemeDialogServices(*this, "DlgCopyStoreys");
}

ui::BOOL CDlgCopyStorey::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  RestoreWndPos(0, 0, 0);
  const int count = scheme_->GetStoreyCount();
  for (int i = 0; i < count; ++i) {
    const std::string& name = scheme_->GetStorey(i).Name;
    source_.AddString(name);
    target_.AddString(name);
  }
  // At least one storey beyond the scheme's, and ten entries in all.
  for (int i = count; i < std::max(10, count + 1); ++i) {
    // These entries are only names; Copy creates the storeys when they are needed. With 3 storeys
    // the loop offers indices 3 to 9, with 12 just index 12.
    std::string name, layerKey;
    scheme_->MakeDefaultStoreyName(i, name, layerKey);
    source_.AddString(name);
    target_.AddString(name);
  }
  targetStorey_ = SourceStorey + 1;
  if (SourceStorey >= 0) source_.SetCurSel(SourceStorey);
  if (targetStorey_ >= 0) target_.SetCurSel(targetStorey_);
  return ui::TRUE;
}

void CDlgCopyStorey::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  ui::DDX_Control(dx, kCopySourceCombo, source_);
  ui::DDX_Control(dx, kCopyTargetCombo, target_);
  ui::DDX_Text(dx, kStoreyCopiesEdit, copies_);
}

ui::BOOL CDlgCopyStorey::OnCmdMsg(ui::UINT id, int code) {
  if (id == kCopyTargetCombo && code == ui::CBN_SELENDOK) {
    OnTargetChosen();
    return ui::TRUE;
  }
  if (id == kCopyButton && code == ui::BN_CLICKED) {
    Copy();
    return ui::TRUE;
  }
  return ui::CDialogUtils::OnCmdMsg(id, code);
}

void CDlgCopyStorey::OnTargetChosen() {
  if (!UpdateData(ui::TRUE)) return;
  targetStorey_ = target_.GetCurSel();
  if (copies_ > kMaxStoreyCopies) {
    copies_ = kMaxStoreyCopies;
    UpdateData(ui::FALSE);
  }
}

void CDlgCopyStorey::Copy() {
  if (!UpdateData(ui::TRUE)) return;
  const int source = source_.GetCurSel();
  targetStorey_ = target_.GetCurSel();
  if (!scheme_->IsValidStoreyIndex(source) || !scheme_->IsValidStrangIndex(Riser) || targetStorey_ < 0)
    return;
  // A typed count is held at the same limit as a chosen one, so a slip cannot insert storeys without end.
  const int copies = std::min(copies_, kMaxStoreyCopies);
  // Target 5 with 2 copies ends at 6. Insertion starts at the scheme's count, so with 3 storeys
  // the gap is filled too: 3, 4, 5 and 6 are added.
  int last = targetStorey_ + copies - 1;
  for (int i = scheme_->GetStoreyCount(); i <= last; ++i) scheme_->InsertStorey(i);
  // The count is read again, so the copy loop stays inside the scheme even if fewer storeys were
  // added than asked for.
  last = std::min(last, scheme_->GetStoreyCount() - 1);
  for (int t = targetStorey_; t <= last; ++t) {
    if (t != source) scheme_->CopyStoreyCell(source, t, Riser);
    // Pipe positions are taken for the whole storey, not just the chosen riser, up to the shorter
    // of the two rows.
    const CArrayEx<SchemaData::tStrang>& from = scheme_->GetStorey(source).Cells;
    CArrayEx<SchemaData::tStrang>& to = scheme_->GetStorey(t).Cells;
    for (int c = 0; c < from.GetSize() && c < to.GetSize(); ++c) {
      to[c].PipesPos = from[c].PipesPos;
      to[c].PipesPosRelativeCover = from[c].PipesPosRelativeCover;
    }
  }
  EndDialog(ui::IDOK);
}
