/*
 * Lets the user pick a file and a target data record in an extended file dialog, then reads the
 * group of files that belongs to the choice. OnInitDialog binds the template controls and fills
 * the record list, a file change refreshes the header preview, and OnFileNameOK resolves the
 * record, checks its lock and runs one reader per file. The current record of MatFrame is shared
 * state the readers depend on, so it is set before each of them. Two free functions open this
 * dialog and a plain one for text files.
 */
#include "DnImport.h"

#include "DnReader.h"
#include "MatModel.h"
#include "MatTextCommon.h"
#include "MatTextDatabase.h"
#include "os/FileSystem.h"
#include "ui/Controls.h"

CDnImport::CDnImport(MATHANDLE handle, const char* manufacturer, ui::CWnd* parent)
    : ui::CFileDialog(ui::TRUE, ".001", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                      MatTr("DATANORM Datei (*.001)|*.001|DATANORM (*.dn4)|*.dn4|Alle Dateien (*.*)|*.*||"),
                      parent),
      handle_(handle),
      manufacturer_(manufacturer ? manufacturer : "") {
  m_title = MatTr("DATANORM Datensatz einlesen");
  SetTemplate(IDD);
}

ui::BOOL CDnImport::OnInitDialog() {
  ui::CFileDialog::OnInitDialog();
  records_.SubclassDlgItem(IDC_RECORDS, this);
  oem_.SubclassDlgItem(IDC_OEM, this);
  progress_.SubclassDlgItem(IDC_PROGRESS, this);
  if (!listFilled_) {
    listFilled_ = true;
    FillRecordList();
  }
  if (oem_.m_hWnd) oem_.SetCheck(1);
  // The progress bar takes the info line's place only while files are read.
  if (progress_.m_hWnd) progress_.ShowWindow(ui::SW_HIDE);
  return ui::TRUE;
}

void CDnImport::FillRecordList() {
  ui::CComboBox* list = &records_;
  if (!list->m_hWnd) return;
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* previous = frame.current;
  // A handle holds the record's slot plus one in its top byte: 0x02000005 shifted by 24 gives 2,
  // so slot 1 is meant.
  CMatDatenSatz* passed = handle_ ? frame.Slot((handle_ >> 24) - 1) : nullptr;
  int loaded = 0, selected = -1, named = -1;
  for (auto& slot : frame.records) {
    CMatDatenSatz* record = slot.get();
    if (!record) continue;
    ++loaded;
    if (record->HasId("USER")) continue;
    // The name is looked up in the current record, so a candidate becomes current for a moment;
    // the previous one is restored after the loop.
    frame.MakeCurrent(record);
    std::string name;
    if (MatGetStringTableText(name, "HERSTELLERNAME") != MAT_OK || name.empty()) name = MatTr("Unbenannt");
    int index = list->AddString(name);
    // ChosenRecord uses the list selection as an index into choices_, so both must keep the same
    // order.
    choices_.push_back(record);
    if (record == passed) selected = index;
    if (named < 0 && !manufacturer_.empty() && name == manufacturer_) named = index;
  }
  frame.MakeCurrent(previous);
  // A name match outranks the record passed by handle; with neither, the first entry is
  // preselected.
  if (named >= 0) selected = named;
  if (selected < 0 && !choices_.empty()) selected = 0;
  list->SetCurSel(selected);
  if (handle_) {
    list->ShowWindow(ui::SW_HIDE);
    if (ui::CWnd* label = GetDlgItem(IDC_RECORDS_LABEL)) label->ShowWindow(ui::SW_HIDE);
  }
  // loaded also counts the USER record that the list leaves out: USER plus one other gives 2, and
  // there is nothing to choose.
  if (loaded < 3) list->EnableWindow(ui::FALSE);
}

void CDnImport::OnFileNameChange() {
  std::string path = GetPathName();
  if (path.empty() || !os::FileExists(path)) return;
  std::string date, info;
  DnPreviewHeader(path, date, info);
  SetDlgItemText(IDC_DATE, date);
  SetDlgItemText(IDC_INFO, info);
}

CMatDatenSatz* CDnImport::ChosenRecord() const {
  MatFrame& frame = MatFrame::Get();
  if (handle_) return frame.Slot((handle_ >> 24) - 1);
  int index = records_.m_hWnd ? records_.GetCurSel() : -1;
  if (index < 0 || static_cast<size_t>(index) >= choices_.size()) return nullptr;
  // A record unloaded while the dialog was open is no longer offered.
  for (auto& slot : frame.records)
    if (slot.get() == choices_[static_cast<size_t>(index)]) return slot.get();
  return nullptr;
}

ui::BOOL CDnImport::OnFileNameOK() {
  ui::CWnd* info = GetDlgItem(IDC_INFO);
  ui::CProgressCtrl* progress = progress_.m_hWnd ? &progress_ : nullptr;
  if (info) info->ShowWindow(ui::SW_HIDE);
  if (progress) progress->ShowWindow(ui::SW_SHOW);
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = ChosenRecord();
  if (!record) return ui::FALSE;
  frame.MakeCurrent(record);
  if (record->CheckLock(true)) {
    MatShow(MatTr("Aktueller Datensatz ist schreibgeschützt"));
    // Nothing was read: the user may choose another record or leave.
    if (progress) progress->ShowWindow(ui::SW_HIDE);
    if (info) info->ShowWindow(ui::SW_SHOW);
    // A nonzero result keeps the dialog open; the other paths return FALSE and let it close.
    return ui::TRUE;
  }
  bool useOem = oem_.m_hWnd && oem_.GetCheck() == 1;
  std::vector<std::string> files = DnImportFiles(GetPathName());
  if (progress) progress->SetRange32(0, static_cast<int>(files.size()));
  int done = 0;
  for (const std::string& file : files) {
    // The reader looks up its tables in the current record while it is constructed, so the record
    // must be current before that.
    frame.MakeCurrent(record);
    CDnReader reader;
    reader.Load(file, useOem);
    if (progress) progress->SetPos(++done);
  }
  frame.MakeCurrent(record);
  return ui::FALSE;
}

void MatImportDatanormDialog(MATHANDLE handle, const char* manufacturer) {
  CDnImport dialog(handle, manufacturer);
  dialog.DoModal();
}

void MatImportTextFile(MATHANDLE handle) {
  MatFrame& frame = MatFrame::Get();
  if (frame.current && frame.current->CheckLock(false)) {
    MatShow("Aktueller Datensatz ist Schreibgeschützt");
    return;
  }
  ui::CFileDialog dialog(ui::TRUE, {}, {}, 0,
                         "ASCII VozIroveze Datei (*.txt)|*.txt|Alle Dateien (*.*)|*.*||");
  if (dialog.DoModal() != ui::IDOK) return;
  MatImportTextFileFrom(handle, dialog.GetPathName().c_str());
}
