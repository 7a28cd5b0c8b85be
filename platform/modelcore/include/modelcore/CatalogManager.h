#pragma once
// The catalogue manager: the manufacturers' data catalogues installed for the suite, listed in
// "desktop.info" of the shared data folder (the information-tree form of InfoTree.h):
//
//   [DESKTOP_INFO]
//   VERSION:1
//   [KATALOG]                 one node per catalogue; it is the catalogue's information tree
//   ID:TW_CORVALT             the catalogue id (required, unique: a later node of the same id is skipped)
//   NAME:Corvalt              the display name
//   PFAD:Kataloge/Corvalt     the root folder, relative to the file's folder or absolute
//   ARTEN:PMP_TW;PMP_HZ       the kinds of data it serves, ';'-separated
//   MMD:Corvalt.mmd           its material database, relative to the root folder
//   PMP_TW:Pumpen/Corvalt.pmp further leaves name the files of a kind, relative to the root folder
//   [ENDE_KATALOG]
//   [ENDE_DESKTOP_INFO]

#include "modelcore/Api.h"
#include "modelcore/InfoTree.h"

#include <memory>
#include <string>
#include <vector>

class MODELCORE_API mvkCatalogInfo {
 public:
  mvkCatalogInfo(std::unique_ptr<mvkInfoNode> info, std::string rootPath);

  const std::string& getStrID() const { return id_; }
  const std::string& getStrDisplayName() const { return displayName_; }
  // The root folder with "/" at its end: file names from the information tree are appended to it.
  const std::string& getStrRootPath() const { return rootPath_; }
  const mvkInfoNode* getOrgInfoRootNode() const { return info_.get(); }
  const std::vector<std::string>& getKinds() const { return kinds_; }
  bool hasKind(const std::string& kind) const;

 private:
  std::unique_ptr<mvkInfoNode> info_;
  std::string id_;
  std::string displayName_;
  std::string rootPath_;
  std::vector<std::string> kinds_;
};

class MODELCORE_API mvkCatalogManager {
 public:
  // The process-wide manager.
  static mvkCatalogManager* getInstance();

  // Reads the catalogue list: a relative name is taken in the shared data folder
  // ("<common program files>/Marvek/"), in any case. False, and the catalogues as they were, when the
  // file cannot be read or is not a catalogue list. The debugger output tells the file and the number
  // of catalogues or why it was not read. The region and the texts are kept for the caller.
  bool init(const std::string& infoFile, const std::string& region, const std::vector<std::string>& texts);
  // Forgets every catalogue.
  void close();
  bool isInitialised() const { return initialised_; }
  const std::string& getInfoFilePath() const { return infoFilePath_; }
  const std::string& getRegion() const { return region_; }

  // Fills the list (emptied first) with the catalogues that serve the kind, in file order; with a
  // filter only those whose id it holds. The further text is not used. The entries belong to the
  // manager and live until the next init or close.
  void getCatalogList(std::vector<mvkCatalogInfo*>& list, const std::vector<std::string>* filter,
                      const std::string& kind, const std::string& further = {}) const;
  const std::vector<std::unique_ptr<mvkCatalogInfo>>& getCatalogs() const { return catalogs_; }
  mvkCatalogInfo* findCatalogInfo(const std::string& id) const;

  // Makes the catalogue's material database (leaf "MMD") known to the article database and answers
  // its manufacturer ID; empty when there is none, the file is missing or no article database can be
  // reached. The kind is not used.
  std::string ensureMMDLoaded(const mvkCatalogInfo* catalog, const std::string& kind);

 private:
  mvkCatalogManager() = default;

  std::vector<std::unique_ptr<mvkCatalogInfo>> catalogs_;
  bool initialised_ = false;
  std::string infoFilePath_;
  std::string region_;
  std::vector<std::string> texts_;
};
