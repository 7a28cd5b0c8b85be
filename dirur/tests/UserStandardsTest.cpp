#include "AppFixture.h"
#include "UserStandards.h"
#include "os/Clock.h"
#include "os/MessageBox.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

namespace dirur::test {
namespace {

namespace fs = std::filesystem;

std::string Revision(const std::string& version, const std::string& leaves) {
  return "[Revisionen]\n[Revision]\nName:2026.1:26.1.0.0\nVersion:v:" + version + "\n" + leaves +
         "[ENDE_Revision]\n[ENDE_Revisionen]\n";
}

// A row as the tests compare it: its name relative to its side's folder, comparison, proposed
// direction and the two file states ("-" for a folder row).
std::string Describe(const CUserStandardsSync& sync, const sUsFileStruct& row) {
  if (row.IsFolderRow()) return "[" + row.path[kUsWorking] + "]";
  const int side = row.Exists(kUsWorking) ? kUsWorking : kUsBackup;
  return row.path[side].substr(sync.Folder(side).size()) + " " + std::to_string(row.comparison) + " " +
         std::to_string(row.proposedDirection) + " " + std::to_string(row.fileState[0]) +
         std::to_string(row.fileState[1]);
}

class UserStandardsTest : public ::testing::Test {
 protected:
  std::vector<std::string> Rows(const CUserStandardsSync& sync) const {
    std::vector<std::string> rows;
    for (const sUsFileStruct& row : UsFileRows()) rows.push_back(Describe(sync, row));
    return rows;
  }
  std::vector<std::string> Shown(const CUserStandardsSync& sync) const {
    std::vector<std::string> rows;
    for (const sUsFileStruct* row : UsShownRows()) rows.push_back(Describe(sync, *row));
    return rows;
  }
  std::string Read(const std::string& path) const {
    std::string content;
    os::ReadFile(path, content);
    return content;
  }
  int64_t WriteTime(const std::string& path) const {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim.tv_sec;
  }
  // The rows of a small installation and backup: the same file in different states, files on one
  // side only, a folder without user standards, top-level files and an empty folder.
  CUserStandardsSync MakeTypical(const char* workingVersion = "26.10", const char* backupVersion = "26.10") {
    WriteScrambled(W + "Support/revision.prdx",
                   Revision(workingVersion,
                            "File:..\\User-Standards\\Vorlagen\\Gleich.pro:01.02.13\n"
                            "File:..\\User-Standards\\Vorlagen\\Neuer.pro:01.02.2013\n"
                            "Module:..\\Basis\\User-Standards\\Alt.DWG:05.06.2014\n"));
    if (backupVersion) WriteScrambled(B + "Support/revision.prdx", Revision(backupVersion, ""));
    PutDated(W + "User-Standards/Vorlagen/Gleich.pro", 2013, 2, 1);
    PutDated(B + "user-standards/Vorlagen/Gleich.pro", 2013, 2, 1);
    PutDated(W + "User-Standards/Vorlagen/Neuer.pro", 2020, 1, 1);
    PutDated(B + "user-standards/Vorlagen/Neuer.pro", 2019, 1, 1);
    PutDated(W + "Basis/User-Standards/Alt.dwg", 2014, 6, 4);
    PutDated(B + "Basis/User-Standards/Alt.dwg", 2015, 1, 1);
    PutDated(W + "Basis/User-Standards/Eigen.txt", 2021, 3, 3);
    PutDated(W + "Basis/User-Standards/Eigen.dwl", 2021, 3, 3);
    PutDated(B + "Heizung/User-Standards/Fremd.txt", 2022, 4, 4);
    PutDated(W + "Sonstiges/Keine.txt", 2022, 4, 4);
    PutDated(W + "Oben.txt", 2022, 4, 4);
    PutDated(B + "Oben.txt", 2022, 4, 4);
    fs::create_directories(W + "User-Standards/Leer");
    CUserStandardsSync sync(W, B, W + "Support/revision.prdx");
    sync.ReadRevisionFiles();
    sync.Refresh();
    return sync;
  }

