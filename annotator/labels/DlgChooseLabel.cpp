/*
 * Drives the label choice from file to printed page. A chosen file is loaded into a tree, the
 * chosen label type is read into def_, and UpdateCounts derives labels per page and pages from it
 * and the printer; the page picture is painted from the same values. Preview and Print both go
 * through Prepare, which bundles data, label definition and profile styles into a document and a
 * view. The maps and profile pointers refer into the loaded trees, so they must be renewed
 * whenever a tree is replaced.
 */
#include "DlgChooseLabel.h"

#include "DlgEditLabel.h"
#include "DlgEditProfiles.h"
#include "MarvekLib.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Gdi.h"
#include "ui/Printers.h"

#include <cmath>
#include <cstdlib>

namespace {
std::string chooseComboText(const ui::CComboBox& combo) {
  int selected = combo.GetCurSel();
  return selected >= 0 ? combo.GetLBText(selected) : std::string();
}

// Selects the first item starting with text (the platform's prefix selection), else the first item.
void chooseSelectPrefix(ui::CComboBox& combo, const std::string& text) {
  // Empty text skips the search and takes the first item; a negative result means that no item
  // starts with the text.
  if (text.empty() || combo.SendMessage(ui::CB_SELECTSTRING, static_cast<ui::WPARAM>(-1),
                                        reinterpret_cast<ui::LPARAM>(text.c_str())) < 0)
    combo.SetCurSel(0);
}

// The suffixes form the German plurals: 1 label on 1 page gives "1 Etikett auf 1 Seite", 25 on 3
// give "25 Etiketten auf 3 Seiten". A translated pattern must keep the same conversions in the
// same order.
std::string chooseCountText(unsigned labels, int pages, bool withPages) {
  char buffer[160];
  const char* labelSuffix = labels == 1 ? "" : "en";
  if (!withPages)
    std::snprintf(buffer, sizeof buffer, getLangText("zu drucken: %u Etikett%s"), labels, labelSuffix);
  else
    std::snprintf(buffer, sizeof buffer, getLangText("zu drucken: %u Etikett%s auf %u Seite%s"), labels,
                  labelSuffix, static_cast<unsigned>(pages), pages == 1 ? "" : "n");
  return buffer;
}
}  // namespace

CDlgChooseLabel::CDlgChooseLabel(LabelFileList files, std::string mainFolder, std::string profileName,
                                 CProNodeBase* formatTree, const CProNodeBase* data, ui::CWnd* parent)
    : CAnnotatorDialog(2000, parent),
      files_(std::move(files)),
      mainFolder_(std::move(mainFolder)),
      profileName_(std::move(profileName)),
      formatTree_(formatTree),
      data_(data),
      printSetup_(std::string()) {}

// Closes the preview windows while the view and document they show still exist.
CDlgChooseLabel::~CDlgChooseLabel() {
  EndPreview();
}

ui::BOOL CDlgChooseLabel::OnInitDialog() {
  CAnnotatorDialog::OnInitDialog();
  ui::CDataExchange dx(this, ui::FALSE);
  ui::DDX_Control(&dx, 1019, files_combo_);
  ui::DDX_Control(&dx, 1018, labels_combo_);
  ui::DDX_Control(&dx, 1020, profiles_combo_);
  // The remembered names and the label count must be set before LoadLabelFile, which selects by
  // them and goes on to UpdateCounts.
  lastFile_ = ReadAnnotatorValue("LastLabelFile").value_or(std::string());
  lastLabel_ = ReadAnnotatorValue("LastLabel").value_or(std::string());
  labelsToPrint_ = CountLabelsToPrint(data_);
  for (const auto& file : files_) files_combo_.AddString(file.first);
  SetDlgItemText(1036, printSetup_.GetDeviceName());
  // New label files are created in the main folder, so without one the button is off.
  if (mainFolder_.empty()) EnableItem(1009, false);
  chooseSelectPrefix(files_combo_, lastFile_);
  LoadLabelFile();
  LoadProfiles();
  return ui::TRUE;
}

// The path is found by display name alone, the first match winning, so display names must be
// unique. The result is empty when nothing is selected.
std::string CDlgChooseLabel::CurrentFilePath() const {
  const std::string name = chooseComboText(files_combo_);
  for (const auto& file : files_)
    if (file.first == name) return file.second;
  return {};
}

