// Recovery copies across runs: the copy an earlier run left is offered for the user's project, taken
// into it on the user's word, and removed with the project's other copies once the project is saved
// or closed normally.
#include "App.h"
#include "ProjectDoc.h"
#include "Shell.h"
#include "WorkBenchBar.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/Modules.h"
#include "groundwork/ProjectFile.h"
#include "groundwork/Projekt.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace dirur {

namespace {

constexpr unsigned kRecoveryTabKey = 8192;

// The recovery tab shows the recovery root as it is now.
void ShowRecoveryRoot(bool activate) {
  if (!HasMainWindow()) return;
  CWorkBenchBar& bench = GetWorkBench();
  bench.RefreshAllTrees();
  if (gw::CountRecoveryElements() == 0) {
    while (bench.IsTabVisible(kRecoveryTabKey) && bench.ChangeTabVisibility(kRecoveryTabKey, false) > 0) {
    }
  } else if (activate) {
    // One request to show it at most: the tab command's single request hides it again.
    if (!bench.IsTabVisible(kRecoveryTabKey)) bench.ChangeTabVisibility(kRecoveryTabKey, true);
    bench.ActivateTab(bench.FindTab(kRecoveryTabKey));
    // Beside the recovery tab the start page, as when the tab is chosen (the refreshed tree's
    // selection shows no view of its own).
    if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass("CMainView");
  }
}

std::string FileTimeText(const std::string& path) {
  struct stat st {};
  if (::stat(os::ResolvePath(path).c_str(), &st) != 0) return {};
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  char text[64];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
  return text;
}

std::string Format(const std::string& pattern, const std::string& a, const std::string& b = {}) {
  std::vector<char> text(pattern.size() + a.size() + b.size() + 16);
  std::snprintf(text.data(), text.size(), pattern.c_str(), a.c_str(), b.c_str());
  return text.data();
}

}  // namespace

bool CMarvekZYDoc::AdoptRecoveryCopy(const std::string& copy, const std::string& projectPath) {
  gw::CElement* element = RecoveryElement();
  if (!element) {
    element = gw::CreateRecoveryElement(projectPath.empty() ? copy : projectPath);
    if (!element) return false;
    m_recoveryElementId = element->id;
  }
  return gw::AddRecoveryEntry(*element, copy);
}

bool CMarvekZYDoc::RestoreRecoveryCopy(const std::string& copy, const std::string& projectPath) {
  std::string text;
  if (!os::IsRegularFile(copy) || !os::ReadFile(copy, text) || text.find('\0') != std::string::npos)
    return false;
  // The copies listed so far stay listed: the loaded project brings the list of its own time.
  std::vector<std::string> copies;
  if (const gw::CElement* element = RecoveryElement())
    for (const auto& entry : element->children) copies.push_back(entry->remark);
  // The modules' schemes belong to the project being replaced: reset before the copy's are read. A
  // damaged copy leaves the project as it was, the modules' part read back from it.
  std::string current;
  gw::GetProjekt().StoreToText(current);
  const auto modules = std::vector<gw::CZyExtensionModule*>(gw::GetProjekt().Modules());
  for (gw::CZyExtensionModule* module : modules) module->ResetDocumentData();
  gw::BeginProjectUpdate();
  const bool loaded = gw::GetProjekt().LoadFromText(text);
  if (!loaded) gw::GetProjekt().LoadFromText(current);
  gw::EndProjectUpdate();
  for (gw::CZyExtensionModule* module : modules) module->OnProjectLoaded();
  if (!loaded) return false;
  // The copy brings this project's list as the crashed run had it: its copies join ours, in one list.
  const std::string name = projectPath.empty() ? copy : projectPath;
  auto& loadedList = gw::GetProjekt().Root(gw::CProjekt::kRecovery).children;
  for (const auto& element : loadedList)
    if (element->kind == gw::kRecoveryElementType && element->name == name)
      for (const auto& entry : element->children)
        if (os::IsRegularFile(entry->remark) &&
            std::find(copies.begin(), copies.end(), entry->remark) == copies.end())
          copies.insert(copies.end() - (copies.empty() ? 0 : 1), entry->remark);
  std::erase_if(loadedList,
                [&](const auto& e) { return e->kind == gw::kRecoveryElementType && e->name == name; });
  m_recoveryElementId = 0;
  for (const std::string& listed : copies) AdoptRecoveryCopy(listed, projectPath);
  if (!projectPath.empty() && os::ResolvePath(projectPath) != path) SetPathName(projectPath, true);
  // Changed: the close question asks, and saving writes the project file.
  SetModifiedFlag(true);
  if (HasMainWindow()) GetWorkBench().RefreshAllTrees();
  gw::RefreshProjectViews();
  return true;
}

void CMarvekZYDoc::RemoveRecoveryCopies() {
  gw::CElement* element = RecoveryElement();
  m_recoveryElementId = 0;
  if (!element) return;
  for (const auto& entry : element->children)
    if (gw::IsRecoveryCopyPath(entry->remark)) ::unlink(os::ResolvePath(entry->remark).c_str());
  auto& list = gw::GetProjekt().Root(gw::CProjekt::kRecovery).children;
  std::erase_if(list, [&](const auto& e) { return e.get() == element; });
  ShowRecoveryRoot(false);
}

void CMarvekZYApp::OfferRecoveryCopy() {
  const std::string copy = std::exchange(recoveryFile, {});
  const std::string project = std::exchange(recoveryProject, {});
  if (copy.empty() || !document_) return;
  const std::string named = project.empty() ? Tr("Unbenannt") : project;
  if (!os::IsRegularFile(copy)) {
    os::AfxMessageBox(
        Format(Tr("Die Wiederherstellungskopie\n%s\nist nicht vorhanden. Das Projekt %s bleibt, wie "
                  "es gespeichert wurde."),
               copy, named),
        os::MB_OK | os::MB_ICONEXCLAMATION);
    return;
  }
  // Listed on the recovery tab, which shows, and offered.
  document_->AdoptRecoveryCopy(copy, project);
  ShowRecoveryRoot(true);
  const std::string question = Format(
      Tr("Dirur wurde nicht ordnungsgemäß beendet. Vom Projekt\n%s\ngibt es eine Wiederherstellungskopie vom "
         "%s.\n\nSoll sie geladen werden? Das Projekt wird erst beim Speichern überschrieben."),
      named, FileTimeText(copy));
  if (os::AfxMessageBox(question, os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES) return;
  if (!document_->RestoreRecoveryCopy(copy, project))
    os::AfxMessageBox(
        Format(Tr("Die Wiederherstellungskopie\n%s\nist beschädigt. Das Projekt %s bleibt, wie es "
                  "gespeichert wurde."),
               copy, named),
        os::MB_OK | os::MB_ICONEXCLAMATION);
  ShowRecoveryRoot(true);
}

}  // namespace dirur
