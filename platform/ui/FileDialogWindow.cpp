/*
 * Shows the file dialog in a window of its own and works on the CFileDialog behind it. RunWindow
 * creates the window, whose Run builds a template in memory and enters the modal loop;
 * OnInitDialog fills it and attaches the panel, if there is one. ShowFolder reads a folder into
 * entries_ and the list, and OnOK checks the name and reports it to the CFileDialog. The
 * CFileDialog's own window handle is the panel, so its WindowProc passes an end requested there on
 * to this window.
 */
#include "os/AsciiCase.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/DialogBuilder.h"
#include "ui/FileDialog.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace ui {

namespace {

struct FileDialogEntry {
  std::string name;
  bool folder = false;
};

// "text|pattern;pattern|text|pattern||" as (text, patterns) pairs; "*.*" when there is none.
std::vector<std::pair<std::string, std::string>> FileDialogFilters(const std::string& filter) {
  // "Text|*.txt;*.log|Alle|*.*||" splits into five parts, the last one empty. Pairs are formed
  // from parts 0 and 1, then 2 and 3; the part left over is dropped.
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from < filter.size()) {
    const std::size_t bar = filter.find('|', from);
    parts.push_back(filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].empty() || !parts[i + 1].empty()) filters.emplace_back(parts[i], parts[i + 1]);
  if (filters.empty()) filters.emplace_back("Alle Dateien (*.*)", "*.*");
  return filters;
}

