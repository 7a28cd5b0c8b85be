#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace dirur {

// Sides of a comparison: the working folder and the backup (distribution) folder.
enum UsSide : int { kUsWorking = 0, kUsBackup = 1 };

// Directions of a row.
enum : int32_t { kUsNoCopy = 0, kUsBackUp = 1, kUsDistribute = 2, kUsFolderRow = 3 };
// Comparison of the two sides.
enum : int32_t {
  kUsOnlyBackup = 0,
  kUsOnlyWorking = 1,
  kUsBackupNewer = 2,
  kUsWorkingNewer = 3,
  kUsEqual = 4
};
// A file against the delivered version.
enum : int32_t { kUsDelivered = 0, kUsNewerThanDelivered = 1, kUsOlderThanDelivered = 2, kUsOwnFile = 3 };

// One row of the comparison.
struct sUsFileStruct {
  std::string path[2];       // full paths, empty where missing; a folder row holds its relative folder in [0]
  std::string date[2];       // last write in local time, "dd.mm.yyyy hh:mm:ss"
  int64_t time[2] = {0, 0};  // the same in seconds since 1970, 0 for years before 1900
  int32_t comparison = kUsEqual;
  int32_t proposedDirection = kUsNoCopy;
  int32_t direction = kUsNoCopy;
  int32_t fileState[2] = {kUsOwnFile, kUsOwnFile};

  bool IsFolderRow() const { return proposedDirection == kUsFolderRow; }
  bool Exists(int side) const { return !path[side].empty(); }
};

// The rows of the last comparison, and the rows shown (pointers into them), for the whole process.
std::deque<sUsFileStruct>& UsFileRows();
std::vector<sUsFileStruct*>& UsShownRows();

// What the list shows: by direction and by the state against the delivered version.
struct CUsFilter {
  bool backUp = true;
  bool distribute = true;
  bool none = false;
  bool delivered = true;
  bool changed = true;  // newer or older than delivered
  bool own = true;
};

// Progress of a copy run over the rows shown.
class IUsProgress {
 public:
  virtual ~IUsProgress() = default;
  virtual void Begin(int lower, int upper, const std::string& text) = 0;
  virtual void Step() = 0;
  virtual void End() = 0;
};

// The user standards of the installation compared with a backup folder: revision files, rows,
// directions, filter and the copy between the two folders. Folders end with "/".
class CUserStandardsSync {
 public:
  // The backup side's revision file lies where the working one lies below the working folder.
  CUserStandardsSync(const std::string& workingFolder, const std::string& backupFolder,
                     const std::string& revisionFile);

  const std::string& Folder(int side) const { return folder_[side]; }
  const std::string& RevisionFile(int side) const { return revisionFile_[side]; }
  // Lower-cased relative path -> delivered date text, per side.
  const std::map<std::string, std::string>& DeliveredDates(int side) const { return delivered_[side]; }
  double Version(int side) const { return version_[side]; }
  int BackUpCount() const { return backUpCount_; }
  int DistributeCount() const { return distributeCount_; }
  CUsFilter filter;

  // Another backup folder; empty stays empty. Rows are not touched.
  void SetBackupFolder(const std::string& folder);
  // True when there is no backup folder to compare with.
  bool BackupFolderMissing() const;
  // The backup side always, the working side while its map is empty.
  void ReadRevisionFiles();
  // "Versionsnummer ...: %.2f", or "-" without a version.
  std::string VersionLabel(int side) const;

  // Empties the rows and compares the folders again.
  void Compare();
  // Rebuilds the rows shown and the counts.
  void Filter();
  void Refresh() {
    Compare();
    Filter();
  }

  // The next direction of a shown file row (0, 1, 2, skipping what a missing side cannot give);
  // false for a folder row or a row out of range.
  bool StepDirection(int shownRow);
  // The direction for the file rows shown between the two rows (either order) that can take it.
  void SetDirection(int firstShown, int lastShown, int32_t direction);

  enum class CopyResult { NothingToCopy, Refused, Cancelled, NoBackupFolder, Copied, Failed };
  // Copies every shown row in its direction after the version checks, with their messages; the
  // revision files are read again at the end.
  CopyResult Copy(IUsProgress* progress);

 private:
  void CompareFolders(const std::string& working, const std::string& backup, bool top);
  sUsFileStruct FileRow(const std::string& working, const std::string& backup) const;
  void CountDirections();
  CopyResult CheckVersions() const;
  int CopyRows(IUsProgress* progress, bool& backedUp);  // the number of failures

  std::string folder_[2];
  std::string revisionFile_[2];
  std::string revisionPart_;  // the revision file below its folder
  std::map<std::string, std::string> delivered_[2];
  double version_[2] = {-1, -1};
  int backUpCount_ = 0;
  int distributeCount_ = 0;
};

// Messages of the manager (German source texts, translated when shown).
inline constexpr const char* kUsChooseFolderFirst =
    "Wählen Sie bitte zunächst einen Pfad für die Sicherung/Verteilung der Benutzeranpassungen";
inline constexpr const char* kUsNothingToCopy = "Es gibt nichts zu kopieren.";
inline constexpr const char* kUsNoVersionFile =
    "Das angebene Sicherungsverzeichnis scheint nicht zu diesem Programm zu passen.\nEs ist keine passende "
    "Datei zum Versionsvergleich vorhanden.\n\nDer Kopiervorgang wird abgebrochen.";
inline constexpr const char* kUsNewerVersion =
    "Das angebene Sicherungsverzeichnis enthält Dateien einer aktuelleren\nProgrammversion (%.2f) als die, "
    "mit der Sie gerade arbeiten (%.2f).\n\nBitte aktualisieren Sie zunächst Ihre Programmversion.";
inline constexpr const char* kUsOlderVersionBackUp =
    "Das angebene Sicherungsverzeichnis enthält Dateien einer älteren\nProgrammversion (%.2f), als die, mit "
    "der Sie gerade arbeiten (%.2f).\n\nWenn Sie Ihre Dateien jetzt sichern, wird auch die Versionsnummer "
    "im\nSicherungsverzeichnis aktualisiert. Alle anderen Teilnehmer im Netzwerk,\ndie dasselbe "
    "Sicherungsverzeichnis nutzen, können erst dann wieder\nDateien sichern oder holen, wenn Sie Ihre "
    "jeweilige Programmversion\nauch aktualisiert haben.\n\nPrüfen Sie, ob Sie den Vorgang wirklich "
    "fortsetzen wollen.";
inline constexpr const char* kUsOlderVersion =
    "Das angebene Sicherungsverzeichnis enthält Dateien einer älteren\nProgrammversion (%.2f) als die, mit "
    "der Sie gerade arbeiten (%.2f).\n\nPrüfen Sie, ob Sie den Vorgang wirklich fortsetzen wollen.";
inline constexpr const char* kUsCopying = "Dateien werden kopiert..";
inline constexpr const char* kUsCopyErrors =
    "Es sind Fehler beim Kopieren der Dateien aufgetreten.\nBitte prüfen Sie Ihre Berechtigungen in den "
    "Zielverzeichnissen.";

}  // namespace dirur
