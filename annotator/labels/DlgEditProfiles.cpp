/*
 * Lets the user pick a format profile from a combo box and change its alignment and its three text
 * styles. Opening the dialog loads the tree and fills the combo box and a name map that point at
 * its nodes; ShowEntry then copies the selected profile into the controls and styles_. Font
 * choices change styles_, Apply carries them into the selected node, and OnOK passes the tree and
 * its path on for saving. New, copied and deleted profiles change the tree at once. Most methods
 * find their profile through Current(), so the combo selection has to be set before they run.
 */
#include "DlgEditProfiles.h"

#include "LabelView.h"
#include "os/MessageBox.h"
#include "ui/FontDialog.h"
#include "ui/Gdi.h"

namespace {
// These three arrays and styles_ share one index: 0 is Text, 1 Highlight, 2 Header. The names are
// also the attribute names in the tree, so a changed name would no longer find stored styles.
constexpr std::array<const char*, 3> kProfileStyleNames{"Text", "Highlight", "Header"};
constexpr std::array<int, 3> kProfilePreviewIds{1042, 1041, 1040};
constexpr std::array<int, 3> kProfileFontButtons{1016, 1005, 1004};

int screenDpiY() {
  return gfx::kScreenDpi;
}
}  // namespace

CDlgEditProfiles::CDlgEditProfiles(std::string path, ui::CWnd* parent)
    : CListEditDialog(2002, 1021, 1010, parent), path_(std::move(path)) {}