  ostest::EnvVar zone{"TZ", "UTC"};
  TempDir dir;
  const std::string W = dir.File("work/");
  const std::string B = dir.File("backup/");
  os::RecordingMessageBoxHost boxes;
};

TEST_F(UserStandardsTest, FoldersAndTheBackupRevisionFile) {
  fs::create_directories(W);
  struct Case {
    std::string working, backup, revision;
    std::string folder[2], revisionFile[2];
  } cases[] = {
      {dir.File("work"),
       dir.File("backup"),
       dir.File("work/Support/revision.prdx"),
       {W, B},
       {W + "Support/revision.prdx", B + "Support/revision.prdx"}},
      {dir.File("WORK\\"),
       "",
       dir.File("work\\Support\\de\\revision.prdx"),
       {W, ""},
       {W + "Support/de/revision.prdx", ""}},
      // Outside the working folder the revision file is looked for at the backup folder's top.
      {W,
       B,
       "/elsewhere/Support/revision.prdx",
       {W, B},
       {"/elsewhere/Support/revision.prdx", B + "revision.prdx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.working + " " + c.backup);
    CUserStandardsSync sync(c.working, c.backup, c.revision);
    for (int side : {kUsWorking, kUsBackup}) {
      EXPECT_EQ(sync.Folder(side), c.folder[side]);
      EXPECT_EQ(sync.RevisionFile(side), c.revisionFile[side]);
      EXPECT_EQ(sync.Version(side), -1);
    }
  }
  CUserStandardsSync sync(W, "", W + "Support/revision.prdx");
  EXPECT_TRUE(sync.BackupFolderMissing());
  sync.SetBackupFolder(B);
  EXPECT_EQ(sync.RevisionFile(kUsBackup), B + "Support/revision.prdx");
  EXPECT_TRUE(sync.BackupFolderMissing());  // not there yet
  fs::create_directories(B);
  EXPECT_FALSE(sync.BackupFolderMissing());
}

TEST_F(UserStandardsTest, RevisionFilesGiveDeliveredDatesVersionsAndLabels) {
  WriteScrambled(W + "Support/revision.prdx",
                 "[Revisionen]\n[Revision]\nVersion:a:25.5\nFile:..\\User-Standards\\A.pro:01.02.13\n"
                 "[ENDE_Revision]\n[Revision]\nVersion:b:26.1\nModule:Basis.so:03.04.2025\n"
                 "Module:..\\Basis\\User-Standards\\B.DWG:05.06.2024\nComment:File:x\n"
                 "[ENDE_Revision]\n[ENDE_Revisionen]\n");
  CUserStandardsSync sync(W, B, W + "Support/revision.prdx");
  EXPECT_EQ(sync.VersionLabel(kUsWorking), "Versionsnummer Arbeitsverzeichnis: -");
  sync.ReadRevisionFiles();
  EXPECT_EQ(sync.DeliveredDates(kUsWorking), (std::map<std::string, std::string>{
                                                 {"user-standards/a.pro", "01.02.13"},
                                                 {"basis.so", "03.04.2025"},
                                                 {"basis/user-standards/b.dwg", "05.06.2024"},
                                             }));
  EXPECT_EQ(sync.Version(kUsWorking), 26.1);  // the last revision's
  EXPECT_EQ(sync.VersionLabel(kUsWorking), "Versionsnummer Arbeitsverzeichnis: 26.10");
  EXPECT_EQ(sync.VersionLabel(kUsBackup), "Versionsnummer Sicherungverzeichnis: -");

  // The backup side is read every time, the working side only while it has no dates.
  WriteScrambled(B + "Support/revision.prdx", Revision("24", "File:..\\User-Standards\\C.pro:1.1.20\n"));
  WriteScrambled(W + "Support/revision.prdx", Revision("99", ""));
  sync.ReadRevisionFiles();
  EXPECT_EQ(sync.Version(kUsWorking), 26.1);
  EXPECT_EQ(sync.Version(kUsBackup), 24);
  EXPECT_EQ(sync.VersionLabel(kUsBackup), "Versionsnummer Sicherungverzeichnis: 24.00");
  EXPECT_EQ(sync.DeliveredDates(kUsBackup).at("user-standards/c.pro"), "1.1.20");
  fs::remove(B + "Support/revision.prdx");
  sync.ReadRevisionFiles();
  EXPECT_EQ(sync.Version(kUsBackup), -1);
  EXPECT_TRUE(sync.DeliveredDates(kUsBackup).empty());
}

TEST_F(UserStandardsTest, ComparisonTakesUserStandardsFoldersOnlyAtTheTop) {
  CUserStandardsSync sync = MakeTypical();
  // Folder rows head their files; the top level's files, the folder without user standards and the
  // empty folder give no rows.
  EXPECT_EQ(Rows(sync), (std::vector<std::string>{
                            "[Basis/User-Standards/]",
                            "Basis/User-Standards/Alt.dwg 2 2 23",
                            "Basis/User-Standards/Eigen.dwl 1 1 33",
                            "Basis/User-Standards/Eigen.txt 1 1 33",
                            "[User-Standards/Vorlagen/]",
                            "User-Standards/Vorlagen/Gleich.pro 4 0 03",
                            "User-Standards/Vorlagen/Neuer.pro 3 1 13",
                            "[Heizung/User-Standards/]",
                            "Heizung/User-Standards/Fremd.txt 0 2 33",
                        }));
  const sUsFileStruct& alt = UsFileRows()[1];
  EXPECT_EQ(alt.path[kUsWorking], W + "Basis/User-Standards/Alt.dwg");
  EXPECT_EQ(alt.path[kUsBackup], B + "Basis/User-Standards/Alt.dwg");
  EXPECT_EQ(alt.date[kUsWorking], "04.06.2014 12:00:00");
  EXPECT_EQ(alt.time[kUsBackup], os::MakeLocalTime(2015, 1, 1, 12, 0, 0));
  EXPECT_EQ(alt.direction, alt.proposedDirection);
  // The backup side is found whatever its spelling.
  EXPECT_EQ(UsFileRows()[5].path[kUsBackup], B + "user-standards/Vorlagen/Gleich.pro");
  const sUsFileStruct& fremd = UsFileRows().back();
  EXPECT_EQ(fremd.path[kUsWorking], "");
  EXPECT_EQ(fremd.date[kUsWorking], "");
  EXPECT_EQ(fremd.time[kUsWorking], 0);
}

TEST_F(UserStandardsTest, FileStateAgainstTheDeliveredDate) {
  struct Case {
    const char* delivered;  // null: not in the revision file
    int year, month, day;
    int32_t state;
  } cases[] = {
      {"01.02.2013", 2013, 2, 1, kUsDelivered},
      {"01.02.13", 2013, 2, 1, kUsDelivered},
      {"1.2.13", 2013, 2, 1, kUsDelivered},
      {"01.02.13", 2013, 1, 31, kUsOlderThanDelivered},
      {"01.02.13", 2013, 2, 2, kUsNewerThanDelivered},
      {"01.02.13", 2012, 12, 31, kUsOlderThanDelivered},
      {nullptr, 2013, 2, 1, kUsOwnFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delivered ? c.delivered : "none");
    fs::remove_all(W);
    std::string leaves =
        c.delivered ? std::string("File:..\\User-Standards\\Datei.txt:") + c.delivered + "\n" : "";
    WriteScrambled(W + "Support/revision.prdx", Revision("26", leaves));
    for (int hour : {0, 23}) {  // the day counts, not the time of day
      PutDated(W + "User-Standards/Datei.txt", c.year, c.month, c.day, hour);
      CUserStandardsSync sync(W, B, W + "Support/revision.prdx");
      sync.ReadRevisionFiles();
      sync.Compare();
      ASSERT_EQ(UsFileRows().size(), 2u);
      EXPECT_EQ(UsFileRows()[1].fileState[kUsWorking], c.state);
      EXPECT_EQ(UsFileRows()[1].fileState[kUsBackup], kUsOwnFile);
    }
  }
}

TEST_F(UserStandardsTest, FilterByDirectionStateLockFilesAndEmptyFolders) {
  CUserStandardsSync sync = MakeTypical();
  struct Case {
    CUsFilter filter;
    std::vector<std::string> shown;
    int backUp, distribute;
  } cases[] = {
      {{},
       {"[Basis/User-Standards/]", "Basis/User-Standards/Alt.dwg 2 2 23",
        "Basis/User-Standards/Eigen.txt 1 1 33", "[User-Standards/Vorlagen/]",
        "User-Standards/Vorlagen/Neuer.pro 3 1 13", "[Heizung/User-Standards/]",
        "Heizung/User-Standards/Fremd.txt 0 2 33"},
       2,
       2},
      // No direction shown: only the equal file, whose working side is as delivered.
      {{false, false, true, true, true, true},
       {"[User-Standards/Vorlagen/]", "User-Standards/Vorlagen/Gleich.pro 4 0 03"},
       0,
       0},
      {{false, false, true, false, true, true},
       {"[User-Standards/Vorlagen/]", "User-Standards/Vorlagen/Gleich.pro 4 0 03"},
       0,
       0},
      {{false, false, true, false, true, false}, {}, 0, 0},
      // Changed files only: either side newer or older than delivered.
      {{true, true, true, false, true, false},
       {"[Basis/User-Standards/]", "Basis/User-Standards/Alt.dwg 2 2 23", "[User-Standards/Vorlagen/]",
        "User-Standards/Vorlagen/Neuer.pro 3 1 13"},
       1,
       1},
      {{true, false, false, false, false, true},
       {"[Basis/User-Standards/]", "Basis/User-Standards/Eigen.txt 1 1 33", "[User-Standards/Vorlagen/]",
        "User-Standards/Vorlagen/Neuer.pro 3 1 13"},
       2,
       0},
  };
  for (const Case& c : cases) {
    sync.filter = c.filter;
    sync.Filter();
    EXPECT_EQ(Shown(sync), c.shown);
    EXPECT_EQ(sync.BackUpCount(), c.backUp);
    EXPECT_EQ(sync.DistributeCount(), c.distribute);
  }
}

TEST_F(UserStandardsTest, DirectionStepsSkipWhatAMissingSideCannotGive) {
  CUserStandardsSync sync = MakeTypical();
  sync.filter.none = true;
  sync.Filter();
  // Shown: 0 folder, 1 Alt (both, 2), 2 Eigen.txt (working only, 1), 3 folder, 4 Gleich (both, 0),
  // 5 Neuer (both, 1), 6 folder, 7 Fremd (backup only, 2).
  struct Case {
    int row;
    std::vector<int32_t> steps;
  } cases[] = {
      {4, {1, 2, 0, 1}},
      {2, {0, 1, 0}},
      {7, {0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    for (int32_t expected : c.steps) {
      ASSERT_TRUE(sync.StepDirection(c.row));
      EXPECT_EQ(UsShownRows()[static_cast<std::size_t>(c.row)]->direction, expected);
    }
  }
  EXPECT_EQ(sync.BackUpCount(), 2);  // Gleich, Neuer
  EXPECT_EQ(sync.DistributeCount(), 1);
  EXPECT_FALSE(sync.StepDirection(0));
  EXPECT_FALSE(sync.StepDirection(8));
  EXPECT_FALSE(sync.StepDirection(-1));
  EXPECT_EQ(UsShownRows()[0]->direction, kUsFolderRow);
}

TEST_F(UserStandardsTest, DirectionButtonsSetTheRowsOfTheSelectionThatCanTakeIt) {
  CUserStandardsSync sync = MakeTypical();
  sync.filter.none = true;
  sync.Filter();
  auto directions = [] {
    std::vector<int32_t> d;
    for (const sUsFileStruct* row : UsShownRows()) d.push_back(row->direction);
    return d;
  };
  sync.SetDirection(7, 0, kUsBackUp);  // either order; the backup-only row cannot back up
  EXPECT_EQ(directions(), (std::vector<int32_t>{3, 1, 1, 3, 1, 1, 3, 2}));
  sync.SetDirection(1, 7, kUsDistribute);  // the working-only row cannot be distributed
  EXPECT_EQ(directions(), (std::vector<int32_t>{3, 2, 1, 3, 2, 2, 3, 2}));
  EXPECT_EQ(sync.BackUpCount(), 1);
  EXPECT_EQ(sync.DistributeCount(), 4);
  sync.SetDirection(2, 4, kUsNoCopy);
  EXPECT_EQ(directions(), (std::vector<int32_t>{3, 2, 0, 3, 0, 2, 3, 2}));
  sync.SetDirection(-5, 99, kUsNoCopy);  // beyond the rows: clipped
  EXPECT_EQ(directions(), (std::vector<int32_t>{3, 0, 0, 3, 0, 0, 3, 0}));
  EXPECT_EQ(sync.BackUpCount() + sync.DistributeCount(), 0);
}

// ---- copying: one test per way it ends

class RecordingProgress : public IUsProgress {
 public:
  void Begin(int lower, int upper, const std::string& text) override {
    log += "begin " + std::to_string(lower) + "-" + std::to_string(upper) + " " + text + ";";
  }
  void Step() override { ++steps; }
  void End() override { log += "end;"; }
  std::string log;
  int steps = 0;
};

TEST_F(UserStandardsTest, CopyBothWaysCreatesFoldersKeepsTimesAndRecordsTheVersion) {
  CUserStandardsSync sync = MakeTypical("26.10", nullptr);  // a new backup folder: no revision file
  fs::remove_all(B + "Support");
  RecordingProgress progress;
  ASSERT_EQ(sync.Copy(&progress), CUserStandardsSync::CopyResult::Copied);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(progress.log, "begin 0-7 Dateien werden kopiert..;end;");
  EXPECT_EQ(progress.steps, 7);
  // Backed up, with the folders made on the way; distributed; the equal file and the lock file stay.
  EXPECT_EQ(WriteTime(B + "Basis/User-Standards/Eigen.txt"), os::MakeLocalTime(2021, 3, 3, 12, 0, 0));
  EXPECT_EQ(WriteTime(B + "user-standards/Vorlagen/Neuer.pro"), os::MakeLocalTime(2020, 1, 1, 12, 0, 0));
  EXPECT_EQ(WriteTime(W + "Basis/User-Standards/Alt.dwg"), os::MakeLocalTime(2015, 1, 1, 12, 0, 0));
  EXPECT_TRUE(fs::exists(W + "Heizung/User-Standards/Fremd.txt"));
  EXPECT_FALSE(fs::exists(B + "Basis/User-Standards/Eigen.dwl"));
  // The backup folder now carries the working version, and the rows were compared again.
  EXPECT_EQ(Read(B + "Support/revision.prdx"), Read(W + "Support/revision.prdx"));
  EXPECT_EQ(sync.Version(kUsBackup), 26.1);
  EXPECT_EQ(sync.VersionLabel(kUsBackup), "Versionsnummer Sicherungverzeichnis: 26.10");
  EXPECT_EQ(sync.BackUpCount(), 0);
  EXPECT_EQ(sync.DistributeCount(), 0);
  EXPECT_EQ(Rows(sync)[3], "Basis/User-Standards/Eigen.txt 4 0 33");
}

TEST_F(UserStandardsTest, ARevisionFileAtTheBackupFoldersTopLetsANewEmptyFolderReceiveTheFiles) {
  // The working revision file outside the working folder, or at its top: the backup's lies at the
  // backup folder's top, a folder that always exists.
  const struct {
    bool outside;
    const char* backupContent;  // a file put into the backup folder first, null: empty
    const char* backupVersion;  // the backup's revision file, null: none
    CUserStandardsSync::CopyResult result;
  } cases[] = {
      {true, nullptr, nullptr, CUserStandardsSync::CopyResult::Copied},
      {false, nullptr, nullptr, CUserStandardsSync::CopyResult::Copied},
      {true, "Fremd/Andere.txt", nullptr, CUserStandardsSync::CopyResult::Refused},
      {false, "Fremd/Andere.txt", nullptr, CUserStandardsSync::CopyResult::Refused},
      {true, "User-Standards/Alt.txt", "26", CUserStandardsSync::CopyResult::Copied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.outside) + (c.backupContent ? c.backupContent : "-"));
    fs::remove_all(dir.File(""));
    fs::create_directories(B);
    boxes.boxes.clear();
    const std::string revision = c.outside ? dir.File("Support/revision.prdx") : W + "revision.prdx";
    WriteScrambled(revision, Revision("26", ""));
    if (c.backupContent) PutDated(B + c.backupContent, 2020, 1, 1);
    if (c.backupVersion) WriteScrambled(B + "revision.prdx", Revision(c.backupVersion, ""));
    PutDated(W + "User-Standards/Eigen.txt", 2021, 3, 3);
    CUserStandardsSync sync(W, B, revision);
    ASSERT_EQ(sync.RevisionFile(kUsBackup), B + "revision.prdx");
    sync.ReadRevisionFiles();
    sync.Refresh();
    ASSERT_EQ(sync.BackUpCount(), 1);
    EXPECT_EQ(sync.Copy(nullptr), c.result);
    const bool copied = c.result == CUserStandardsSync::CopyResult::Copied;
    EXPECT_EQ(fs::exists(B + "User-Standards/Eigen.txt"), copied);
    EXPECT_EQ(boxes.boxes.size(), copied ? 0u : 1u);
    if (copied) {
      EXPECT_EQ(Read(B + "revision.prdx"), Read(revision));
    }
  }
}

TEST_F(UserStandardsTest, CopyWithNothingToCopySaysSo) {
  CUserStandardsSync sync = MakeTypical();
  sync.SetDirection(0, 99, kUsNoCopy);
  RecordingProgress progress;
  EXPECT_EQ(sync.Copy(&progress), CUserStandardsSync::CopyResult::NothingToCopy);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Es gibt nichts zu kopieren.");
  EXPECT_EQ(boxes.boxes[0].Icon(), os::MB_ICONINFORMATION);
  EXPECT_EQ(progress.log, "");
}

TEST_F(UserStandardsTest, CopyRefusesABackupFolderWithoutVersionOrOfANewerVersion) {
  struct Case {
    const char* backupVersion;  // null: its folder exists, the file does not
    std::string text;
  } cases[] = {
      {nullptr,
       "Das angebene Sicherungsverzeichnis scheint nicht zu diesem Programm zu passen.\nEs ist keine "
       "passende "
       "Datei zum Versionsvergleich vorhanden.\n\nDer Kopiervorgang wird abgebrochen."},
      {"27.5",
       "Das angebene Sicherungsverzeichnis enthält Dateien einer aktuelleren\nProgrammversion (27.50) als "
       "die, "
       "mit der Sie gerade arbeiten (26.10).\n\nBitte aktualisieren Sie zunächst Ihre Programmversion."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(B);
    fs::create_directories(B + "Support");
    boxes.boxes.clear();
    CUserStandardsSync sync = MakeTypical("26.1", c.backupVersion);
    RecordingProgress progress;
    EXPECT_EQ(sync.Copy(&progress), CUserStandardsSync::CopyResult::Refused);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.text);
    EXPECT_EQ(boxes.boxes[0].style, os::MB_OK | os::MB_ICONEXCLAMATION);
    EXPECT_FALSE(fs::exists(B + "Basis/User-Standards/Eigen.txt"));
    EXPECT_EQ(progress.log, "");
  }
}

TEST_F(UserStandardsTest, CopyAsksBeforeMixingWithAnOlderVersion) {
  const std::string withBackUp =
      "Das angebene Sicherungsverzeichnis enthält Dateien einer älteren\nProgrammversion (25.00), als die, "
      "mit "
      "der Sie gerade arbeiten (26.10).\n\nWenn Sie Ihre Dateien jetzt sichern, wird auch die Versionsnummer "
      "im\nSicherungsverzeichnis aktualisiert. Alle anderen Teilnehmer im Netzwerk,\ndie dasselbe "
      "Sicherungsverzeichnis nutzen, können erst dann wieder\nDateien sichern oder holen, wenn Sie Ihre "
      "jeweilige Programmversion\nauch aktualisiert haben.\n\nPrüfen Sie, ob Sie den Vorgang wirklich "
      "fortsetzen wollen.";
  const std::string distributeOnly =
      "Das angebene Sicherungsverzeichnis enthält Dateien einer älteren\nProgrammversion (25.00) als die, "
      "mit "
      "der Sie gerade arbeiten (26.10).\n\nPrüfen Sie, ob Sie den Vorgang wirklich fortsetzen wollen.";
  struct Case {
    bool backUp;
    int answer;
    std::string text;
  } cases[] = {
      {true, os::IDCANCEL, withBackUp},
      {false, os::IDCANCEL, distributeOnly},
      {false, os::IDOK, distributeOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30));
    fs::remove_all(W);
    fs::remove_all(B);
    boxes.boxes.clear();
    CUserStandardsSync sync = MakeTypical("26.1", "25");
    if (!c.backUp) {
      sync.SetDirection(0, 99, kUsNoCopy);
      sync.SetDirection(0, 99, kUsDistribute);
    }
    boxes.Answer(c.answer);
    RecordingProgress progress;
    EXPECT_EQ(sync.Copy(&progress), c.answer == os::IDOK ? CUserStandardsSync::CopyResult::Copied
                                                         : CUserStandardsSync::CopyResult::Cancelled);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.text);
    EXPECT_EQ(boxes.boxes[0].style, os::MB_OKCANCEL | os::MB_ICONINFORMATION);
    EXPECT_EQ(fs::exists(W + "Heizung/User-Standards/Fremd.txt"), c.answer == os::IDOK);
    // Distributing leaves the backup folder's version as it was.
    EXPECT_EQ(sync.Version(kUsBackup), 25);
  }
}

TEST_F(UserStandardsTest, CopyErrorsAreReportedAfterTheRest) {
  CUserStandardsSync sync = MakeTypical();
  fs::remove_all(B + "Basis");
  WriteText(B + "Basis", "a file where the folder would go");
  sync.Refresh();  // Alt.dwg now exists on the working side only, like Eigen.txt
  RecordingProgress progress;
  EXPECT_EQ(sync.Copy(&progress), CUserStandardsSync::CopyResult::Failed);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(
      boxes.boxes[0].text,
      "Es sind Fehler beim Kopieren der Dateien aufgetreten.\nBitte prüfen Sie Ihre Berechtigungen in den "
      "Zielverzeichnissen.");
  EXPECT_EQ(boxes.boxes[0].style, os::MB_OK);
  EXPECT_TRUE(fs::exists(B + "user-standards/Vorlagen/Neuer.pro"));  // the others were copied
  EXPECT_TRUE(fs::exists(W + "Heizung/User-Standards/Fremd.txt"));
  EXPECT_EQ(progress.log, "begin 0-7 Dateien werden kopiert..;end;");
}

TEST_F(UserStandardsTest, CopyWithoutBackupFolderWritesNothing) {
  WriteScrambled(W + "Support/revision.prdx", Revision("26", ""));
  PutDated(W + "User-Standards/Eigen.txt", 2021, 3, 3);
  CUserStandardsSync sync(W, "", W + "Support/revision.prdx");
  sync.ReadRevisionFiles();
  sync.Refresh();
  ASSERT_EQ(sync.BackUpCount(), 1);
  RecordingProgress progress;
  EXPECT_EQ(sync.Copy(&progress), CUserStandardsSync::CopyResult::NoBackupFolder);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(progress.log, "");
  EXPECT_FALSE(fs::exists("User-Standards/Eigen.txt"));
}

}  // namespace
}  // namespace dirur::test
