// The objects of ArticleDbImport.h in a program that never links the library: built, copied and
// ended by the library's code through the ordinals.
#include "ArticleDbImport.h"
#include "MatArtikelSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct ImportObjectsItem {
  MATHANDLE article;
  float quantity;
  uint32_t flags;
  bool operator==(const ImportObjectsItem&) const = default;
};

std::vector<ImportObjectsItem> ImportObjectsItems(const CMatArtikelSet& set) {
  std::vector<ImportObjectsItem> items;
  for (MATLISTPOS pos = matdb::MatSet_GetHeadPosition(&set); pos;) {
    const CArtikelSetItem* item = matdb::MatSet_GetNext(&set, pos);
    items.push_back({item->article, item->quantity, item->flags});
  }
  return items;
}

TEST(ArticleDbImportObjects, ASetIsCopiedByTheLibraryAndTheCopyStandsAlone) {
  matdb::ArtikelSet set;
  EXPECT_TRUE(set->IsEmpty());
  matdb::MatSet_AddArticle(set.get(), 2.0f, 0x01000005, 0);
  matdb::MatSet_AddArticle(set.get(), 1.5f, 0x01000009, MAT_SET_TICKED);
  set->setKey = 0x01000001;
  const std::vector<ImportObjectsItem> filled = {{0x01000005, 2.0f, 0}, {0x01000009, 1.5f, MAT_SET_TICKED}};

  matdb::ArtikelSet copy(set);
  matdb::MatSet_RemoveAll(set.get());
  EXPECT_TRUE(set->IsEmpty());
  EXPECT_EQ(ImportObjectsItems(*copy), filled);
  EXPECT_EQ(copy->setKey, 0x01000001u);

  // Assignment replaces what the set held; assigning a set to itself keeps it.
  matdb::MatSet_AddArticle(set.get(), 4.0f, 0x01000007, 0);
  copy = *set;
  EXPECT_EQ(ImportObjectsItems(*copy), (std::vector<ImportObjectsItem>{{0x01000007, 4.0f, 0}}));
  copy = copy;
  EXPECT_EQ(copy->GetCount(), 1u);
}

TEST(ArticleDbImportObjects, ASetMadeFromAPlainSetHoldsItsItems) {
  matdb::ArtikelSet source;
  matdb::MatSet_AddArticle(source.get(), 1.0f, 0x01000003, MAT_SET_FIXED);
  const matdb::ArtikelSet made(*source);
  EXPECT_EQ(ImportObjectsItems(*made), (std::vector<ImportObjectsItem>{{0x01000003, 1.0f, MAT_SET_FIXED}}));
  const matdb::Scope scope;  // built and ended by the library, holding nothing
}

}  // namespace