ui::BOOL CDlgEditProfiles::OnInitDialog() {
  CListEditDialog::OnInitDialog();
  tree_ = ProNodeLoadFile(path_, false);
  // Without a tree there is nothing to list, so the dialog ends before combo_ is attached or tree_
  // dereferenced.
  if (!tree_) {
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  ui::CDataExchange dx(this, ui::FALSE);
  ui::DDX_Control(&dx, 1021, combo_);
  for (const auto& child : tree_->Nodes())
    if (child->FindAtt("Name")) AddToList(child.get());
  // The selection comes before ShowEntry, which finds its profile through it.
  combo_.SetCurSel(0);
  SetEditMode(false);
  ShowEntry();
  return ui::TRUE;
}

// Needs a node with a "Name", since the attribute is dereferenced unchecked. When two nodes share
// a name, the combo box gets one entry and the map keeps the later node.
void CDlgEditProfiles::AddToList(CProNodeBase* profile) {
  const std::string& name = profile->FindAtt("Name")->value;
  if (!profiles_.count(name)) combo_.AddString(name);
  profiles_[name] = profile;
}

// Looks the node up by the selected text, not by position, so combo order and node order need not
// agree. Null without a selection.
CProNodeBase* CDlgEditProfiles::Current() const {
  int selected = combo_.GetCurSel();
  if (selected < 0) return nullptr;
  auto found = profiles_.find(combo_.GetLBText(selected));
  return found == profiles_.end() ? nullptr : found->second;
}

// The two lists are opposites: while a profile is being edited, OK, Cancel and the combo box are
// off, so the selection cannot move away from the styles being changed.
void CDlgEditProfiles::SetEditMode(bool edit) {
  for (int id : {ui::IDOK, ui::IDCANCEL, 1021, 1003, 1010, 1001, 1002}) EnableItem(id, !edit);
  for (int id : {1016, 1005, 1004, 1015, 1000, 1043, 1044, 1045}) EnableItem(id, edit);
  if (edit)
    if (ui::CWnd* first = GetDlgItem(1016)) first->SetFocus();
}

// Rereads everything from the node, which drops changes in styles_ that Apply has not stored.
// Without a profile the helpers supply 'l' and the default styles.
void CDlgEditProfiles::ShowEntry() {
  const CProNodeBase* profile = Current();
  const char alignment = ProfileAlignment(profile);
  SetCheck(1043, alignment == 'c');
  SetCheck(1044, alignment == 'l');
  SetCheck(1045, alignment == 'r');
  for (size_t i = 0; i < styles_.size(); ++i)
    styles_[i] = ParseLabelStyle(ProfileStyleText(profile, kProfileStyleNames[i]));
  Invalidate();
}

void CDlgEditProfiles::OnPaint(ui::CDC* dc) {
  CAnnotatorDialog::OnPaint(dc);
  gfx::DC* g = dc ? dc->gfx() : nullptr;
  if (!g) return;
  g->SetBkMode(gfx::TRANSPARENT);
  for (size_t i = 0; i < styles_.size(); ++i) {
    ui::CWnd* area = GetDlgItem(kProfilePreviewIds[i]);
    if (!area) continue;
    ui::RECT r;
    area->GetWindowRect(&r);
    ScreenToClient(&r);
    // Scales a copy, because styles_ must keep its heights in tenths of a point for Apply.
    CLabelStyle screen = styles_[i];
    screen.height = StyleHeightToScreen(screen.height, screenDpiY());
    gfx::Font font = MakeLabelFont(screen);
    const gfx::Font* previous = g->SelectObject(&font);
    g->FillSolidRect(r, gfx::RGB(255, 255, 255));
    g->SetTextColor(styles_[i].color);
    g->DrawText(kProfileStyleNames[i], r, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
    // The old font goes back before the local font is destroyed at the end of this pass.
    g->SelectObject(previous);
  }
}

// Changes only styles_; the node stays as it was until Apply. Precision, quality and pitch are not
// taken from the dialog and keep their earlier values.
void CDlgEditProfiles::ChooseFont(int index) {
  CLabelStyle& style = styles_[static_cast<size_t>(index)];
  CLabelStyle screen = style;
  screen.height = StyleHeightToScreen(style.height, screenDpiY());
  ui::CFontDialog dialog(MakeLabelFont(screen).logFont(), style.color);
  if (dialog.DoModal() != ui::IDOK) return;
  const gfx::LOGFONT& lf = dialog.GetLogFont();
  style.height = StyleHeightFromScreen(lf.lfHeight, screenDpiY());
  style.width = lf.lfWidth;
  style.escapement = lf.lfEscapement;
  style.orientation = lf.lfOrientation;
  style.weight = lf.lfWeight;
  // Italic is stored as 255, as in the default Highlight style; MakeLabelFont tests only for
  // non-zero.
  style.italic = lf.lfItalic ? 255 : 0;
  style.underline = lf.lfUnderline ? 1 : 0;
  style.strikeOut = lf.lfStrikeOut ? 1 : 0;
  style.charSet = static_cast<uint8_t>(lf.lfCharSet & 0xFF);
  style.faceName = lf.lfFaceName.substr(0, kMaxFaceName);
  style.color = dialog.GetColor();
  Invalidate();
}

void CDlgEditProfiles::Apply() {
  CProNodeBase* profile = Current();
  if (!profile) return;
  // With neither 1043 nor 1045 checked the result is "l", also for a profile whose stored letter
  // matched none of the three buttons.
  SetOrAddAtt(*profile, "Alignment", IsChecked(1043) ? "c" : IsChecked(1045) ? "r" : "l");
  for (size_t i = 0; i < styles_.size(); ++i)
    SetOrAddAtt(*profile, kProfileStyleNames[i], FormatLabelStyle(styles_[i]));
  SetEditMode(false);
  ShowEntry();
}

void CDlgEditProfiles::NewEntry() {
  std::string name;
  auto taken = [this](const std::string& n) { return profiles_.count(n) > 0; };
  if (!AskUniqueName(
          this, AnnotatorText("Name für neuen Schriftstil"), name,
          "Bitte geben Sie einen Namen für den neuen Stil ein!",
          "Ein Stil dieses Namens ist bereits vorhanden. Bitte wählen Sie einen eindeutigen Namen!", taken))
    return;
  AddToList(AddDefaultProfile(*tree_, name));
  // Takes the new profile to be the last entry, which relies on AddString appending.
  combo_.SetCurSel(combo_.GetCount() - 1);
  ShowEntry();
}

void CDlgEditProfiles::CopyEntry() {
  const CProNodeBase* source = Current();
  if (!source) return;
  std::string name = combo_.GetLBText(combo_.GetCurSel());
  auto taken = [this](const std::string& n) { return profiles_.count(n) > 0; };
  if (!AskUniqueName(
          this, AnnotatorText("Name für Kopie des Stils"), name,
          "Bitte geben Sie einen Namen für den neuen Stil ein!",
          "Ein Stil dieses Namens ist bereits vorhanden. Bitte wählen Sie einen eindeutigen Namen!", taken))
    return;
  CProNodeBase* copy = tree_->AddNode("Profile");
  copy->AddAtt("Name", name);
  copy->AddAtt("Alignment", std::string(1, ProfileAlignment(source)));
  // ProfileStyleText fills in defaults, so the copy has all three styles even where the source
  // lacks one.
  for (const char* style : kProfileStyleNames) copy->AddAtt(style, ProfileStyleText(source, style));
  AddToList(copy);
  combo_.SetCurSel(combo_.GetCount() - 1);
  ShowEntry();
}

void CDlgEditProfiles::DeleteEntry() {
  CProNodeBase* profile = Current();
  if (!profile) return;
  // Keeps at least one profile, so the selection of entry 0 below has something to select.
  if (combo_.GetCount() <= 1) {
    Message(AnnotatorText("Dieser Stil ist der einzige, daher kann er nicht gelöscht werden!"),
            os::MB_OK | os::MB_ICONEXCLAMATION);
    return;
  }
  const int selected = combo_.GetCurSel();
  const std::string name = combo_.GetLBText(selected);
  if (Message(AnnotatorFormat("Soll der Stil %s wirklich gelöscht werden?", name),
              os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES)
    return;
  // The map entry goes before its node, so profiles_ keeps no pointer to a deleted profile.
  profiles_.erase(name);
  tree_->DeleteNode(profile);
  combo_.DeleteString(static_cast<ui::UINT>(selected));
  combo_.SetCurSel(0);
  ShowEntry();
}

void CDlgEditProfiles::OnOK() {
  SaveAndClose(tree_.get(), path_);
}

ui::BOOL CDlgEditProfiles::OnCmdMsg(ui::UINT id, int code) {
  if (code == ui::BN_CLICKED)
    for (size_t i = 0; i < kProfileFontButtons.size(); ++i)
      if (static_cast<int>(id) == kProfileFontButtons[i]) {
        // The position of the button in the array is the index of the style it changes.
        ChooseFont(static_cast<int>(i));
        return ui::TRUE;
      }
  return CListEditDialog::OnCmdMsg(id, code);
}
