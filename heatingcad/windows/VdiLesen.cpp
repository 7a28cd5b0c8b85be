// The VDI 3805 valve import dialog.
#include "VdiLesen.h"

#include "MarvekLib.h"
#include "MvkStrUtil.h"
#include "PvfFile.h"
#include "RegUtil.h"
#include "ReportUtil.h"
#include "VdiRecordStore.h"
#include "VdiValveConversion.h"
#include "VentilDaten.h"
#include "os/CodePage.h"
#include "os/Directory.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Process.h"
#include "os/ShellFolders.h"
#include "ui/FileDialog.h"

#include <cstdio>

namespace {

std::string VdiLesenText(const char* text) {
  return getLangText(text);
}

void VdiLesenMessage(const char* text) {
  mvkMessageBox(VdiLesenText(text), os::MB_ICONINFORMATION);
}

size_t VdiLastSeparator(const std::string& path) {
  return path.find_last_of("/\\");
}

std::string VdiLower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

CVdiLesen::CVdiLesen(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

CVdiLesen::~CVdiLesen() = default;

void CVdiLesen::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Control(dx, kProgress, progress_);
  ui::DDX_Control(dx, kDataSets, dataSets_);
  ui::DDX_Control(dx, kTargets, targets_);
}

// The combo box keeps a bare pointer to the folder text. Each text is therefore allocated on its
// own, so that its address holds when targetFolders_ grows. A null folder adds just the name.
void CVdiLesen::addTarget(const std::string& name, const std::string* folder) {
  const int index = targets_.AddString(name);
  if (index < 0 || !folder) return;
  targetFolders_.push_back(std::make_unique<std::string>(*folder));
  targets_.SetItemDataPtr(index, targetFolders_.back().get());
}

// Lets the user pick one file and fills both lists from its folder. On cancel nothing has been
// changed yet, so the earlier selection remains.
intptr_t CVdiLesen::chooseSourceFiles() {
  ui::CFileDialog dialog(ui::TRUE, "tga", sourcePath_, ui::OFN_HIDEREADONLY,
                         VdiLesenText("VDI 3805 Dateien (*.tga;*.vdi)|*.tga; *.vdi||"), this);
  dialog.m_title = VdiLesenText("VDI-3805-Dateien importieren");
  const intptr_t result = dialog.DoModal();
  if (result != ui::IDOK) return result;
  dataSets_.ResetContent();
  store_.reset();
  const std::string chosen = dialog.GetPathName();
  const size_t slash = VdiLastSeparator(chosen);
  const std::string fileName = chosen.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = fileName.rfind('.');
  sourceExtension_ = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
  sourceFolder_ = slash == std::string::npos ? std::string() : chosen.substr(0, slash);
  targetFolder_ = sourceFolder_;
  sourcePattern_ = sourceFolder_ + "/*." + sourceExtension_;
  std::string name = fileName;
  // An empty extension has to be excluded, because the search would then be for a single dot and
  // strip every dot from the name.
  for (size_t at; !sourceExtension_.empty() && (at = name.find("." + sourceExtension_)) != std::string::npos;)
    name.erase(at, sourceExtension_.size() + 1);
  store_ = std::make_unique<CVdiRecordStore>(sourcePattern_);
  if (store_->dataSetCount() > 0) {
    // The chosen file's data set is preselected; if no name matches, the first one is.
    int selected = 0;
    for (int i = 0; i < store_->dataSetCount(); ++i) {
      dataSets_.AddString(store_->getDataSetName(i));
      if (store_->getDataSetName(i) == name) selected = i;
    }
    dataSets_.SetCurSel(selected);
  }
  // The list is emptied before the folder texts are freed, so no entry is left pointing at a
  // deleted one.
  targets_.ResetContent();
  targetFolders_.clear();
  os::FileFinder files;
  os::FindData file;
  for (bool more = files.FindFirst(sourceFolder_ + "/*.pvf", file); more; more = files.FindNext(file))
    if (!file.IsDirectory()) addTarget(file.name, nullptr);
  if (targets_.GetCount() > 0) targets_.SetCurSel(0);
  OnSelchangeDataSet();
  return result;
}

ui::BOOL CVdiLesen::OnInitDialog() {
  CDllDialog::OnInitDialog();
  // The file choice comes first, and cancelling it closes the whole dialog.
  if (chooseSourceFiles() == ui::IDCANCEL) {
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  std::vector<std::string> makers;
  CRegUtil::getAllHerstellerDirs(makers, false);
  for (const std::string& maker : makers)
    for (const std::string& parent : pvfMmdParents(maker))
      for (const std::string& path : pvfFilesOf(parent))
        addTarget(path.substr(VdiLastSeparator(path) + 1), &parent);
  // The selection is cleared because updateTargetPath prefers a selected entry to the text in the
  // edit field, where the name proposed by OnSelchangeDataSet goes.
  targets_.SetCurSel(-1);
  OnSelchangeDataSet();
  return ui::TRUE;
}

void CVdiLesen::OnSelchangeDataSet() {
  const int index = dataSets_.GetCurSel();
  const std::string name = index >= 0 ? dataSets_.GetLBText(index) : std::string();
  if (!name.empty()) {
    sourcePath_ = sourceFolder_ + "/" + name + "." + sourceExtension_;
    const std::string proposed = name + ".pvf";
    // The proposal, such as "abc.pvf" for data set "abc", is written only if no target has that
    // name, ignoring case.
    bool listed = false;
    for (int i = 0; i < targets_.GetCount() && !listed; ++i)
      listed = os::EqualNoCaseUtf8(targets_.GetLBText(i), proposed);
    if (!listed) targets_.SetWindowText(proposed);
  }
  updateTargetPath();
}

// Derives the path that OnOK proposes in the save dialog. A selected entry brings its own folder;
// typed text is matched with a manufacturer folder of the same name. Both paths are cleared first,
// so they stay empty when no folder is found.
void CVdiLesen::updateTargetPath() {
  targetFolder_.clear();
  targetPath_.clear();
  const int selected = targets_.GetCurSel();
  const std::string text = selected >= 0 ? targets_.GetLBText(selected) : targets_.GetWindowText();
  if (text.empty()) return;
  if (selected >= 0) {
    const auto* folder = static_cast<const std::string*>(targets_.GetItemDataPtr(selected));
    if (folder) {
      targetFolder_ = *folder;
      // Removes "/." and "\." steps, so "x/./y" becomes "x/y".
      for (size_t at; (at = targetFolder_.find("/.")) != std::string::npos ||
                      (at = targetFolder_.find("\\.")) != std::string::npos;)
        targetFolder_.erase(at, 2);
    }
  } else {
    const size_t dot = text.rfind('.');
    // With no dot in the text, rfind gives npos and substr returns the whole text.
    const std::string wanted = text.substr(0, dot);
    std::vector<std::string> makers;
    CRegUtil::getAllHerstellerDirs(makers, true);
    std::string user;
    for (std::string folder : makers) {
      while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
      // Trailing separators were removed above, otherwise the last folder name would come out
      // empty. The comparison is case-sensitive.
      const std::string last = folder.substr(VdiLastSeparator(folder) + 1);
      if (last == "User") user = folder;
      if (last == wanted) {
        targetFolder_ = folder;
        break;
      }
    }
    // The "User" folder is used only if no folder matched: "Foo.pvf" goes to the folder "Foo" if
    // it exists, else to "User".
    if (targetFolder_.empty()) targetFolder_ = user;
  }
  if (targetFolder_.empty()) return;
  targetFolder_ += "/MMD/";
  // The ending is added only to text without any dot.
  targetPath_ = targetFolder_ + text + (text.find('.') == std::string::npos ? ".pvf" : "");
}

// Reads the source once before the import, adds findings to log and decides whether the log is to
// be opened. Only a wrong sheet number makes it return false; repeated names open the log but
// don't stop the import.
bool CVdiLesen::checkSourceFile(std::string& log, bool& openLog) {
  std::vector<std::string> lines;
  if (!mvkStrUtil::readStringlistFromFile(lines, sourcePath_.c_str(), kCodePage1252Read, 0)) return true;
  // The layout is decided on a lower-case copy: the path itself keeps its case.
  layout_ = VdiLower(sourcePath_).find(".tga") != std::string::npos ? CVdiRecordStore::kTwoDigit
                                                                    : CVdiRecordStore::kThreeDigit;
  const bool three = layout_ == CVdiRecordStore::kThreeDigit;
  bool sheetRight = true, unique = true, groupValid = true, logged = true;
  std::string article;
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    if (vdiBegins(line, "010;") || vdiBegins(line, " 10;")) {
      if (three && vdiLeadingInt(CVdiRecordStore::getField(line, 2)) != expectedSheet) {
        char text[160];
        // The translated text serves as the format, so each translation must keep exactly one %d.
        std::snprintf(text, sizeof text, VdiLesenText("\r\nDatensatz ist nicht VDI 3805, Blatt %d !").c_str(),
                      expectedSheet);
        log += text + article + "\r\n";
        sheetRight = false;
        break;
      }
      if (store_) store_->layout = layout_;
    } else if (vdiBegins(line, "100;")) {
      const int group = vdiLeadingInt(CVdiRecordStore::getField(line, three ? 3 : 2));
      // Holds for the 110 and 800 lines that follow, until the next 100 line; other groups are
      // skipped.
      groupValid = group == 2 || group == 4;
    } else if (groupValid && vdiBegins(line, "110;")) {
      article = CVdiRecordStore::getField(line, three ? 4 : 3);
      // Starts a new article, so that its heading is logged once, ahead of its first entry without
      // an article number.
      logged = false;
    } else if (groupValid && !three && vdiBegins(line, "800;") && line.size() > 41) {
      const std::string rest = line.substr(41);
      const size_t semicolon = rest.find(';');
      const std::string name = rest.substr(0, semicolon);
      // Two semicolons in a row mean an empty field after the name: "DN15;;" is reported,
      // "DN15;123;" is not.
      if (semicolon != std::string::npos && semicolon + 1 < rest.size() && rest[semicolon + 1] == ';') {
        if (!logged) log += VdiLesenText("\r\nArtikel : ") + article + "\r\n";
        log += name + VdiLesenText(" ist ohne Artikelnummer\r\n");
        logged = true;
      } else {
        for (const std::string& earlier : names) unique = unique && earlier != name;
        names.push_back(name);
      }
    }
  }
  openLog = !unique || !sheetRight;
  return sheetRight;
}

void CVdiLesen::OnOK() {
  UpdateData(ui::TRUE);
  if (sourcePath_.empty()) {
    VdiLesenMessage("Quelldatei nicht angegeben !");
    return;
  }
  ui::CFileDialog save(ui::FALSE, "pvf", targetPath_, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                       VdiLesenText("Marvek Ventildaten (*.pvf)|*.pvf||"), this);
  save.m_title = VdiLesenText("PVF-Datei erstellen");
  if (save.DoModal() != ui::IDOK || save.GetPathName().empty()) {
    VdiLesenMessage("Zieldatei nicht angegeben !");
    return;
  }
  targetPath_ = save.GetPathName();
  // A new store is needed before checkSourceFile, which sets the layout in it.
  store_ = std::make_unique<CVdiRecordStore>(sourcePattern_);
  store_->sheet = expectedSheet;
  const std::string logPath = os::GetTempPath() + "log.txt";
  std::string log = VdiLesenText("VDI 3805 Einlesen\r\nProtokoll\r\n") + sourcePath_ + "\r\n";
  // The log is written once ahead of the check, so an unwritable folder is noticed before any work
  // is done; the findings replace it afterwards.
  if (!os::WriteFileAtomic(logPath, log)) {
    VdiLesenMessage("Fehler beim Anlegen der Log-Datei");
    return;
  }
  bool openLog = false;
  const bool sheetRight = checkSourceFile(log, openLog);
  os::WriteFileAtomic(logPath, log);
  if (openLog) os::OpenInSystemViewer(logPath);
  if (!sheetRight) return;
  const bool written = convertVdiToValveFile(*store_, layout_, sourcePath_, targetPath_,
                                             getValveCatalogueMode(), [this](int position, int range) {
                                               progress_.SetRange32(0, range);
                                               progress_.SetPos(position);
                                               // Paints the progress at once, since no messages are
                                               // handled while the conversion runs.
                                               UpdateWindow();
                                             });
  store_.reset();
  if (!written) {
    // Reported: the callers reload their valve data only after a file was written.
    VdiLesenMessage("Die Zieldatei konnte nicht geschrieben werden.");
    return;
  }
  EndDialog(ui::IDOK);
}

ui::LRESULT CVdiLesen::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (code == ui::BN_CLICKED && id == kBrowse) {
      chooseSourceFiles();
      return 0;
    }
    if (code == ui::CBN_SELCHANGE && id == kDataSets) {
      OnSelchangeDataSet();
      return 0;
    }
    // Typed text raises no selection change, so the path is also renewed when the field loses the
    // focus.
    if ((code == ui::CBN_SELCHANGE || code == ui::CBN_KILLFOCUS) && id == kTargets) {
      updateTargetPath();
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

intptr_t runVdiImport(ui::CWnd* parent) {
  CVdiLesen dialog(parent);
  // Has to be set before DoModal, because OnOK hands it to the store and the check.
  dialog.expectedSheet = 2;
  return dialog.DoModal();
}
