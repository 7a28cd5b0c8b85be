// mvkmkrecord: makes a material database as the installation ships it for a catalogue: empty, or with
// the tables of a text database.
//   mvkmkrecord <file.mmd> <manufacturer ID> <manufacturer name> [text database]
// Runs at build time with a registry of its own (MVK_REGISTRY_DIR), so no user's settings change.

#include "ArticleDb.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "os/FileSystem.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr,
                 "usage: mvkmkrecord <file.mmd> <manufacturer ID> <manufacturer name> [text database]\n");
    return 2;
  }
  const std::filesystem::path path = argv[1];
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::filesystem::remove(path, ignored);
  if (MatCreateRecord(argv[2], argv[3], argv[1]) < 0) return 1;
  if (argc == 5 && MatImportTextFileFrom(0, argv[4]) != 1) {
    std::fprintf(stderr, "mvkmkrecord: %s could not be loaded\n", argv[4]);
    return 1;
  }
  MatSaveModified(true);
  MatReleaseAll();
  if (!os::IsRegularFile(argv[1])) {
    std::fprintf(stderr, "mvkmkrecord: %s was not written\n", argv[1]);
    return 1;
  }
  return 0;
}
