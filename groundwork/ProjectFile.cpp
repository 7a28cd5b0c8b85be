/*
 * Holds the state of the open project in one process-wide record: path, name, update nesting, file
 * status and the table of view parameters. Much of the rest deals with recovery copies: an element
 * under the recovery root stands for a project, StoreRecoveryCopyOf writes the project's text to a
 * file, and an entry below that element records the file's path. The process id in the file name
 * later lets RemoveLeftoverRecoveryCopies tell which copies have outlived their process. Ids for
 * new elements come from a scan of the project tree, and nodes travel over the clipboard under a
 * format named after their type.
 */
#include "groundwork/ProjectFile.h"

#include "groundwork/Groundwork.h"
#include "groundwork/Projekt.h"
#include "os/Clipboard.h"
#include "os/Clock.h"
#include "os/FileSystem.h"
#include "os/ShellFolders.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace gw {

namespace {

struct FileState {
  int nesting = 0;
  std::string path;
  std::string name;
  bool hasStatus = false;
  os::FileStatus status;
  int opened = 0;
  std::vector<CViewParam> viewParams;
};

FileState& State() {
  static FileState state;
  return state;
}

// Visits the parent before its children. The callback must not add or remove children of an
// element being walked, as that would invalidate the loop's iterators.
void ForEachElement(CElement& element, const std::function<void(CElement&)>& f) {
  f(element);
  for (auto& child : element.children) ForEachElement(*child, f);
}

}  // namespace

void BeginProjectUpdate() {
  ++State().nesting;
}

void EndProjectUpdate() {
  // An end without a begin is ignored, so the count cannot drop below zero and upset the next
  // pair.
  if (State().nesting > 0) --State().nesting;
}

int GetUpdateNesting() {
  return State().nesting;
}

void ClearCheckLog() {
  GetCentralObject().OutputCommand(0);
}

void SetProjectPath(const std::string& path) {
  State().path = path;
}

std::string GetProjectPath() {
  return State().path;
}

std::string GetProjectFolder() {
  const std::string& path = State().path;
  std::size_t slash = path.find_last_of("/\\");
  // The result ends in "/" whichever separator was found: "/a.pro" gives "/", and a bare "a.pro"
  // gives an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash) + "/";
}

void SetProjectName(const std::string& name) {
  State().name = name;
}

std::string GetProjectName() {
  return State().name;
}

bool StoreProjectFileStatus(const std::string& path) {
  os::FileStatus status;
  State().hasStatus = !path.empty() && os::GetFileStatus(os::ResolvePath(path), status);
  // A failed query replaces the earlier status with a default one, so no stale status from another
  // file remains.
  State().status = State().hasStatus ? status : os::FileStatus{};
  return State().hasStatus;
}

bool GetStoredProjectFileStatus(os::FileStatus& status) {
  status = State().status;
  return State().hasStatus;
}

void ProjectOpened(int how) {
  State().opened = how;
}

int GetProjectOpenedState() {
  return State().opened;
}

bool LoadProjectTemplate(std::FILE* file) {
  CProjekt& projekt = GetProjekt();
  if (!projekt.Load(file)) return false;
  // A template brings no recovery copies of its own.
  projekt.Root(CProjekt::kRecovery).children.clear();
  return true;
}

bool ImportProjectList(const std::string&) {
  return false;
}

bool ImportProjectFolder(const std::string&) {
  return false;
}

std::vector<CViewParam>& ViewParamTable() {
  return State().viewParams;
}

void AddViewParam(const CViewParam& param) {
  State().viewParams.push_back(param);
}

void ClearViewParams() {
  State().viewParams.clear();
}

// The first match in table order wins. The pointer leads into the vector, so adding or clearing
// parameters may leave it dangling.
CViewParam* getFirstproEleViewParam(int elementType, int viewKind) {
  for (CViewParam& p : State().viewParams)
    if (p.elementType == elementType && p.viewKind == viewKind) return &p;
  return nullptr;
}

// Looks at entries whether or not they are allowed, unlike ModuleViewClasses, which skips those
// that are not.
bool ModuleHandlesType(uint32_t moduleId, int elementType) {
  const auto& params = State().viewParams;
  return std::any_of(params.begin(), params.end(), [&](const CViewParam& p) {
    return p.moduleId == moduleId && p.elementType == elementType;
  });
}

std::vector<std::string> ModuleViewClasses(uint32_t moduleId, int elementType) {
  std::vector<std::string> classes;
  for (const CViewParam& p : State().viewParams)
    if (p.moduleId == moduleId && p.elementType == elementType && p.allowed &&
        std::find(classes.begin(), classes.end(), p.viewClass) == classes.end())
      classes.push_back(p.viewClass);
  return classes;
}

