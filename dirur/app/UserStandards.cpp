#include "UserStandards.h"

#include "AboutBox.h"
#include "DataTree.h"
#include "Format.h"
#include "Shell.h"
#include "StringEx.h"
#include "groundwork/Application.h"
#include "os/Clock.h"
#include "os/Directory.h"
#include "os/FileCopy.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <tuple>
#include <utility>

namespace dirur {

namespace {

constexpr const char* kUserStandards = "User-Standards";

// A folder as the comparison keeps it: spelt as on disk where it exists, "/" at its end; empty stays
// empty.
std::string FolderPath(const std::string& folder) {
  if (folder.empty()) return folder;
  std::string resolved = os::ResolvePath(folder);
  if (resolved.back() != '/') resolved += '/';
  return resolved;
}

std::string ParentFolder(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct Entry {
  std::string name;
  bool folder;
};

// The entries of a folder without "." and "..", in name order without regard to case.
std::vector<Entry> List(const std::string& folder) {
  std::vector<Entry> entries;
  if (folder.empty()) return entries;
  os::FileFinder finder;
  os::FindData data;
  for (bool more = finder.FindFirst(folder + "*.*", data); more; more = finder.FindNext(data))
    if (data.name != "." && data.name != "..") entries.push_back({data.name, data.IsDirectory()});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::pair(String::ToLower(a.name), a.name) < std::pair(String::ToLower(b.name), b.name);
  });
  return entries;
}

// A delivered date "d.m.y" as (year, month, day); two-digit years are this century's.
std::tuple<int, int, int> DeliveredDate(const std::string& text) {
  std::vector<std::string> fields = gw::SplitFields(text, '.');
  fields.resize(3);
  int year = std::atoi(fields[2].c_str());
  if (year < 1000) year += 2000;
  return {year, std::atoi(fields[1].c_str()), std::atoi(fields[0].c_str())};
}

std::string Translated(const char* format, double a, double b) {
  return sformat(Tr(format).c_str(), a, b);
}

}  // namespace

std::deque<sUsFileStruct>& UsFileRows() {
  static std::deque<sUsFileStruct> rows;
  return rows;
}

std::vector<sUsFileStruct*>& UsShownRows() {
  static std::vector<sUsFileStruct*> rows;
  return rows;
}

CUserStandardsSync::CUserStandardsSync(const std::string& workingFolder, const std::string& backupFolder,
                                       const std::string& revisionFile) {
  folder_[kUsWorking] = FolderPath(os::WithSlashes(workingFolder));
  revisionFile_[kUsWorking] = os::WithSlashes(revisionFile);
  const std::string& working = folder_[kUsWorking];
  const std::string& revision = revisionFile_[kUsWorking];
  // A revision file outside the working folder is looked for at the backup folder's top.
  if (!working.empty() && revision.size() > working.size() &&
      os::EqualNoCase(revision.substr(0, working.size()), working))
    revisionPart_ = revision.substr(working.size());
  else
    revisionPart_ = revision.substr(revision.find_last_of('/') + 1);
  SetBackupFolder(backupFolder);
}

void CUserStandardsSync::SetBackupFolder(const std::string& folder) {
  folder_[kUsBackup] = FolderPath(os::WithSlashes(folder));
  revisionFile_[kUsBackup] = folder_[kUsBackup].empty() ? std::string() : folder_[kUsBackup] + revisionPart_;
}

bool CUserStandardsSync::BackupFolderMissing() const {
  return folder_[kUsBackup].empty() || !os::IsDirectory(folder_[kUsBackup]);
}

void CUserStandardsSync::ReadRevisionFiles() {
  delivered_[kUsBackup].clear();
  version_[kUsBackup] = -1;
  for (int side : {kUsWorking, kUsBackup}) {
    if (side == kUsWorking && !delivered_[kUsWorking].empty()) continue;
    std::unique_ptr<CNode> root;
    if (!gw::ReadTreeFile(revisionFile_[side], root)) continue;
    ForEachRevisionEntry(*root, [&](bool, const std::string& value, const std::string& date) {
      std::string path = os::WithSlashes(value);
      std::size_t slash = path.find('/');
      if (slash != std::string::npos) path.erase(0, slash + 1);
      delivered_[side][String::ToLower(path)] = date;
    });
    for (unsigned n = 0; n < root->NrOfChildren(); ++n)
      if (CLeaf* version = root->GetChild(n)->FindLeaf("Version"))
        version_[side] = version->GetDblLeafValue(2, ':', -1);
  }
}