// The platform's patterns ignore case, and "*.*" matches a name without a dot too.
bool FileDialogMatches(const std::string& name, const std::string& patterns) {
  std::size_t from = 0;
  while (from <= patterns.size()) {
    const std::size_t semicolon = patterns.find(';', from);
    std::string pattern =
        patterns.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
    // Allows blanks after a semicolon, as in "*.txt; *.log". A pattern that is empty after this
    // matches nothing.
    pattern.erase(0, pattern.find_first_not_of(' '));
    if (pattern == "*.*" || pattern == "*") return true;
    if (!pattern.empty() && ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    if (semicolon == std::string::npos) break;
    from = semicolon + 1;
  }
  return false;
}

std::string FileDialogCurrentFolder() {
  char folder[4096];
  return ::getcwd(folder, sizeof folder) ? folder : "/";
}

// An absolute name replaces the folder. The root is a case of its own, to avoid "//name". For a
// name without a leading slash one is always put in, so the result contains at least one slash.
std::string FileDialogJoin(const std::string& folder, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

// The file dialog's window: the folder, its sub-folders and the files of the chosen type, the name
// field and the type list; a panel of the program sits below them.
class CFileDialogWindow : public CDialog {
 public:
  // Ids for the controls only this window uses; the name field and the check box have edt1 and
  // chx1, which the CFileDialog and its panel know.
  enum : UINT { kFolderText = 0x440, kList = 0x460, kTypes = 0x470 };
  explicit CFileDialogWindow(CFileDialog& dialog)
      : CDialog(0, dialog.m_pParentWnd), dialog_(dialog), filters_(FileDialogFilters(dialog.m_filter)) {}

  intptr_t Run(std::vector<uint8_t> panel) {
    panel_ = std::move(panel);
    const bool open = dialog_.m_bOpenFileDialog;
    // Positions and sizes are in dialog units, not pixels.
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 300;
    t.cy = 192;
    t.title = !dialog_.m_title.empty() ? dialog_.m_title : open ? "Öffnen" : "Speichern unter";
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // The read-only box is hidden rather than left out, and also when saving, so its id exists in
    // each case.
    const DWORD readOnly = (dialog_.m_flags & OFN_HIDEREADONLY) || !open ? child & ~WS_VISIBLE : child;
    // Order matters: the mnemonic of a label moves the focus to the next control that can take it,
    // so each label stands before its field. The folder text has SS_NOPREFIX to show an '&' in a
    // folder name.
    t.items = {
        {child | SS_LEFT, 0, 7, 8, 50, 10, -1, "Static", "Suchen &in:"},
        {child | SS_LEFT | SS_NOPREFIX, 0, 60, 8, 233, 10, kFolderText, "Static", ""},
        {child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 7, 22, 286, 108, kList, "ListBox", ""},
        {child | SS_LEFT, 0, 7, 139, 50, 10, -1, "Static", "Datei&name:"},
        {child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 60, 137, 170, 14, edt1, "Edit", ""},
        {child | SS_LEFT, 0, 7, 157, 50, 10, -1, "Static", "Datei&typ:"},
        {child | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 60, 155, 170, 80, kTypes, "ComboBox", ""},
        {readOnly | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 60, 173, 170, 12, chx1, "Button",
         "Schreibgeschützt öffnen"},
        {child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 238, 136, 55, 15, IDOK, "Button",
         open ? "Ö&ffnen" : "&Speichern"},
        {child | WS_TABSTOP, 0, 238, 154, 55, 15, IDCANCEL, "Button", "Abbrechen"},
    };
    if (!InitModalIndirect(BuildDialogTemplate(t), dialog_.m_pParentWnd)) return -1;
    // Set only while the modal loop runs, because this object is a local of RunWindow and
    // WindowProc must not reach it afterwards.
    dialog_.window_ = this;
    intptr_t result = DoModal();
    dialog_.window_ = nullptr;
    return result;
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (const auto& [text, patterns] : filters_)
      Item(kTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // m_filterIndex counts from 1. With three filters, 0 gives the first and 5 the last.
    const int index = std::clamp(dialog_.m_filterIndex, 1, static_cast<int>(filters_.size())) - 1;
    Item(kTypes, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // Must be set before ShowFolder, which filters by it.
    type_ = static_cast<std::size_t>(index);
    // The proposed name may name its folder; else the current folder is shown.
    std::string name = os::WithSlashes(dialog_.m_fileName);
    std::string folder = FileDialogCurrentFolder();
    if (const std::size_t slash = name.find_last_of('/'); slash != std::string::npos) {
      // With "/home/u" as current folder, "sub/a.txt" gives "/home/u/sub". If that isn't a
      // directory the current folder stays, but the field still gets just "a.txt".
      const std::string part = FileDialogJoin(folder, slash == 0 ? "/" : name.substr(0, slash));
      if (os::IsDirectory(part)) folder = part;
      name = name.substr(slash + 1);
    }
    SetDlgItemText(edt1, name);
    ShowFolder(folder);
    if (!panel_.empty() && dialog_.CreateFromTemplate(panel_, this)) {
      // The panel below the dialog's own part, the window grown by its height.
      RECT own, panel;
      GetClientRect(&own);
      dialog_.GetWindowRect(&panel);
      const int height = panel.bottom - panel.top;
      // The panel goes directly below the client area: with a client height of 300 and a panel of
      // 80 it covers 300 to 380, and the window grows by 80.
      dialog_.MoveWindow(0, own.bottom, std::max<int>(own.right, panel.right - panel.left), height);
      // Lets the Tab key go on into the panel's controls.
      dialog_.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
      RECT outer;
      GetWindowRect(&outer);
      MoveWindow(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top + height);
      dialog_.ShowWindow(SW_SHOW);
    }
    if (CWnd* field = GetDlgItem(edt1)) {
      GotoDlgCtrl(field);
      field->SendMessage(EM_SETSEL, 0, -1);
    }
    // FALSE because the focus has been set above; TRUE would let the dialog choose the control.
    return FALSE;
  }

  BOOL OnCmdMsg(UINT id, int code) override {
    if (id == kList && code == LBN_SELCHANGE) {
      if (const FileDialogEntry* entry = Selected(); entry && !entry->folder) {
        // Field and path_ are set here directly because SelectFile reaches the field only through
        // a panel. A selected folder leaves both alone.
        SetDlgItemText(edt1, entry->name);
        dialog_.path_ = FileDialogJoin(folder_, entry->name);
        dialog_.OnFileNameChange();
      }
      return TRUE;
    }
    if (id == kList && code == LBN_DBLCLK) {
      if (const FileDialogEntry* entry = Selected(); entry && entry->folder)
        ShowFolder(FileDialogJoin(folder_, entry->name));
      else if (entry)
        OnOK();
      return TRUE;
    }
    if (id == kTypes && code == CBN_SELCHANGE) {
      const LRESULT index = Item(kTypes, CB_GETCURSEL, 0, 0);
      if (index >= 0 && static_cast<std::size_t>(index) < filters_.size()) {
        type_ = static_cast<std::size_t>(index);
        // Stored counting from 1, as OnInitDialog reads it: the first type is 1.
        dialog_.m_filterIndex = static_cast<int>(index) + 1;
        ShowFolder(folder_);
      }
      return TRUE;
    }
    return CDialog::OnCmdMsg(id, code);
  }

  // Either opens a folder and stays, refuses the name and stays, or ends the dialog. The checks
  // run in order: folder, file to open, file to overwrite, then the program's own OnFileNameOK.
  void OnOK() override {
    // Return on a folder of the list opens it.
    const FileDialogEntry* entry = Selected();
    if (entry && entry->folder && ui::GetFocus() == ui::GetDlgItem(m_hWnd, kList)) {
      ShowFolder(FileDialogJoin(folder_, entry->name));
      return;
    }
    std::string name = os::WithSlashes(GetDlgItemText(edt1));
    if (name.empty()) return;
    std::string path = FileDialogJoin(folder_, name);
    // A typed folder is opened instead of returned, before Completed could add an extension to it.
    if (os::IsDirectory(path)) {
      ShowFolder(path);
      SetDlgItemText(edt1, "");
      return;
    }
    path = dialog_.Completed(path);
    const std::string caption = GetWindowText();
    const std::size_t slash = path.find_last_of('/');
    // FileDialogJoin guarantees a slash, so the search can't fail; a slash at 0 means the root.
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    const bool open = dialog_.m_bOpenFileDialog;
    // Leaves the whole name selected, so that typing replaces it.
    auto refuse = [&](const std::string& text) {
      os::MessageBox(m_hWnd, text, caption, os::MB_OK | os::MB_ICONEXCLAMATION);
      if (CWnd* field = GetDlgItem(edt1)) {
        GotoDlgCtrl(field);
        field->SendMessage(EM_SETSEL, 0, -1);
      }
    };
    // Saving always needs an existing folder; opening needs one only with either of these flags.
    if (!os::IsDirectory(folder) && ((dialog_.m_flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) || !open))
      return refuse(path +
                    "\nDer Pfad ist nicht vorhanden. Überprüfen Sie den Pfad, und versuchen Sie es erneut.");
    if (open && (dialog_.m_flags & OFN_FILEMUSTEXIST) && !os::IsRegularFile(path))
      return refuse(
          path +
          "\nDie Datei wurde nicht gefunden. Überprüfen Sie den Dateinamen, und versuchen Sie es erneut.");
    if (!open && (dialog_.m_flags & OFN_OVERWRITEPROMPT) && os::FileExists(path) &&
        os::MessageBox(m_hWnd, path + " ist bereits vorhanden.\nMöchten Sie sie ersetzen?", caption,
                       os::MB_YESNO | os::MB_ICONEXCLAMATION) != os::IDYES)
      return;
    // A file picked in the list has been announced already; only a different path goes through
    // SelectFile.
    if (path != dialog_.path_) dialog_.SelectFile(path);
    if (dialog_.OnFileNameOK()) return;
    if (Item(chx1, BM_GETCHECK, 0, 0) == BST_CHECKED) dialog_.m_flags |= OFN_READONLY;
    EndDialog(IDOK);
  }

 private:
  LRESULT Item(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ui::SendMessage(ui::GetDlgItem(m_hWnd, id), message, wParam, lParam);
  }
  // A row of the list is an index into entries_, so the list must keep the order in which
  // ShowFolder adds them; its style has no LBS_SORT. The pointer is valid until the next
  // ShowFolder.
  const FileDialogEntry* Selected() const {
    const LRESULT index = Item(kList, LB_GETCURSEL, 0, 0);
    return index >= 0 && static_cast<std::size_t>(index) < entries_.size()
               ? &entries_[static_cast<std::size_t>(index)]
               : nullptr;
  }

  void ShowFolder(const std::string& wanted) {
    std::error_code error;
    // Resolves "..": "/home/u/.." becomes "/home". The result goes into a local first, because
    // wanted may be a reference to folder_ itself.
    std::string folder = std::filesystem::weakly_canonical(wanted, error).string();
    if (error || !os::IsDirectory(folder)) folder = wanted;
    folder_ = folder;
    entries_.clear();
    std::vector<FileDialogEntry> files;
    if (folder_ != "/") entries_.push_back({"..", true});
    // The error_code forms don't throw: a folder that can't be read shows just what was collected,
    // at least "..", unless it is the root.
    for (std::filesystem::directory_iterator
             it(folder_, std::filesystem::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      std::error_code kindError;
      // Folders are listed whatever the chosen type. An entry whose kind can't be found out is
      // treated as a file.
      if (it->is_directory(kindError))
        entries_.push_back({name, true});
      else if (FileDialogMatches(name, filters_[type_].second))
        files.push_back({name, false});
    }
    auto byName = [](const FileDialogEntry& a, const FileDialogEntry& b) {
      return os::AsciiLower(a.name) < os::AsciiLower(b.name);
    };
    // ".." stays first, so sorting starts behind it; the root has no such entry. Files follow
    // after all folders.
    std::sort(entries_.begin() + (folder_ != "/" ? 1 : 0), entries_.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    entries_.insert(entries_.end(), files.begin(), files.end());
    SetDlgItemText(kFolderText, folder_);
    Item(kList, LB_RESETCONTENT, 0, 0);
    for (const FileDialogEntry& entry : entries_) {
      const std::string text = entry.folder ? "[" + entry.name + "]" : entry.name;
      Item(kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }

  CFileDialog& dialog_;
  std::vector<std::pair<std::string, std::string>> filters_;
  // Index into filters_ of the chosen type, counting from 0, unlike m_filterIndex.
  std::size_t type_ = 0;
  std::vector<uint8_t> panel_;
  std::string folder_;
  std::vector<FileDialogEntry> entries_;
};

intptr_t CFileDialog::RunWindow() {
  std::vector<uint8_t> panel;
  if (panelTemplateId_ && (m_flags & OFN_ENABLETEMPLATE)) panel = TemplateBytes();
  ended_ = false;
  result_ = IDCANCEL;
  // Noted now, since the next steps move panel away.
  const bool hasPanel = !panel.empty();
  CFileDialogWindow window(*this);
  intptr_t result = window.Run(std::move(panel));
  // A panel that ended the dialog decides its result.
  if (ended_ && hasPanel) result = result_ == IDOK ? IDOK : IDCANCEL;
  if (IsWindow(m_hWnd)) DestroyWindow();
  // Cancelling or a failed start, where Run gives -1, both return IDCANCEL with an empty path.
  if (result != IDOK) path_.clear();
  return result == IDOK ? IDOK : IDCANCEL;
}

LRESULT CFileDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CCommonDialog::WindowProc(message, wParam, lParam);
  // Looked at after each message to the panel, because any handler may have ended the dialog.
  // IsEnded prevents a second EndDialog, and window_ is null when an answerer runs the dialog.
  if (ended_ && window_ && !window_->IsEnded()) window_->EndDialog(result_);
  return result;
}

}  // namespace ui