// labels_ points into labelTree_, so both are dropped together before the new file is read.
// Without a path the dialog just shows no label; a file that fails to load is reported as well.
// Either way the edit button goes off and the counts are refreshed.
void CDlgChooseLabel::LoadLabelFile() {
  labels_combo_.ResetContent();
  labels_.clear();
  hasLabel_ = false;
  labelTree_.reset();
  const std::string path = CurrentFilePath();
  if (!path.empty()) labelTree_ = ProNodeLoadFile(path, false);
  if (!labelTree_) {
    if (!path.empty())
      Message(AnnotatorText("Konnte Etikettendaten nicht laden!"), os::MB_OK | os::MB_ICONERROR);
    EnableItem(1006, false);
    UpdateCounts();
    return;
  }
  EnableItem(1006, true);
  for (const auto& child : labelTree_->Nodes()) {
    if (!child->FindAtt("Name")) continue;
    const std::string display = LabelDisplayName(*child);
    // Label types with the same display name appear once in the list, and the map keeps the last
    // of them.
    if (!labels_.count(display)) labels_combo_.AddString(display);
    labels_[display] = child.get();
  }
  // lastLabel_ is used on every load, so the remembered type is looked for again after a change of
  // file or an edit.
  chooseSelectPrefix(labels_combo_, lastLabel_);
  ChooseLabel();
}

// def_ keeps its old content when no label is found, which is why its users test hasLabel_ first.
// Clearing sheetWarned_ lets the new type give its own sheet size warning.
void CDlgChooseLabel::ChooseLabel() {
  auto found = labels_.find(chooseComboText(labels_combo_));
  hasLabel_ = found != labels_.end();
  if (hasLabel_) def_ = ReadLabelDef(*found->second);
  sheetWarned_ = false;
  UpdateCounts();
}

void CDlgChooseLabel::LoadProfiles() {
  profiles_combo_.ResetContent();
  // The old pointer may refer to a format tree that EditProfiles has just replaced, so it is
  // cleared before anything else.
  profile_ = nullptr;
  if (!formatTree_) return;
  for (const auto& child : formatTree_->Nodes())
    if (const CProAttBase* name = child->FindAtt("Name")) profiles_combo_.AddString(name->value);
  if (profiles_combo_.SendMessage(ui::CB_FINDSTRINGEXACT, static_cast<ui::WPARAM>(-1),
                                  reinterpret_cast<ui::LPARAM>(profileName_.c_str())) >= 0)
    profiles_combo_.SendMessage(ui::CB_SELECTSTRING, static_cast<ui::WPARAM>(-1),
                                reinterpret_cast<ui::LPARAM>(profileName_.c_str()));
  else
    profiles_combo_.SetCurSel(0);
  // The name is read back from the list, so that after a fallback to the first profile it matches
  // what is shown.
  profileName_ = chooseComboText(profiles_combo_);
  profile_ = FindProfile(formatTree_, profileName_);
}

void CDlgChooseLabel::UpdateCounts() {
  // Every printer here prints A4 at the PDF printer's resolution.
  if (!printerDC_) printerDC_ = gfx::DC::CreatePrinterInfo();
  // Without a label type there is no page layout, so the text gives the label count alone.
  if (!hasLabel_) {
    SetDlgItemText(1038, chooseCountText(labelsToPrint_, 0, false));
    Invalidate();
    return;
  }
  const CLabelScale scale = ComputeLabelScale(*printerDC_, def_.unit);
  if ((def_.sheetWidth || def_.sheetHeight) && !sheetWarned_) {
    const double sheetW = def_.sheetWidth * scale.sx, sheetH = def_.sheetHeight * scale.sy;
    // Sizes may differ by one percent of the printed page: with a page width of 2100, a sheet from
    // 2079 to 2121 is accepted. The flag limits the message to once per chosen label type.
    if (std::fabs(scale.physWidth - sheetW) > scale.physWidth / 100.0 ||
        std::fabs(scale.physHeight - sheetH) > scale.physHeight / 100.0) {
      sheetWarned_ = true;
      Message(AnnotatorText("Die Blattgröße des Druckers scheint nicht zum gewählten Etikett zu passen!"),
              os::MB_OK | os::MB_ICONEXCLAMATION);
    }
  }
  labelsPerPage_ = LabelsPerPage(def_, scale);
  // Rounds up to whole pages: 25 labels at 10 per page give (25 + 9) / 10 = 3, and 0 labels give
  // 0. labelsPerPage_ must be at least 1.
  pages_ = static_cast<int>((labelsToPrint_ + static_cast<unsigned>(labelsPerPage_) - 1) /
                            static_cast<unsigned>(labelsPerPage_));
  SetDlgItemText(1038, chooseCountText(labelsToPrint_, pages_, true));
  Invalidate();
}