void ClearViewParamMarks() {
  for (CViewParam& p : State().viewParams) p.mark = false;
}

std::string GetRecoveryFolder() {
  // The local data folder comes without a closing separator.
  std::string folder = os::GetLocalAppDataFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += "Marvek/Wiederherstellung/";
  os::CreateDirectories(folder);
  return folder;
}

int MaxElementId() {
  // Starting at 0 means that a project without positive ids gives 0.
  int max = 0;
  CProjekt& projekt = GetProjekt();
  for (int kind = 0; kind < CProjekt::kRootKinds; ++kind)
    ForEachElement(projekt.Root(static_cast<CProjekt::RootKind>(kind)),
                   [&](CElement& e) { max = std::max(max, e.id); });
  return max;
}

CFreeIds::CFreeIds(std::vector<int> used) : used_(std::move(used)) {
  // Reads used_ and not the parameter, which has already been moved from.
  for (int id : used_) max_ = std::max(max_, id);
  highest_ = max_;
}

// Counts up from the highest used id while it can, which needs no sorting. Once INT32_MAX is
// reached it looks for gaps: with used ids 1, 2 and INT32_MAX and next_ at 1, it passes 1 and 2
// and returns 3. 0 means that no id is left.
int CFreeIds::Take() {
  if (max_ < INT32_MAX) return ++max_;
  if (!sorted_) {
    std::sort(used_.begin(), used_.end());
    sorted_ = true;
  }
  // Stops at highest_, the largest id used at the start, because the ids above it were handed out
  // by counting up. next_ and at_ keep their places between calls, so a gap is not given twice.
  for (; next_ <= highest_; ++next_) {
    while (at_ < used_.size() && used_[at_] < next_) ++at_;
    if (at_ == used_.size() || used_[at_] != next_) return static_cast<int>(next_++);
  }
  return 0;
}

// Takes a snapshot of the tree. Ids taken from it are unknown to a second CFreeIds until their
// elements are in the tree, so take several from one object or insert each element before asking
// again.
CFreeIds ProjectFreeIds() {
  std::vector<int> used;
  CProjekt& projekt = GetProjekt();
  for (int kind = 0; kind < CProjekt::kRootKinds; ++kind)
    ForEachElement(projekt.Root(static_cast<CProjekt::RootKind>(kind)), [&](CElement& e) {
      if (e.id > 0) used.push_back(e.id);
    });
  return CFreeIds(std::move(used));
}

CElement* CreateRecoveryElement(const std::string& projectPath) {
  const int id = ProjectFreeIds().Take();
  if (id == 0) return nullptr;
  CElement& root = GetProjekt().Root(CProjekt::kRecovery);
  auto element = std::make_unique<CElement>(id, kRecoveryElementType, projectPath);
  element->parent = &root;
  root.children.push_back(std::move(element));
  // The recovery root owns the element; the caller gets a plain pointer that holds while the
  // element stays in the tree.
  return root.children.back().get();
}

void NumberRecoveryEntries(CElement& element) {
  int number = 0;
  for (auto& entry : element.children) entry->name = std::to_string(++number);
}

bool WriteProjectCopy(const std::string& path, const std::string& text, const std::string& projectPath) {
  // The copy is as private as the project it was made of.
  os::AtomicFileWriter file(path);
  os::FileStatus project;
  // The mask drops the execute bits: a project with mode 0750 gives a copy with 0640. Without a
  // readable project file the writer's own mode stands.
  if (!projectPath.empty() && os::GetFileStatus(os::ResolvePath(projectPath), project))
    file.SetMode(project.mode & 0666);
  return file.Write(text) && file.Commit();
}

