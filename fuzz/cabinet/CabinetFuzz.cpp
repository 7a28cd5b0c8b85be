// Cabinet archives: the entry list read and every entry extracted into a scratch folder.
#include "fuzz/FuzzEntry.h"

#include "CabinetHandling.h"

#include <filesystem>

MVK_FUZZ_TARGET(cabinet) {
  mvkfuzz::QuietMessages();
  std::string archive = mvkfuzz::ScratchFile(data, size, "fuzz.cab");
  const std::string folder = mvkfuzz::ScratchFolder() + "/uncabbed";
  {
    CCabDecompression cab;
    if (cab.OpenCabinet(archive, true) && cab.ListEntries()) {
      std::vector<std::string> names;
      for (const COMPRESSEDFILEINFO& e : cab.GetEntries()) names.push_back(e.name);
      if (names.size() > 64) names.resize(64);
      for (const std::string& name : names) cab.ExtractEntry(name, folder);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