void CDlgChooseLabel::OnPaint(ui::CDC* dc) {
  CAnnotatorDialog::OnPaint(dc);
  gfx::DC* g = dc ? dc->gfx() : nullptr;
  ui::CWnd* area = GetDlgItem(1039);
  if (!g || !area || !printerDC_) return;
  ui::RECT r;
  area->GetWindowRect(&r);
  ScreenToClient(&r);
  g->FillSolidRect(r, gfx::RGB(171, 171, 171));
  if (!hasLabel_) return;
  const CLabelScale scale = ComputeLabelScale(*printerDC_, def_.unit);
  // Both sizes are divisors below.
  if (scale.physWidth <= 0 || scale.physHeight <= 0) return;
  const int areaW = r.right - r.left - 6, areaH = r.bottom - r.top - 6;
  // An upright page fills the height and a wide one the width, then the page is centred. In an
  // area of 300 by 297, a page of 2100 by 2970 gives k = 0.1, so it is drawn 210 by 297 with 45
  // free on each side.
  const double k = scale.physHeight >= scale.physWidth ? static_cast<double>(areaH) / scale.physHeight
                                                       : static_cast<double>(areaW) / scale.physWidth;
  const int pageW = static_cast<int>(scale.physWidth * k), pageH = static_cast<int>(scale.physHeight * k);
  const int left = r.left + 3 + (areaW - pageW) / 2, top = r.top + 3 + (areaH - pageH) / 2;
  g->FillSolidRect(gfx::RECT{left, top, left + pageW, top + pageH}, gfx::RGB(255, 255, 255));
  gfx::Pen pen(gfx::PS_SOLID, 1, gfx::RGB(100, 100, 100));
  gfx::Brush brush(gfx::RGB(240, 240, 240));
  const gfx::Pen* oldPen = g->SelectObject(&pen);
  const gfx::Brush* oldBrush = g->SelectObject(&brush);
  // Positions stay in the label's unit; sx and sy turn them into printer units, and k turns those
  // into screen pixels.
  double x = def_.L(5), y = def_.L(6);
  int drawn = 0;
  // The first label is drawn without asking for a next position. The counter ends the loop after
  // 1001 rectangles, even if NextLabelPosition keeps returning true.
  do {
    g->Rectangle(left + static_cast<int>(x * scale.sx * k), top + static_cast<int>(y * scale.sy * k),
                 left + static_cast<int>((x + def_.L(1)) * scale.sx * k),
                 top + static_cast<int>((y + def_.L(2)) * scale.sy * k));
  } while (++drawn < 1001 && NextLabelPosition(def_, scale, x, y));
  // The pen and brush are locals, so the old ones must be selected again before these are
  // destroyed.
  g->SelectObject(oldPen);
  g->SelectObject(oldBrush);
}

void CDlgChooseLabel::PrinterSetup() {
  if (printSetup_.DoModal(m_hWnd) != ui::IDOK) return;
  // Dropping the old printer context makes UpdateCounts create a new one.
  printerDC_.reset();
  SetDlgItemText(1036, printSetup_.GetDeviceName());
  UpdateCounts();
}

