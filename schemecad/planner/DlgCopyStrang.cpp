/*
 * Copies one riser onto a run of consecutive risers and appends new ones where the run passes the
 * end of the scheme. A list position equals a riser index, and the last entry of the target list
 * stands for the riser that would be added next. Copy reads both selections afresh and closes the
 * dialog only after its checks have passed.
 */
#include "DlgCopyStrang.h"

#include "DialogServices.h"
#include "MarvekLib.h"
#include "StrangSchema.h"
#include "os/MessageBox.h"

#include <cstdio>

namespace {
constexpr int kStrangSourceCombo = 2674;
constexpr int kStrangTargetCombo = 2675;
constexpr int kStrangCopiesEdit = 2690;
constexpr int kStrangCopyButton = 2677;
}  // namespace

CDlgCopyStrang::CDlgCopyStrang(CStrangSchema& scheme, ui::CWnd* parent)
    : ui::CDialogUtils(IDD, parent), scheme_(&scheme) {
  useSchemeDialogServices(*this, "DlgCopyStrang");
}

ui::BOOL CDlgCopyStrang::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  RestoreWndPos(0, 0, 0);
  const int count = scheme_->GetStrangCount();
  for (int i = 0; i < count; ++i) {
    const std::string& name = scheme_->GetStrangData(i).Name;
    source_.AddString(name);
    target_.AddString(name);
  }
  char offered[256];
  // The label counts from one: with 4 risers it shows 5 and sits at index 4, which is preselected
  // below.
  std::snprintf(offered, sizeof offered, getLangText("%d. Strang (wird angelegt)"), count + 1);
  target_.AddString(offered);
  targetStrang_ = count;
  if (SourceStrang >= 0) source_.SetCurSel(SourceStrang);
  target_.SetCurSel(targetStrang_);
  return ui::TRUE;
}

void CDlgCopyStrang::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  ui::DDX_Control(dx, kStrangSourceCombo, source_);
  ui::DDX_Control(dx, kStrangTargetCombo, target_);
  ui::DDX_Text(dx, kStrangCopiesEdit, copies_);
}

ui::BOOL CDlgCopyStrang::OnCmdMsg(ui::UINT id, int code) {
  if (id == kStrangTargetCombo && code == ui::CBN_SELENDOK) {
    if (UpdateData(ui::TRUE)) targetStrang_ = target_.GetCurSel();
    return ui::TRUE;
  }
  if (id == kStrangCopyButton && code == ui::BN_CLICKED) {
    Copy();
    return ui::TRUE;
  }
  return ui::CDialogUtils::OnCmdMsg(id, code);
}

void CDlgCopyStrang::Copy() {
  if (!UpdateData(ui::TRUE)) return;
  const int source = source_.GetCurSel();
  targetStrang_ = target_.GetCurSel();
  if (source == targetStrang_) {
    os::MessageBox(m_hWnd, getLangText("Quelle und Ziel müssen unterschiedlich sein!"), "",
                   os::MB_OK | os::MB_ICONEXCLAMATION);
    return;
  }
  if (!scheme_->IsValidStrangIndex(source) || targetStrang_ < 0) return;
  // Taken before the loop, because each insertion raises the count. With 3 risers, target 2 and 3
  // copies, index 2 is overwritten while 3 and 4 are inserted.
  const int lastBefore = scheme_->GetStrangCount() - 1;
  for (int k = 0; k < copies_; ++k) {
    const int t = targetStrang_ + k;
    // Risers are only ever added at the end, one per copy.
    if (t > lastBefore && t <= scheme_->GetStrangCount()) scheme_->InsertStrang(t);
    // Stops the run if the riser could not be added.
    if (!scheme_->IsValidStrangIndex(t)) break;
    // Name and length are saved by value before CopyStrang overwrites the target, and the
    // reference used to put them back is fetched after it.
    const std::string name = scheme_->GetStrangData(t).Name;
    const double length = scheme_->GetStrangData(t).Section.Length;
    scheme_->CopyStrang(source, t);
    SchemaData::tStrangData& target = scheme_->GetStrangData(t);
    target.Name = name;
    // The last riser before the copies has no collecting pipe beyond it.
    target.Section.Length = t == lastBefore ? 0.0 : length;
  }
  EndDialog(ui::IDOK);
}
