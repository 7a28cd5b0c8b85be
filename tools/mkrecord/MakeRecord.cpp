// mvkmkrecord: makes an empty material database as the installation ships it for a catalogue.
//   mvkmkrecord <file.mmd> <manufacturer ID> <manufacturer name>
// Runs at build time with a registry of its own (MVK_REGISTRY_DIR), so no user's settings change.

#include "ArticleDb.h"
#include "MatRecordList.h"
#include "os/FileSystem.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mvkmkrecord <file.mmd> <manufacturer ID> <manufacturer name>\n");
    return 2;
  }
  const std::filesystem::path path = argv[1];
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::filesystem::remove(path, ignored);
  if (MatCreateRecord(argv[2], argv[3], argv[1]) < 0) return 1;
  MatSaveModified(true);
  MatReleaseAll();
  if (!os::IsRegularFile(argv[1])) {
    std::fprintf(stderr, "mvkmkrecord: %s was not written\n", argv[1]);
    return 1;
  }
  return 0;
}
