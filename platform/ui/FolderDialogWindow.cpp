/*
 * Runs a modal folder browser with a list of subfolders and an editable path field, and returns
 * the folder the user settles on. Run builds the dialog template in memory and enters the modal
 * loop; OnInitDialog fills the controls through Show, and a double-click or Return in the list
 * goes through Open, which calls Show again. Show rewrites folder_, names_ and the list box
 * together, so a list index is also an index into names_. OnOK fills answer_, which Run hands out
 * when the loop ended with IDOK.
 */
#include "os/AsciiCase.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/DialogBuilder.h"
#include "ui/FolderDialog.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace ui {

namespace {

class FolderDialogWindow : public CDialog {
 public:
  enum : UINT { kTitle = 0x441, kList = 0x460, kField = 0x480 };
  explicit FolderDialogWindow(const BrowseRequest& request)
      : CDialog(0, CWnd::FromHandlePermanent(request.owner)), request_(request) {}

  BrowseAnswer Run() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 220;
    t.cy = 200;
    t.title = "Ordner suchen";
    const DWORD child = WS_CHILD | WS_VISIBLE;
    t.items = {
        {child | SS_LEFT | SS_NOPREFIX, 0, 7, 7, 206, 20, kTitle, "Static", request_.title},
        {child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 7, 30, 206, 112, kList, "ListBox", ""},
        {child | SS_LEFT, 0, 7, 150, 40, 10, -1, "Static", "&Ordner:"},
        {child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 48, 148, 165, 14, kField, "Edit", ""},
        {child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 103, 176, 52, 16, IDOK, "Button", "OK"},
        {child | WS_TABSTOP, 0, 161, 176, 52, 16, IDCANCEL, "Button", "Abbrechen"},
    };
    // A dialog that cannot be created and one that is cancelled look the same to the caller: both
    // give a default BrowseAnswer.
    if (!InitModalIndirect(BuildDialogTemplate(t), m_pParentWnd)) return {};
    if (DoModal() != IDOK) return {};
    return answer_;
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    std::string folder = request_.initialFolder;
    // A start folder that is empty or no longer a directory is replaced by the working directory,
    // or by the root when getcwd fails, for instance on a path longer than the buffer.
    if (folder.empty() || !os::IsDirectory(folder)) {
      char current[4096];
      folder = ::getcwd(current, sizeof current) ? current : "/";
    }
    // Show comes before the callbacks because BFFM_SELCHANGED passes folder_, which is empty until
    // then.
    Show(folder);
    if (request_.callback) request_.callback(BFFM_INITIALIZED, "");
    if (request_.callback) request_.callback(BFFM_SELCHANGED, folder_);
    if (CWnd* list = GetDlgItem(kList)) GotoDlgCtrl(list);
    // By dialog convention FALSE says that the focus has been placed already, here on the list.
    return FALSE;
  }

  BOOL OnCmdMsg(UINT id, int code) override {
    if (id == kList && code == LBN_DBLCLK) {
      Open();
      return TRUE;
    }
    return CDialog::OnCmdMsg(id, code);
  }

  void OnOK() override {
    // Return in the list opens the selected folder; OK takes the folder shown or the one typed.
    if (ui::GetFocus() == ui::GetDlgItem(m_hWnd, kList) && Selected() >= 0) {
      Open();
      return;
    }
    std::string typed = os::WithSlashes(GetDlgItemText(kField));
    // With /home/a shown, an empty field gives /home/a, "b" gives /home/a/b and "/b" is taken as
    // it stands.
    std::string chosen = typed.empty() ? folder_ : typed[0] == '/' ? typed : folder_ + "/" + typed;
    if (!os::IsDirectory(chosen)) {
      if (request_.flags & BIF_VALIDATE) {
        // The program decides: nonzero keeps the browser open, zero ends it without a folder.
        if (!request_.callback || request_.callback(BFFM_VALIDATEFAILED, typed) == 0) EndDialog(IDCANCEL);
        return;
      }
      os::MessageBox(m_hWnd, "Der Ordner \"" + chosen + "\" ist nicht vorhanden.", GetWindowText(),
                     os::MB_OK | os::MB_ICONEXCLAMATION);
      return;
    }
    std::error_code error;
    // Dots and symbolic links are resolved for the answer; if that fails, the path goes out as it
    // was put together.
    const std::string canonical = std::filesystem::weakly_canonical(chosen, error).string();
    answer_ = {BrowseAnswer::kFolder, error ? chosen : canonical};
    EndDialog(IDOK);
  }

 private:
  LRESULT Selected() const { return ui::SendMessage(ui::GetDlgItem(m_hWnd, kList), LB_GETCURSEL, 0, 0); }

  void Open() {
    const LRESULT index = Selected();
    if (index < 0 || static_cast<std::size_t>(index) >= names_.size()) return;
    const std::string& name = names_[static_cast<std::size_t>(index)];
    // From /home/a, ".." leads to /home and "b" to /home/a/b; at the root no second slash is
    // added. The argument is a finished temporary before Show clears names_, which name still
    // refers into.
    Show(name == ".." ? std::filesystem::path(folder_).parent_path().string()
                      : (folder_ == "/" ? "/" : folder_ + "/") + name);
    if (request_.callback) request_.callback(BFFM_SELCHANGED, folder_);
  }

  void Show(const std::string& wanted) {
    std::error_code error;
    const std::string canonical = std::filesystem::weakly_canonical(wanted, error).string();
    folder_ = error || canonical.empty() ? wanted : canonical;
    names_.clear();
    // The iterator sets error anew, so a failed canonical path does not stop the listing. A folder
    // that cannot be read ends the loop at once and leaves no subfolders.
    for (std::filesystem::directory_iterator
             it(folder_, std::filesystem::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
      // A separate error code for the type query: an entry whose type cannot be read is skipped
      // without ending the loop.
      std::error_code kind;
      const std::string name = it->path().filename().string();
      if (!name.empty() && name[0] != '.' && it->is_directory(kind)) names_.push_back(name);
    }
    std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
      return os::AsciiLower(a) < os::AsciiLower(b);
    });
    // Inserted after the sort so that the way up stays at the top.
    if (folder_ != "/") names_.insert(names_.begin(), "..");
    HWND list = ui::GetDlgItem(m_hWnd, kList);
    ui::SendMessage(list, LB_RESETCONTENT, 0, 0);
    // The brackets are for display only; names_ keeps the plain names. The list style has no
    // sorting flag, so both keep the same order.
    for (const std::string& name : names_)
      ui::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("[" + name + "]").c_str()));
    SetDlgItemText(kField, folder_);
  }

  // Held by reference: the request has to outlive the window, which the modal run in
  // ShowFolderDialog ensures.
  const BrowseRequest& request_;
  std::string folder_;
  std::vector<std::string> names_;
  BrowseAnswer answer_;
};

}  // namespace

BrowseAnswer ShowFolderDialog(const BrowseRequest& request) {
  FolderDialogWindow window(request);
  return window.Run();
}

}  // namespace ui
