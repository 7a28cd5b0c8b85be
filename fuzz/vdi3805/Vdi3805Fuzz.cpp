// VDI 3805 product data imported into a fresh record, then every value read back.
#include "fuzz/FuzzArticleDb.h"

#include "VdiProduct.h"

MVK_FUZZ_TARGET(vdi3805) {
  mvkfuzz::matdb::NewRecord();
  MatVdiImport(mvkfuzz::ScratchFile(data, size, "product.vdi").c_str());
  mvkfuzz::matdb::WalkCurrentRecord();
  MatReleaseAll();
  return 0;
}
