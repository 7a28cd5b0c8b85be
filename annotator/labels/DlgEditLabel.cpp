/*
 * Edits the label types of one label file. The file is loaded into tree_, and new, copied, changed
 * and deleted labels alter only that tree until OK saves it, so Cancel drops them all. labels_
 * maps each name to its node in the tree and must change together with the combo box, because
 * Current finds the selected node through both. Typed lengths reach the tree only through Apply.
 */
#include "DlgEditLabel.h"

#include "LabelDef.h"
#include "os/MessageBox.h"

CDlgEditLabel::CDlgEditLabel(std::string path, ui::CWnd* parent)
    : CListEditDialog(2001, 1018, 1008, parent), path_(std::move(path)) {}

ui::BOOL CDlgEditLabel::OnInitDialog() {
  CListEditDialog::OnInitDialog();
  tree_ = ProNodeLoadFile(path_, false);
  // Without a tree there is nothing to edit; closing with IDCANCEL keeps the calling dialog from
  // reloading.
  if (!tree_) {
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  ui::CDataExchange dx(this, ui::FALSE);
  ui::DDX_Control(&dx, 1018, combo_);
  for (const auto& child : tree_->Nodes())
    if (const CProAttBase* name = child->FindAtt("Name")) {
      // A repeated name is listed once, while labels_ keeps its last node.
      if (combo_.SendMessage(ui::CB_FINDSTRINGEXACT, static_cast<ui::WPARAM>(-1),
                             reinterpret_cast<ui::LPARAM>(name->value.c_str())) < 0)
        combo_.AddString(name->value);
      labels_[name->value] = child.get();
    }
  combo_.SetCurSel(0);
  SetEditMode(false);
  ShowEntry();
  return ui::TRUE;
}

// Null when nothing is selected, as with a file without named labels.
CProNodeBase* CDlgEditLabel::Current() const {
  int selected = combo_.GetCurSel();
  if (selected < 0) return nullptr;
  auto found = labels_.find(combo_.GetLBText(selected));
  return found == labels_.end() ? nullptr : found->second;
}

void CDlgEditLabel::SetEditMode(bool edit) {
  // While editing, OK, Cancel and the list are locked, so the change must first be applied or
  // cancelled.
  for (int id : {ui::IDOK, ui::IDCANCEL, 1018, 1003, 1008, 1001, 1002}) EnableItem(id, !edit);
  for (int id : kLengthIds) EnableItem(id, edit);
  EnableItem(1015, edit);
  EnableItem(1000, edit);
  if (!edit) {
    const bool any = Current() != nullptr;
    // Without a label only the new button stays usable among the entry buttons.
    for (int id : {1003, 1001, 1002}) EnableItem(id, any);
  } else if (ui::CWnd* width = GetDlgItem(kLengthIds[0])) {
    width->SetFocus();
  }
}

void CDlgEditLabel::ShowEntry() {
  CLabelDef def;
  if (CProNodeBase* label = Current()) def = ReadLabelDef(*label);
  unitText_ = Current() ? def.unitText : std::string();
  lengths_ = def.lengths;
  SetDlgItemText(1046, unitText_);
  UpdateData(ui::FALSE);
}

// Serves both directions: ShowEntry fills the fields and Apply reads them. Each length must lie
// between 0 and 1000; otherwise Apply stops and edit mode remains.
void CDlgEditLabel::DoDataExchange(ui::CDataExchange* dx) {
  for (size_t i = 0; i < kLengthIds.size(); ++i) {
    ui::DDX_Text(dx, kLengthIds[i], lengths_[i]);
    ui::DDV_MinMaxDouble(dx, lengths_[i], 0, 1000);
  }
}

void CDlgEditLabel::Apply() {
  CProNodeBase* label = Current();
  if (!label || !UpdateData(ui::TRUE)) return;
  // The unit is the one ShowEntry read; only the lengths can be changed here.
  SetOrAddAtt(*label, "Dimensions", FormatLabelDimensions(unitText_, lengths_));
  SetEditMode(false);
  ShowEntry();
}

// The name must not be in use yet. The label is entered in labels_ before it is selected, because
// ShowEntry looks it up there. The stored pointer stays valid as more labels are added, since the
// tree holds each child by its own pointer.
CProNodeBase* CDlgEditLabel::AppendLabel(const std::string& name, const std::string& dimensions) {
  CProNodeBase* label = tree_->AddNode("Label");
  label->AddAtt("Name", name);
  label->AddAtt("Dimensions", dimensions);
  labels_[name] = label;
  combo_.SetCurSel(combo_.AddString(name));
  SetEditMode(false);
  ShowEntry();
  return label;
}

void CDlgEditLabel::NewEntry() {
  std::string name;
  auto taken = [this](const std::string& n) { return labels_.count(n) > 0; };
  if (!AskUniqueName(
          this, AnnotatorText("Name für neues Etikett"), name,
          "Bitte geben Sie einen Namen für das neue Etikett ein!",
          "Ein Etikett dieses Namens ist bereits vorhanden. Bitte wählen Sie einen eindeutigen Namen!",
          taken))
    return;
  std::string unit;
  // Ends only with a unit chosen; cancelling the prompt asks again.
  for (;;) {
    CDlgUnit dialog(this);
    if (dialog.DoModal() == ui::IDOK && !dialog.unit.empty()) {
      unit = dialog.unit;
      break;
    }
    Message(AnnotatorText("Bitte wählen Sie eine Einheit!"), os::MB_OK | os::MB_ICONEXCLAMATION);
  }
  AppendLabel(name, unit + ":0:0:0:0:0:0:0:0:0:0:0:0");
}

void CDlgEditLabel::CopyEntry() {
  CProNodeBase* source = Current();
  if (!source) return;
  // The prompt starts with the source's own name, which counts as taken until it is changed.
  std::string name = combo_.GetLBText(combo_.GetCurSel());
  auto taken = [this](const std::string& n) { return labels_.count(n) > 0; };
  if (!AskUniqueName(
          this, AnnotatorText("Name für Kopie des Etiketts"), name,
          "Bitte geben Sie einen Namen für das neue Etikett ein!",
          "Ein Etikett dieses Namens ist bereits vorhanden. Bitte wählen Sie einen eindeutigen Namen!",
          taken))
    return;
  const CProAttBase* dims = source->FindAtt("Dimensions");
  AppendLabel(name, dims ? dims->value : std::string());
}

void CDlgEditLabel::DeleteEntry() {
  CProNodeBase* label = Current();
  if (!label) return;
  const int selected = combo_.GetCurSel();
  const std::string name = combo_.GetLBText(selected);
  if (Message(AnnotatorFormat("Soll das Etikett %s wirklich gelöscht werden?", name),
              os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES)
    return;
  // The map entry goes before the node is freed, so no pointer to it is left.
  labels_.erase(name);
  tree_->DeleteNode(label);
  combo_.DeleteString(static_cast<ui::UINT>(selected));
  combo_.SetCurSel(0);
  // If the list is now empty, Current is null and this turns edit, copy and delete off.
  SetEditMode(false);
  ShowEntry();
}

void CDlgEditLabel::OnOK() {
  // A failed save keeps the old file and the dialog with the edits.
  SaveAndClose(tree_.get(), path_);
}