std::string CUserStandardsSync::VersionLabel(int side) const {
  const char* withNumber = side == kUsWorking ? "Versionsnummer Arbeitsverzeichnis: %.2f"
                                              : "Versionsnummer Sicherungverzeichnis: %.2f";
  const char* without =
      side == kUsWorking ? "Versionsnummer Arbeitsverzeichnis: -" : "Versionsnummer Sicherungverzeichnis: -";
  if (version_[side] > 0) return sformat(Tr(withNumber).c_str(), version_[side]);
  return Tr(without);
}

void CUserStandardsSync::Compare() {
  UsShownRows().clear();
  UsFileRows().clear();
  CompareFolders(folder_[kUsWorking], folder_[kUsBackup], true);
}

void CUserStandardsSync::CompareFolders(const std::string& working, const std::string& backup, bool top) {
  // At the top only the user-standards folders count: "User-Standards" itself, and the one inside
  // every other folder that has it.
  auto subFolder = [top](const std::string& base, const std::string& name, std::string& sub) {
    if (!top) {
      sub = name + "/";
    } else if (os::EqualNoCase(name, kUserStandards)) {
      sub = name + "/";
    } else if (os::IsDirectory(base + name + "/" + kUserStandards)) {
      sub = FolderPath(base + name + "/" + kUserStandards);
      sub.erase(0, base.size());
    } else {
      return false;
    }
    return true;
  };
  std::vector<std::pair<std::string, std::string>> files, folders;
  for (const Entry& entry : List(working)) {
    std::string sub;
    if (!entry.folder) {
      if (top) continue;
      const std::string other = backup + entry.name;
      files.emplace_back(working + entry.name, !backup.empty() && os::IsRegularFile(other)
                                                   ? os::ResolvePath(other)
                                                   : std::string());
    } else if (subFolder(working, entry.name, sub)) {
      const std::string other = backup + sub;
      folders.emplace_back(working + sub,
                           !backup.empty() && os::IsDirectory(other) ? FolderPath(other) : std::string());
    }
  }
  for (const Entry& entry : List(backup)) {
    std::string sub;
    if (!entry.folder) {
      if (top || (!working.empty() && os::IsRegularFile(working + entry.name))) continue;
      files.emplace_back(std::string(), backup + entry.name);
    } else if (subFolder(backup, entry.name, sub)) {
      if (!working.empty() && os::IsDirectory(working + sub)) continue;
      folders.emplace_back(std::string(), backup + sub);
    }
  }
  if (!files.empty()) {
    sUsFileStruct folderRow;
    folderRow.path[kUsWorking] = !working.empty() ? working.substr(folder_[kUsWorking].size())
                                                  : backup.substr(folder_[kUsBackup].size());
    folderRow.proposedDirection = folderRow.direction = kUsFolderRow;
    UsFileRows().push_back(folderRow);
  }
  for (const auto& [w, b] : files) UsFileRows().push_back(FileRow(w, b));
  for (const auto& [w, b] : folders) CompareFolders(w, b, false);
}