void CDlgChooseLabel::EditProfiles() {
  CDlgEditProfiles editor(FormatTreePath(mainFolder_), this);
  if (editor.DoModal() != ui::IDOK) return;
  // The editor works on the file, so its result has to be read back. If that fails, the tree in
  // use stays. The caller's tree is never freed here; only an earlier reloaded one is.
  if (ProNodePtr reloaded = ProNodeLoadFile(FormatTreePath(mainFolder_), false)) {
    formatOwned_ = std::move(reloaded);
    formatTree_ = formatOwned_.get();
  }
  // Must follow the exchange of the tree, because profile_ still points into the previous one.
  LoadProfiles();
}

void CDlgChooseLabel::EditLabelFile() {
  const std::string path = CurrentFilePath();
  if (path.empty()) return;
  CDlgEditLabel editor(path, this);
  if (editor.DoModal() == ui::IDOK) LoadLabelFile();
}

// Repeats until a file has been created or the user cancels; a rejected name stays in the field
// for correction.
void CDlgChooseLabel::NewManufacturer() {
  std::string name;
  for (;;) {
    CDlgRename dialog(AnnotatorText("Neuen Hersteller hinzufügen"), name, this);
    if (dialog.DoModal() != ui::IDOK) return;
    name = dialog.name;
    if (name.empty()) {
      Message(AnnotatorText("Bitte geben Sie den Herstellernamen an!"), os::MB_OK | os::MB_ICONEXCLAMATION);
      continue;
    }
    const std::string path = mainFolder_ + "/" + name + ".lbl";
    if (os::FileExists(path)) {
      Message(
          AnnotatorText("Dieser Hersteller ist bereits vorhanden.\nBitte geben Sie einen anderen Namen an!"),
          os::MB_OK | os::MB_ICONEXCLAMATION);
      continue;
    }
    if (!CreateLabelFile(path)) {
      Message(AnnotatorFormat("Datei '%s' konnte nicht angelegt werden!", path),
              os::MB_OK | os::MB_ICONERROR);
      continue;
    }
    const std::string display = UniqueLabelFileName(files_, name);
    files_.emplace_back(display, path);
    files_combo_.SetCurSel(files_combo_.AddString(display));
    // Loading comes before the editor because EditLabelFile reloads only after IDOK; a cancelled
    // editor still leaves the new file shown.
    LoadLabelFile();
    EditLabelFile();
    return;
  }
}

// Builds the document and view for one job, using the counts of the last UpdateCounts. An open
// preview is ended first, since it shows the view that is replaced here. The label definition is
// copied, while the data are only pointed to. Returns false without a label type.
bool CDlgChooseLabel::Prepare() {
  drawFrames_ = IsChecked(1017);
  if (!hasLabel_) return false;
  EndPreview();
  doc_ = std::make_unique<CLabelDoc>();
  doc_->data = data_;
  doc_->def = def_;
  doc_->title = AnnotatorText("Etikettendruck -");
  const char* kinds[3] = {"Text", "Highlight", "Header"};
  for (size_t i = 0; i < 3; ++i) doc_->styles[i] = ParseLabelStyle(ProfileStyleText(profile_, kinds[i]));
  doc_->alignment = ProfileAlignment(profile_);
  view_ = std::make_unique<CLabelView>(*doc_, drawFrames_, labelsPerPage_, pages_, &printSetup_);
  return true;
}

void CDlgChooseLabel::Print() {
  // The PDF printer needs its file named before it prints.
  if (printSetup_.GetAnswer().pdfPath.empty() && printSetup_.GetDeviceName() == ui::kPdfPrinter)
    PrinterSetup();
  if (Prepare()) view_->PrintJob();
}

void CDlgChooseLabel::Preview() {
  if (!Prepare()) return;
  frame_ = std::make_unique<CLabelFrame>();
  if (!frame_->Create(doc_->title, this)) {
    frame_.reset();
    ui::AfxMessageBox(ui::AFX_IDP_COMMAND_FAILURE);
    return;
  }
  // Once the preview has closed, this clears the frame's pointer, so closing the frame later does
  // not close the preview again.
  preview_ = std::make_unique<COwnPreviewView>([this] { frame_->preview = nullptr; });
  frame_->preview = preview_.get();
  ui::BOOL started;
  {
    CLangResourceScope resources;  // the tool bar is the module's
    started = preview_->Start(view_.get(), frame_.get(), ui::CmvkPrintPreview::kDefaultToolBar);
  }
  if (!started) {
    ui::AfxMessageBox(ui::AFX_IDP_COMMAND_FAILURE);
    // Start may have left windows behind, so both objects are taken down here.
    EndPreview();
    return;
  }
  frame_->ShowWindow(ui::SW_SHOW);
}

