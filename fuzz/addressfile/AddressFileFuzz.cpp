// Address files of the address book, read and then searched as the search dialog does.
#include "fuzz/FuzzEntry.h"

#include "addrex/Address.h"

MVK_FUZZ_TARGET(addressfile) {
  mvkfuzz::QuietMessages();
  CMvkAdress book;
  if (book.OpenDb(mvkfuzz::ScratchFile(data, size, "Adressen.adr")) != 1) return 0;
  CMvkAdress::SetAnswerer([](const std::vector<const CMvkAdress::Record*>& matches) {
    return matches.empty() ? -1 : static_cast<int>(matches.size() - 1);
  });
  for (const char* search : {"", "a", "Str"}) {
    if (book.ShowSearchDialog(search) == 1 && book.GetName1().size() + book.GetZusatz().size() > (1u << 30))
      __builtin_trap();
  }
  CMvkAdress::SetAnswerer(nullptr);
  return 0;
}
