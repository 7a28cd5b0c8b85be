// Zip archives: every entry listed and extracted into a scratch folder.
#include "fuzz/FuzzEntry.h"

#include "Unzipper.h"

#include <filesystem>

MVK_FUZZ_TARGET(zip) {
  mvkfuzz::QuietMessages();
  std::string archive = mvkfuzz::ScratchFile(data, size, "fuzz.zip");
  const std::string folder = mvkfuzz::ScratchFolder() + "/unzipped";
  {
    CUnzipper unzipper;
    if (unzipper.OpenArchive(archive) && unzipper.FirstEntry()) {
      int count = 0;
      // FirstEntry already stands on an entry, so the body runs before NextEntry; after the 64th
      // entry count is 64 and NextEntry is no longer called.
      do {
        ZipEntryInfo info;
        if (unzipper.ReadEntryInfo(info)) unzipper.ExtractEntry(folder);
      } while (++count < 64 && unzipper.NextEntry());
    }
  }
  // With ec passed, a failed removal does not throw.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
