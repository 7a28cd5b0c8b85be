#include "modelcore/CatalogManager.h"

#include "os/DebugOutput.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "os/ShellFolders.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Ordinal of the article database's export that adds a database file and answers its ID.
constexpr unsigned kMatAddRecordFileGetId = 197;
using MatAddRecordFileGetIdFn = std::string (*)(const char* path, bool replace);

std::string WithTrailingSlash(std::string folder) {
  std::replace(folder.begin(), folder.end(), '\\', '/');
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The article database's export, found in the process or loaded from this library's folder.
MatAddRecordFileGetIdFn ArticleDbAddRecordFileGetId() {
  os::HMODULE articleDb = os::GetModuleHandle("ArticleDb.so");
  if (!articleDb) {
    std::string own =
        os::GetModuleFileName(os::GetModuleOfAddress(reinterpret_cast<const void*>(&FolderOfPath)));
    char real[PATH_MAX];
    if (::realpath(own.c_str(), real)) own = real;
    articleDb = os::LoadLibrary(FolderOfPath(own) + "ArticleDb.so");
  }
  return articleDb ? reinterpret_cast<MatAddRecordFileGetIdFn>(
                         os::GetProcAddressByOrdinal(articleDb, kMatAddRecordFileGetId))
                   : nullptr;
}

}  // namespace

mvkCatalogInfo::mvkCatalogInfo(std::unique_ptr<mvkInfoNode> info, std::string rootPath)
    : info_(std::move(info)), rootPath_(WithTrailingSlash(std::move(rootPath))) {
  id_ = info_->GetLeafValue("ID");
  const mvkInfoLeaf* name = info_->FindLeaf("NAME");
  displayName_ = name ? name->GetRawData() : id_;
  if (const mvkInfoLeaf* kinds = info_->FindLeaf("ARTEN")) {
    kinds_ = kinds->GetValues(';');
    std::erase(kinds_, std::string());
  }
}

bool mvkCatalogInfo::hasKind(const std::string& kind) const {
  return std::find(kinds_.begin(), kinds_.end(), kind) != kinds_.end();
}

mvkCatalogManager* mvkCatalogManager::getInstance() {
  static mvkCatalogManager manager;
  return &manager;
}

bool mvkCatalogManager::init(const std::string& infoFile, const std::string& region,
                             const std::vector<std::string>& texts) {
  std::string path = infoFile;
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::string common = os::GetCommonProgramFilesFolder();
  if ((path.empty() || path.front() != '/') && !common.empty())
    path = WithTrailingSlash(common) + "Marvek/" + path;
  path = os::ResolvePath(path);
  std::string error = "no shared data folder";
  std::unique_ptr<mvkInfoNode> root;
  if (!path.empty() && path.front() == '/') root = mvkInfoNode::ReadFromFile(path, &error);
  if (root && root->GetName() != "DESKTOP_INFO") {
    root.reset();
    error = "not a catalogue list";
  }
  if (!root) {
    os::OutputDebugString("ModelCore: " + path + ": " + error + "\n");
    return false;
  }
  std::vector<std::unique_ptr<mvkCatalogInfo>> catalogs;
  const std::string folder = FolderOfPath(path);
  for (auto& node : root->TakeChildren()) {
    if (node->GetName() != "KATALOG") continue;
    const std::string id = node->GetLeafValue("ID");
    const bool known = std::any_of(catalogs.begin(), catalogs.end(),
                                   [&](const auto& catalog) { return catalog->getStrID() == id; });
    if (id.empty() || known) continue;
    std::string rootFolder = node->GetLeafValue("PFAD");
    std::replace(rootFolder.begin(), rootFolder.end(), '\\', '/');
    if (rootFolder.empty() || rootFolder.front() != '/') rootFolder = folder + rootFolder;
    // The catalogue keeps its node as its information tree.
    catalogs.push_back(std::make_unique<mvkCatalogInfo>(std::move(node), rootFolder));
  }
  os::OutputDebugString("ModelCore: " + path + ": " + std::to_string(catalogs.size()) + " catalogues\n");
  catalogs_ = std::move(catalogs);
  infoFilePath_ = path;
  region_ = region;
  texts_ = texts;
  initialised_ = true;
  return true;
}

void mvkCatalogManager::close() {
  catalogs_.clear();
  initialised_ = false;
}

void mvkCatalogManager::getCatalogList(std::vector<mvkCatalogInfo*>& list,
                                       const std::vector<std::string>* filter, const std::string& kind,
                                       const std::string&) const {
  list.clear();
  for (const auto& catalog : catalogs_) {
    if (!catalog->hasKind(kind)) continue;
    if (filter && std::find(filter->begin(), filter->end(), catalog->getStrID()) == filter->end()) continue;
    list.push_back(catalog.get());
  }
}

mvkCatalogInfo* mvkCatalogManager::findCatalogInfo(const std::string& id) const {
  for (const auto& catalog : catalogs_)
    if (catalog->getStrID() == id) return catalog.get();
  return nullptr;
}

std::string mvkCatalogManager::ensureMMDLoaded(const mvkCatalogInfo* catalog, const std::string&) {
  if (!catalog) return {};
  const std::string file = catalog->getOrgInfoRootNode()->GetLeafValue("MMD");
  if (file.empty()) return {};
  const std::string path = catalog->getStrRootPath() + file;
  if (!os::IsRegularFile(path)) return {};
  MatAddRecordFileGetIdFn addRecord = ArticleDbAddRecordFileGetId();
  return addRecord ? addRecord(os::ResolvePath(path).c_str(), false) : std::string();
}