void CDlgChooseLabel::EndPreview() {
  // The qualified call bypasses COwnPreviewView::Close, so the closed callback does not run. The
  // window tests and resets let this method be called repeatedly or with nothing open.
  if (preview_ && preview_->m_hWnd) preview_->ui::CmvkPrintPreview::Close();
  preview_.reset();
  if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
  frame_.reset();
}

// Choices are remembered only on OK.
void CDlgChooseLabel::OnOK() {
  WriteAnnotatorValue("LastLabelFile", chooseComboText(files_combo_));
  WriteAnnotatorValue("LastLabel", chooseComboText(labels_combo_));
  WriteAnnotatorValue("LastFormatProfile", profileName_);
  EndDialog(ui::IDOK);
}

ui::BOOL CDlgChooseLabel::OnCmdMsg(ui::UINT id, int code) {
  if (code == ui::CBN_SELCHANGE) {
    switch (id) {
      case 1019:
        LoadLabelFile();
        return ui::TRUE;
      case 1018:
        ChooseLabel();
        return ui::TRUE;
      case 1020:
        // A new profile needs no recount, as its styles are first read in Prepare.
        profileName_ = chooseComboText(profiles_combo_);
        profile_ = FindProfile(formatTree_, profileName_);
        return ui::TRUE;
      default:
        break;
    }
  }
  if (code != ui::BN_CLICKED) return CAnnotatorDialog::OnCmdMsg(id, code);
  switch (id) {
    case 1013:
      PrinterSetup();
      return ui::TRUE;
    case 1014:
      EditProfiles();
      return ui::TRUE;
    case 1006:
      EditLabelFile();
      return ui::TRUE;
    case 1009:
      NewManufacturer();
      return ui::TRUE;
    case 1011:
      Preview();
      return ui::TRUE;
    case 1012:
      Print();
      return ui::TRUE;
    default:
      return CAnnotatorDialog::OnCmdMsg(id, code);
  }
}

// Ends the preview before telling the frame; the object itself stays owned by the dialog until its
// EndPreview.
void COwnPreviewView::Close() {
  EndPreview();
  if (closed_) closed_();
}

void COwnPreviewView::Print() {
  if (ui::IPrintView* view = GetPrintView()) view->OnFilePrint();
  Close();
}

void COwnPreviewView::OnDisplayPageNumber(ui::UINT page, ui::UINT pagesShown) {
  std::string text = PageDescription(page, pagesShown);
  // The message is sent, not posted, so the local text is still alive while the frame reads it.
  if (ui::CWnd* frame = GetParent())
    frame->SendMessage(ui::WM_SETMESSAGESTRING, 0, reinterpret_cast<ui::LPARAM>(text.c_str()));
}

// The frame is created without the visible style and stays hidden until Preview has started
// successfully. A missing status line counts as failure.
bool CLabelFrame::Create(const std::string& title, ui::CWnd* owner) {
  ui::RECT rect{0, 0, 1024, 768};
  if (!CreateEx(0, "LabelFrame", title, ui::WS_POPUP | ui::WS_OVERLAPPEDWINDOW | ui::WS_MAXIMIZE, rect, owner,
                0))
    return false;
  static const ui::UINT kLabelFrameIndicators[] = {ui::ID_SEPARATOR};
  if (!status.Create(this) || !status.SetIndicators(kLabelFrameIndicators, 1)) return false;
  status.SetPaneStyle(0, ui::SBPS_NOBORDERS | ui::SBPS_STRETCH);
  status.RecalcLayout();
  return true;
}

ui::LRESULT CLabelFrame::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_SETMESSAGESTRING) {
    status.SetPaneText(0, lParam ? reinterpret_cast<const char*>(lParam) : "");
    return 0;
  }
  if (message == ui::WM_CLOSE) {
    if (preview) preview->Close();
    // The close message does not reach the base class: the frame is only hidden, and the dialog
    // destroys it in EndPreview.
    ShowWindow(ui::SW_HIDE);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
