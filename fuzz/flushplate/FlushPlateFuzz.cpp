// The flush-plate article file of the drinking-water module ("Support/Spuelplatte.txt").
#include "fuzz/FuzzEntry.h"

#include "SpuelplattenArtikel.h"

MVK_FUZZ_TARGET(flushplate) {
  mvkfuzz::QuietMessages();
  SpuelplattenArtikel article;
  article.load(mvkfuzz::ScratchFile(data, size, "Spuelplatte.txt"));
  return 0;
}
