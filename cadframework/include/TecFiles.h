#pragma once
// The technical-data files of a network module ("*.tec") in the order they load: the files the
// current catalogue of the kind names (its organisation leaves), the "*.tec" of the module's Support
// folder, then of its User-standards folder (each in name order), then the files of the other
// catalogues of the kind.

#include <string>
#include <vector>

struct mvkTecFileRef {
  std::string groupName;  // the catalogue's display name, or the file name up to its first "."
  std::string path;
  std::string fileName;  // as the leaf or the folder gives it
};

// The names of the folder's files (no folders) that match the pattern ("*.tec"), in name order; none
// for an empty folder.
std::vector<std::string> listFolderFiles(const std::string& folder, const char* pattern);

// kind such as "TEC_HZ", leaf such as "TecFile_HZ"; files that do not exist are left out.
std::vector<mvkTecFileRef> listTecFiles(const char* kind, const char* leaf);