sUsFileStruct CUserStandardsSync::FileRow(const std::string& working, const std::string& backup) const {
  sUsFileStruct row;
  row.path[kUsWorking] = working;
  row.path[kUsBackup] = backup;
  for (int side : {kUsWorking, kUsBackup}) {
    if (!row.Exists(side)) continue;
    os::FindData data;
    std::tm local{};
    if (!os::GetFileData(row.path[side], data)) continue;
    const int64_t seconds = os::FileTimeToUnix(data.lastWriteTime);
    if (!os::LocalTime(seconds, local)) continue;
    row.date[side] = sformat("%02i.%02i.%02i %02i:%02i:%02i", local.tm_mday, local.tm_mon + 1,
                             local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    row.time[side] = local.tm_year < 0 ? 0 : seconds;
    auto found = delivered_[side].find(String::ToLower(row.path[side].substr(folder_[side].size())));
    if (found == delivered_[side].end()) continue;
    const auto fileDate = std::tuple(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const auto deliveredDate = DeliveredDate(found->second);
    row.fileState[side] = fileDate == deliveredDate  ? kUsDelivered
                          : fileDate < deliveredDate ? kUsOlderThanDelivered
                                                     : kUsNewerThanDelivered;
  }
  if (!row.Exists(kUsWorking)) {
    row.comparison = kUsOnlyBackup;
    row.proposedDirection = kUsDistribute;
  } else if (!row.Exists(kUsBackup)) {
    row.comparison = kUsOnlyWorking;
    row.proposedDirection = kUsBackUp;
  } else if (row.time[kUsWorking] == row.time[kUsBackup]) {
    row.comparison = kUsEqual;
    row.proposedDirection = kUsNoCopy;
  } else if (row.time[kUsWorking] < row.time[kUsBackup]) {
    row.comparison = kUsBackupNewer;
    row.proposedDirection = kUsDistribute;
  } else {
    row.comparison = kUsWorkingNewer;
    row.proposedDirection = kUsBackUp;
  }
  row.direction = row.proposedDirection;
  return row;
}

void CUserStandardsSync::Filter() {
  auto stateShown = [this](int32_t state) {
    return (state == kUsDelivered && filter.delivered) ||
           ((state == kUsNewerThanDelivered || state == kUsOlderThanDelivered) && filter.changed) ||
           (state == kUsOwnFile && filter.own);
  };
  auto& shown = UsShownRows();
  shown.clear();
  // A folder row stays only when a file row of its own follows.
  auto dropEmptyFolder = [&shown] {
    if (!shown.empty() && shown.back()->IsFolderRow()) shown.pop_back();
  };
  for (sUsFileStruct& row : UsFileRows()) {
    if (row.IsFolderRow()) {
      dropEmptyFolder();
      shown.push_back(&row);
      continue;
    }
    const bool direction = (row.direction == kUsBackUp && filter.backUp) ||
                           (row.direction == kUsDistribute && filter.distribute) ||
                           (row.direction == kUsNoCopy && filter.none);
    if (!direction || row.path[kUsWorking].find(".dwl") != std::string::npos) continue;
    if ((row.Exists(kUsWorking) && stateShown(row.fileState[kUsWorking])) ||
        (row.Exists(kUsBackup) && stateShown(row.fileState[kUsBackup])))
      shown.push_back(&row);
  }
  dropEmptyFolder();
  CountDirections();
}

void CUserStandardsSync::CountDirections() {
  backUpCount_ = distributeCount_ = 0;
  for (const sUsFileStruct* row : UsShownRows()) {
    if (row->direction == kUsBackUp) ++backUpCount_;
    if (row->direction == kUsDistribute) ++distributeCount_;
  }
}

bool CUserStandardsSync::StepDirection(int shownRow) {
  auto& shown = UsShownRows();
  if (shownRow < 0 || shownRow >= static_cast<int>(shown.size())) return false;
  sUsFileStruct& row = *shown[static_cast<std::size_t>(shownRow)];
  if (row.IsFolderRow()) return false;
  int32_t direction = row.direction;
  do {
    direction = (direction + 1) % 3;
  } while ((direction == kUsBackUp && !row.Exists(kUsWorking)) ||
           (direction == kUsDistribute && !row.Exists(kUsBackup)));
  row.direction = direction;
  CountDirections();
  return true;
}

void CUserStandardsSync::SetDirection(int firstShown, int lastShown, int32_t direction) {
  auto& shown = UsShownRows();
  if (firstShown > lastShown) std::swap(firstShown, lastShown);
  firstShown = std::max(firstShown, 0);
  lastShown = std::min(lastShown, static_cast<int>(shown.size()) - 1);
  for (int i = firstShown; i <= lastShown; ++i) {
    sUsFileStruct& row = *shown[static_cast<std::size_t>(i)];
    if (row.IsFolderRow() || (direction == kUsBackUp && !row.Exists(kUsWorking)) ||
        (direction == kUsDistribute && !row.Exists(kUsBackup)))
      continue;
    row.direction = direction;
  }
  CountDirections();
}

CUserStandardsSync::CopyResult CUserStandardsSync::CheckVersions() const {
  // A backup folder without the revision file's folder is new. When the revision file lies at the
  // backup folder's top that folder always exists: there the backup folder counts as new when empty.
  const std::string revisionFolder = ParentFolder(revisionFile_[kUsBackup]);
  const bool used = os::EqualNoCase(revisionFolder, folder_[kUsBackup]) ? !List(folder_[kUsBackup]).empty()
                                                                        : os::IsDirectory(revisionFolder);
  if (!used) return CopyResult::Copied;
  const double backup = version_[kUsBackup], working = version_[kUsWorking];
  if (backup == -1) {
    os::AfxMessageBox(Tr(kUsNoVersionFile), os::MB_OK | os::MB_ICONEXCLAMATION);
    return CopyResult::Refused;
  }
  if (backup > working) {
    os::AfxMessageBox(Translated(kUsNewerVersion, backup, working), os::MB_OK | os::MB_ICONEXCLAMATION);
    return CopyResult::Refused;
  }
  if (backup < working) {
    const char* text = backUpCount_ > 0 ? kUsOlderVersionBackUp : kUsOlderVersion;
    if (os::AfxMessageBox(Translated(text, backup, working), os::MB_OKCANCEL | os::MB_ICONINFORMATION) !=
        os::IDOK)
      return CopyResult::Cancelled;
  }
  return CopyResult::Copied;
}

CUserStandardsSync::CopyResult CUserStandardsSync::Copy(IUsProgress* progress) {
  CopyResult result = CopyResult::Copied;
  bool backedUp = false;
  if (backUpCount_ == 0 && distributeCount_ == 0) {
    os::AfxMessageBox(Tr(kUsNothingToCopy), os::MB_OK | os::MB_ICONINFORMATION);
    result = CopyResult::NothingToCopy;
  } else if (folder_[kUsBackup].empty()) {
    result = CopyResult::NoBackupFolder;  // nothing may go to a folder relative to wherever we are
  } else {
    result = CheckVersions();
  }
  if (result == CopyResult::Copied) {
    int errors = CopyRows(progress, backedUp);
    Refresh();
    if (backedUp) {
      // The backup folder now holds this program's version.
      const std::string& target = revisionFile_[kUsBackup];
      if (!os::CreateDirectories(ParentFolder(target)) || !os::CopyFile(revisionFile_[kUsWorking], target))
        ++errors;
    }
    if (errors > 0) {
      os::AfxMessageBox(Tr(kUsCopyErrors), os::MB_OK);
      result = CopyResult::Failed;
    }
    if (progress) progress->End();
  }
  ReadRevisionFiles();
  return result;
}

int CUserStandardsSync::CopyRows(IUsProgress* progress, bool& backedUp) {
  const auto shown = UsShownRows();
  if (progress) progress->Begin(0, static_cast<int>(shown.size()), Tr(kUsCopying));
  int errors = 0;
  for (const sUsFileStruct* row : shown) {
    if (row->direction == kUsBackUp || row->direction == kUsDistribute) {
      const int from = row->direction == kUsBackUp ? kUsWorking : kUsBackup, to = 1 - from;
      const std::string& source = row->path[from];
      const std::string target = folder_[to] + source.substr(folder_[from].size());
      if (!folder_[to].empty() && os::CreateDirectories(ParentFolder(target)) &&
          os::CopyFile(source, target)) {
        if (row->direction == kUsBackUp) backedUp = true;
      } else {
        ++errors;
      }
    }
    if (progress) progress->Step();
  }
  return errors;
}

}  // namespace dirur
