/*
 * Runs the commands for help, manuals, norms, the product browser, the companion program and
 * remote support. OnCommand picks the handler by id, while OnUpdate tells beforehand whether some
 * of these can work and gives the reason if not. Folders, language, cursor and browser page come
 * through the callbacks in context_, which are tested before use because they may be unset.
 * OnNavigate is a separate path that keeps the help page in the output pane in step with a topic
 * name.
 */
#include "FrameCommands.h"

#include "App.h"
#include "Desktop.h"
#include "DocumentBrowserDlg.h"
#include "HelpMap.h"
#include "Shell.h"
#include "groundwork/Application.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/DocumentBrowser.h"
#include "groundwork/ProjectData.h"
#include "htmlhelp/HtmlHelp.h"
#include "os/FileSystem.h"
#include "os/Process.h"
#include "ui/HtmlView.h"

namespace dirur {

namespace {
constexpr const char* kManufacturerKey = "Marvek";
}

bool CHelpCommands::OnCommand(UINT id) {
  switch (id) {
    case kCmdHelpFinder:
    case kCmdDefaultHelp:
      OnHelpContents();
      return true;
    case kCmdHelp:
    case kCmdDialogHelp:
      OnContextHelp();
      return true;
    case kCmdContextHelp:
      // Only the mode is set here; OnContextHelp clears it when help is really asked for.
      contextHelpMode_ = true;
      return true;
    case kCmdNorms:
      OnNorms();
      return true;
    case kCmdManuals:
      OnManuals();
      return true;
    case kCmdProductBrowser:
      OnProductBrowser();
      return true;
    case kCmdCompanion:
      OnCompanionProgram();
      return true;
    case kCmdRemoteSupport:
      OnRemoteSupport();
      return true;
    default:
      // False lets the caller offer the id to its next command handler.
      return false;
  }
}

std::string CHelpCommands::HelpFolder() const {
  return context_.helpFolder ? context_.helpFolder() : std::string();
}

// The return value tells whether the id has a rule here, not whether it is enabled. kCmdNorms, for
// one, has none and returns false with enabled still true.
bool CHelpCommands::OnUpdate(UINT id, bool& enabled, std::string& reason) const {
  enabled = true;
  reason.clear();
  auto disable = [&](const char* why) {
    enabled = false;
    reason = Tr(why);
  };
  switch (id) {
    case kCmdProductBrowser: {
      const std::string program = gw::GetProductBrowserPath();
      if (program.empty() || !os::IsRegularFile(program))
        disable("Der Produktbrowser ist nicht installiert.");
      return true;
    }
    case kCmdCompanion: {
      // A missing program is reported before an unsaved project, so only one reason shows at a
      // time.
      const std::string program = gw::GetProjectProgram();
      if (program.empty() || !os::IsRegularFile(program))
        disable("Für Projekte ist kein Programm eingerichtet.");
      else if (!context_.documentPath || context_.documentPath().empty())
        disable("Das Projekt ist noch nicht gespeichert.");
      return true;
    }
    case kCmdRemoteSupport:
      if (RemoteSupportProgram().empty()) disable("Es ist kein Fernwartungsprogramm installiert.");
      return true;
    case kCmdManuals: {
      gw::CDocumentBrowser manuals;
      manuals.Show({}, ManualsFolder());
      if (manuals.Files().empty()) disable("Es sind keine Handbücher installiert.");
      return true;
    }
    default:
      return false;
  }
}

std::string CHelpCommands::ManualsFolder() const {
  const std::string language = context_.uiLanguage ? context_.uiLanguage() : gw::GetUiLanguage();
  return gw::LocalizePath(gw::GetUserStandardsBase() + "Doc/", language);
}

// The program lies in the support folder: no absolute name, no way up out of it. Empty when the
// installation names none or it is not there.
std::string CHelpCommands::RemoteSupportProgram() const {
  // The name comes from the edition's data, so it is normalised and checked before it is joined to
  // the support folder.
  std::string name = GetEditionRemoteSupport();
  for (char& c : name)
    if (c == '\\') c = '/';
  // The added slashes let one search find ".." at the start, middle or end: "../x.exe" becomes
  // "/../x.exe/" and is refused, while "a..b/x.exe" passes.
  if (name.empty() || name.front() == '/' || ("/" + name + "/").find("/../") != std::string::npos) return {};
  const std::string language = context_.uiLanguage ? context_.uiLanguage() : gw::GetUiLanguage();
  const std::string program = gw::LocalizePath(gw::GetSupportFolder() + name, language);
  return os::IsRegularFile(program) ? program : std::string();
}

void CHelpCommands::ShowHelp(const std::string& address) {
  htmlhelp::HtmlHelp(nullptr, address, htmlhelp::HH_DISPLAY_TOPIC, 0);
}

void CHelpCommands::OnHelpContents() {
  const std::string language = context_.uiLanguage ? context_.uiLanguage() : gw::GetUiLanguage();
  // Only the file is localised; the page inside it is appended afterwards.
  ShowHelp(gw::LocalizePath(HelpFolder() + "1_Basics.chm", language) + "::html\\start.htm");
}

void CHelpCommands::OnContextHelp() {
  contextHelpMode_ = false;
  std::string topic;
  if (context_.cursor) topic = getHelpTopicAt(context_.cursor(), false);
  if (topic.empty()) {
    // The wait and the default topic come in only when nothing under the cursor has a topic.
    if (context_.wait) context_.wait(300);
    topic = defaultHelpTopic();
  }
  ShowHelpTopic(HelpFolder(), topic);
}

void ShowHelpTopic(const std::string& helpFolder, const std::string& topic) {
  // An empty topic leads to a fixed page in the help store instead of an empty address.
  const std::string address = !topic.empty() ? helpFolder + topic
                                             : std::string(htmlhelp::kStorePrefix) + helpFolder +
                                                   "MarvekZY.chm::html\\HilfeNichtVorhanden.htm";
  htmlhelp::HtmlHelp(nullptr, address, htmlhelp::HH_DISPLAY_TOPIC, 0);
}

void CHelpCommands::OnNorms() {
  ShowDocumentBrowser(Tr("Normen und Informationsblätter"), HelpFolder() + "Norm/",
                      GetDesktopShell().mainWindow);
}

void CHelpCommands::OnManuals() {
  ShowDocumentBrowser(Tr("Handbücher"), ManualsFolder(), GetDesktopShell().mainWindow);
}

void CHelpCommands::OnProductBrowser() {
  const std::string program = gw::GetProductBrowserPath();
  // The test from OnUpdate is repeated because OnCommand runs without asking OnUpdate.
  if (program.empty() || !os::IsRegularFile(program)) return;
  os::StartProgram({program, {"/Manufacturer", kManufacturerKey}, {}});
}

void CHelpCommands::OnCompanionProgram() {
  const std::string program = gw::GetProjectProgram();
  const std::string document = context_.documentPath ? context_.documentPath() : std::string();
  // The document path is the program's only argument, so an unsaved project starts nothing.
  if (program.empty() || document.empty() || !os::IsRegularFile(program)) return;
  os::StartProgram({program, {document}, {}});
}

void CHelpCommands::OnRemoteSupport() {
  const std::string program = RemoteSupportProgram();
  if (!program.empty()) os::StartProgram({program, {}, {}});
}

std::string CHelpCommands::BrowserAddress(const std::string& name) const {
  std::string folder = HelpFolder();
  const size_t slash = folder.find_last_of("/\\");
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  // ".chm" counts after the first character only; the help folder is absolute, so "file://" and its
  // path make the file address.
  const bool inStore = name.find(".chm", 1) != std::string::npos;
  const std::string prefix = inStore ? std::string(htmlhelp::kStorePrefix) : std::string("file://");
  return prefix + folder + name;
}

LRESULT CHelpCommands::OnNavigate(const char* name) {
  ui::CHtmlView* page = context_.browserPage ? context_.browserPage() : nullptr;
  // A hidden page returns before lastName_ is set, so the same name still loads once the page is
  // visible.
  if (!name || !page || !page->m_hWnd || !page->IsWindowVisible()) return 1;
  // The same topic again is not reloaded, which leaves the reader's place in the page alone.
  if (name == lastName_) return 1;
  lastName_ = name;
  page->Navigate2(htmlhelp::ResolveHelpAddress(BrowserAddress(name)));
  return 1;
}

}  // namespace dirur