bool StoreRecoveryCopyOf(CElement& element) {
  // The copy holds the project as it is, without the recovery copies themselves.
  std::string text;
  // The text is made before any file is touched, so a failure here leaves nothing to clean up.
  if (!GetProjekt().StoreToText(text)) return false;
  std::string stem = element.name;
  std::size_t slash = stem.find_last_of("/\\");
  if (slash != std::string::npos) stem = stem.substr(slash + 1);
  if (std::size_t dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
  // A name such as ".pro" leaves no stem once its extension is cut.
  if (stem.empty()) stem = "Projekt";
  const std::string folder = GetRecoveryFolder();
  const uint64_t stamp = os::GetTickCount64();
  // The writing process's id closes the name: a later start tells the copies of a run that ended.
  const std::string owner = "~" + std::to_string(::getpid()) + ".pro";
  std::string path;
  // Looks for an unused name: "Haus.pro" at tick 5000 in process 321 gives "Haus-5000~321.pro",
  // then "Haus-5000-1~321.pro". It gives up once the name with n = 1001 is taken as well.
  for (int n = 0;; ++n) {
    path = folder + stem + "-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "") + owner;
    if (!os::FileExists(path)) break;
    if (n > 1000) return false;
  }
  if (!WriteProjectCopy(path, text, element.name)) return false;
  // Without an entry nothing in the project would refer to the file, so it is deleted again when
  // no id is free.
  if (AddRecoveryEntry(element, path)) return true;
  ::unlink(path.c_str());
  return false;
}

int RemoveLeftoverRecoveryCopies(const std::string& keep) {
  const std::string folder = GetRecoveryFolder();
  const std::string kept = keep.empty() ? std::string() : os::ResolvePath(keep);
  int removed = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const std::size_t tilde = name.rfind('~');
    if (tilde == std::string::npos || name.size() < 5 || name.compare(name.size() - 4, 4, ".pro") != 0)
      continue;
    // For "Haus-5000~321.pro" this is "321". The name ends in ".pro", which has no tilde, so the
    // last tilde lies before the extension and the length cannot go below zero.
    const std::string digits = name.substr(tilde + 1, name.size() - 4 - tilde - 1);
    // Nine digits at most keep the number within a 32-bit pid_t and stop stol from throwing on a
    // longer one.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const pid_t owner = static_cast<pid_t>(std::stol(digits));
    // A process that still runs (or one of another user, which the signal may not reach) keeps its own.
    if (owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + name;
    // Links, folders and the copy named by the caller stay, even when their owner has ended.
    if (os::ResolvePath(path) == kept || entry.is_symlink(error) || !entry.is_regular_file(error)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

bool AddRecoveryEntry(CElement& element, const std::string& copyPath) {
  const int id = ProjectFreeIds().Take();
  if (id == 0) return false;
  auto entry = std::make_unique<CElement>(id, kRecoveryEntryType, "");
  // The path goes into the remark because the name is overwritten by the numbering, which runs
  // from 1 after each addition.
  entry->remark = copyPath;
  entry->parent = &element;
  element.children.push_back(std::move(entry));
  NumberRecoveryEntries(element);
  return true;
}

bool IsRecoveryCopyPath(const std::string& path) {
  const std::string folder = os::ResolvePath(GetRecoveryFolder());
  const std::string resolved = os::ResolvePath(path);
  // The path must go beyond the folder and have no further "/" behind it, so the folder itself and
  // files in its subfolders give false. Whether the file exists is not tested.
  return !folder.empty() && resolved.size() > folder.size() &&
         resolved.compare(0, folder.size(), folder) == 0 && resolved.find("/..") == std::string::npos &&
         resolved.find('/', folder.size()) == std::string::npos;
}

int CountRecoveryElements() {
  const CElement& root = GetProjekt().Root(CProjekt::kRecovery);
  return static_cast<int>(std::count_if(root.children.begin(), root.children.end(),
                                        [](const auto& e) { return e->kind == kRecoveryElementType; }));
}

std::string TypeKeyOf(const CElement* element) {
  return element ? "T" + std::to_string(element->kind) : std::string("Projekt");
}

std::string ProNodeFormatName(const std::string& typeKey) {
  // An element of kind 12 has the type key "T12" and so the format "PRONODE_T12"; both clipboard
  // directions must use the same key.
  return "PRONODE_" + typeKey;
}

bool PutNodeOnClipboard(const std::string& nodeName, const std::string& text) {
  static const char owner = 0;
  if (!os::OpenClipboard(&owner)) return false;
  // From here the former contents are gone, even if storing the new text fails.
  os::EmptyClipboard();
  bool ok = os::SetClipboardData(os::RegisterClipboardFormat(ProNodeFormatName(nodeName)), text);
  os::CloseClipboard();
  return ok;
}

// An empty result may mean a clipboard that did not open, no data in this format, or an empty
// text.
std::string GetNodeFromClipboard(const std::string& typeKey) {
  static const char owner = 0;
  if (!os::OpenClipboard(&owner)) return {};
  std::optional<std::string> data =
      os::GetClipboardData(os::RegisterClipboardFormat(ProNodeFormatName(typeKey)));
  os::CloseClipboard();
  return data.value_or(std::string());
}

}  // namespace gw

namespace gw {

std::string GetLibraryUserName() {
  const char* user = std::getenv("USER");
  return user && *user ? user : "Marvek";
}

namespace {
std::map<int, std::string>& Prefixes() {
  static std::map<int, std::string> prefixes;
  return prefixes;
}
}  // namespace

void SetTypeLabelPrefix(int elementType, const std::string& prefix) {
  Prefixes()[elementType] = prefix;
}

std::string GetLabelPrefix(const CElement* element) {
  if (!element) return {};
  // Uses find, because operator[] would add an empty prefix for each type asked about.
  auto it = Prefixes().find(element->kind);
  return it == Prefixes().end() ? std::string() : it->second;
}

}  // namespace gw
