#include "VdiData.h"
#include "VdiFixture.h"

#include <array>
#include <string>
#include <vector>

namespace {

using namespace vdifix;

TEST(VdiKeys, EntriesFormsAndParsing) {
  struct EntryCase {
    const char* key;
    int position;
    int32_t expected;
  };
  const EntryCase entries[] = {
      {"1-2-?-4", 2, -1}, {"1-2-?-4", 3, 4}, {"1-2-?-4", 9, 0}, {"1-2-?-4", 0, 1},
      {"1-2-?-4", -1, 0}, {"", 0, 0},        {"7", 0, 7},
  };
  for (const EntryCase& c : entries)
    EXPECT_EQ(MatVdiKeyEntry(c.key, c.position), c.expected) << c.key << " " << c.position;

  std::string text;
  const int32_t values[] = {5, -1, 7};
  MatVdiFormatKey(values, text, 3);
  EXPECT_EQ(text, "5-?-7");
  MatVdiFormatKey(values, text, 0);
  EXPECT_EQ(text, "");

  int32_t parsed[kVdiVectorSize];
  MatVdiParseKey(parsed, "3-?-12");
  EXPECT_EQ(std::vector<int32_t>(parsed, parsed + 4), (std::vector<int32_t>{3, -1, 12, -1}));
  MatVdiParseKey(parsed, "1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16-17-18-19-20-21-22-23-24-25-26");
  EXPECT_EQ(parsed[23], 24) << "entries past the 24th are ignored";

  struct SetCase {
    const char* key;
    int position;
    int32_t value;
    int form;
    const char* expected;
  };
  const SetCase sets[] = {
      {"1-2", 3, 9, 0, "1-2-?-9-?-?-?-?-?-?-?-?-?-?-?-?-?-?"},
      {"1-2", 20, 9, 3, "1-2-?-?-?-?-?-?-?-?-?-?-?-?-?-?-?-?-?-?-9-?-?-?"},
      {"1-2", 20, 9, 0, "1-2-?-?-?-?-?-?-?-?-?-?-?-?-?-?-?-?"},
      {"1-2", 99, 9, 0, "1-2-?-?-?-?-?-?-?-?-?-?-?-?-?-?-?-?"},
  };
  for (const SetCase& c : sets) {
    std::string key = c.key;
    MatVdiSetKeyEntry(key, c.position, c.value, c.form);
    EXPECT_EQ(key, c.expected) << c.position << " form " << c.form;
  }
  EXPECT_EQ(MatVdiRecordType("710.01"), 0x7100001u);
  EXPECT_EQ(MatVdiRecordType("110"), 0x1100000u);
}

class VdiProduct : public VdiImport {
 public:
  CMatTableBody* ImportProduct(const std::vector<std::string>& lines = kProduct) {
    NewRecord();
    Import(Lines(lines));
    return At("VDI-Heizkoerper-2/100-1/110-1");
  }
};

TEST_F(VdiProduct, CrossReferenceRunsTheKeyFunctionForEveryCombination) {
  CMatTableBody* product = ImportProduct();
  ASSERT_TRUE(product);
  MatVdiBuildCrossReference(product);
  EXPECT_TRUE(boxes_.boxes.size() == 1) << "only the import's unknown type";
  const std::pair<const char*, const char*> cases[] = {
      {"A1/1/1", "1-1-0-1-1-0-0-0-0-0-0-0-0-0-0-1-1-1"}, {"A1/1/3", "1-1-0-1-1-0-0-0-0-0-0-0-0-0-0-1-1-3"},
      {"A1/2/1", "1-1-0-1-2-0-0-0-0-0-0-0-0-0-0-1-1-1"}, {"A1/2/3", "1-1-0-1-2-0-0-0-0-0-0-0-0-0-0-1-1-3"},
      {"A2/0/1", "1-1-0-2-0-0-0-0-0-0-0-0-0-0-0-1-1-1"}, {"A2/0/3", "1-1-0-2-0-0-0-0-0-0-0-0-0-0-0-1-1-3"},
  };
  for (const auto& [article, key] : cases) {
    EXPECT_EQ(Cross(article, 0), key) << article;
    EXPECT_EQ(Cross(article, 1), "810;1;" + std::string(article) + ";x") << article;
    std::string found;
    EXPECT_TRUE(MatVdiGetKeyOfArticle(found, 6, article));
    EXPECT_EQ(found, key);
    std::string back = "unchanged";
    EXPECT_EQ(MatVdiGetArticleOfKey(back, key, product), 7) << "the key function's result";
    EXPECT_EQ(back, article);
  }
  EXPECT_EQ(MatGetEntryCount(At("VDI-Heizkoerper-2/TGA-Nummer"), false), 7) << "six and the file's own";
  std::string found = "unchanged";
  EXPECT_FALSE(MatVdiGetKeyOfArticle(found, 2, "A1/1/1")) << "heating valves are no key sheet";
  EXPECT_FALSE(MatVdiGetKeyOfArticle(found, 6, "nirgends"));
  EXPECT_EQ(found, "unchanged");
}

TEST_F(VdiProduct, MissingKeyFunctionIsReported) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"010;6", "100;1;F", "110;1;P", "700;1;V"}, "Funktion <TGA_810> kann nicht gefunden werden"},
      {{"010;6", "100;1;F", "110;1;P", "820;1;EIGEN;x", "700;1;V"},
       "Funktion <EIGEN> kann nicht gefunden werden"},
  };
  for (const auto& [lines, message] : cases) {
    CMatTableBody* product = ImportProduct(lines);
    boxes_.boxes.clear();
    MatVdiBuildCrossReference(product);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, message);
  }
  boxes_.boxes.clear();
  MatVdiBuildCrossReference(At("VDI-Heizkoerper-2/100-1"));
  EXPECT_TRUE(boxes_.boxes.empty()) << "only products are processed";
}

TEST_F(VdiProduct, ArticleOfKeyWithoutKeyFunctionSearchesTheCrossReference) {
  CMatTableBody* product = ImportProduct({"010;6", "100;1;F", "110;1;P", "800;1;001002000003", "810;1;4711;a",
                                          "800;1;001002000004", "810;1;4712;b"});
  const std::pair<const char*, const char*> cases[] = {
      {"1-2-0-3", "4711"}, {"1-2-?-4", "4712"}, {"?-?-?-4", "4712"}, {"1-2-0-5", nullptr}, {"9", nullptr}};
  for (const auto& [key, article] : cases) {
    std::string found = "unchanged";
    EXPECT_EQ(MatVdiGetArticleOfKey(found, key, product), article ? 1 : 0) << key;
    EXPECT_EQ(found, article ? article : "unchanged") << key;
  }
}

TEST_F(VdiProduct, FindRecordDescendsAlongTheKey) {
  ImportProduct();
  const char* key = "1-1-0-1-2-0-0-0-0-0-0-0-0-0-0-1-1-3-1-2";
  const std::pair<const char*, const char*> cases[] = {
      {"100", "VDI-Heizkoerper-2/100-1"},
      {"110", "VDI-Heizkoerper-2/100-1/110-1"},
      {"700", "VDI-Heizkoerper-2/100-1/110-1/700-1"},
      {"710_01", "VDI-Heizkoerper-2/100-1/110-1/700-1/710_01-3"},
      {"710_11", "VDI-Heizkoerper-2/100-1/110-1/700-1/710_01-3/710_11-1"},
      {"710_05", "VDI-Heizkoerper-2/100-1/110-1/700-1/710_05-2"},
      {"710_12", nullptr},
      {"200", nullptr},
  };
  for (const auto& [name, path] : cases)
    EXPECT_EQ(MatVdiFindRecord(key, 6, name), path ? At(path) : nullptr) << name;
  EXPECT_EQ(MatVdiFindRecord(key, 2, "100"), nullptr);
  EXPECT_EQ(MatVdiFindRecord("2-1", 6, "100"), nullptr);
}

TEST_F(VdiProduct, TagTreeAndKeyCompletion) {
  CMatTableBody* product = ImportProduct();
  Cvdi3805Tag* root = MatVdiGetTagTree(nullptr, product);
  ASSERT_TRUE(root);
  EXPECT_EQ(MatVdiGetTagTree(nullptr, product), root) << "built once";
  EXPECT_EQ(root->number, 1);
  EXPECT_EQ(root->text, "Radiator");
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_TRUE(root->children[0]->isDefault);
  EXPECT_FALSE(root->children[1]->isDefault);
  ASSERT_EQ(root->children[0]->children.size(), 2u);
  EXPECT_EQ(root->children[0]->children[1]->text, "H2");
  std::string field;
  EXPECT_EQ(root->GetFieldText(field, 0, 2), "R");
  EXPECT_EQ(root->children[1]->GetFieldText(field, 0, 0), "2");

  struct Case {
    const char* key;
    bool reset;
    const char* expected;
  };
  const Case cases[] = {
      {"?", false, "1-1-?-1-1-0-?-?-?-?-?-?-?-?-?-?-?-?"},
      {"1-1-0-2-0-0-0-0-0-0-0-0-0-0-0-1-1-3-4-5-6-7-8-9", false, "1-1-0-2-0-0-0-0-0-0-0-0-0-0-0-1-1-3"},
      {"1-1-0-1-2-0-0-0-0-0-0-0-0-0-0-1-1-3", false, "1-1-0-1-2-0-0-0-0-0-0-0-0-0-0-1-1-3"},
      {"1-1-0-2-0-0-0-0-0-0-0-0-0-0-0-1-1-3", true, "1-1-0-1-1-0-?-?-?-?-?-?-?-?-?-1-1-3"},
      {"1-1-0-1-9-0", false, "1-1-0-1-1-0-?-?-?-?-?-?-?-?-?-?-?-?"},
  };
  for (const Case& c : cases) {
    std::string key = c.key;
    MatVdiCompleteKey(key, root, c.reset);
    EXPECT_EQ(key, c.expected) << c.key;
  }
  EXPECT_EQ(MatVdiNewTag(MatVdiRecordType("110"))->number, 0);
}

TEST_F(VdiProduct, CollectVariantsOfAnArticleList) {
  CMatTableBody* product = ImportProduct();
  CMatTableBody* list = MatCreateTable(At("VDI-Heizkoerper-2/100-1/110-1/700-1"), "Artikelliste", MAT_INT, 1);
  for (const char* key : {"1-1-0-1-1-0-0-0-0-0-0-0-0-0-0-1-0-1", "1-1-0-1-2-0-0-0-0-0-0-0-0-0-0-1-0-3",
                          "1-1-0-2-0-0-0-0-0-0-0-0-0-0-0-1-0-3"})
    MatSetValue(1, list, MatAddString(key), 0, 0);
  struct Case {
    const char* key;
    int matches;
    std::vector<int32_t> groups;  // position 3
    std::vector<int32_t> rows;    // position 17
  };
  const Case cases[] = {
      {"1-1-0-0-0-0-0-0-0-0-0-0-0-0-0-1", 3, {1, 2}, {1, 3}},
      {"1-1-0-1-0-0-0-0-0-0-0-0-0-0-0-1", 2, {1}, {1, 3}},
      {"1-1-0-0-0-0-0-0-0-0-0-0-0-0-0-1-0-3", 2, {1, 2}, {3}},
      {"1-1-0-0-0-0-0-0-0-0-0-0-0-0-0-2", 0, {}, {}},
  };
  for (const Case& c : cases) {
    std::array<std::vector<int32_t>, 22> lists;
    EXPECT_EQ(MatVdiCollectVariants(c.key, lists, product), c.matches) << c.key;
    EXPECT_EQ(lists[1], c.groups) << c.key;
    EXPECT_EQ(lists[15], c.rows) << c.key;
  }
}

TEST_F(VdiProduct, TreesAndFunctionsGoWithTheirTables) {
  CMatTableBody* product = ImportProduct();
  ASSERT_TRUE(MatVdiGetTagTree(nullptr, product));
  ASSERT_TRUE(MatVdiFindFunction(product, "TGA_810"));
  for (int round = 0; round < 20; ++round) {
    MatFrame::Get().Clear();
    CMatTableBody* again = ImportProduct({"010;6", "100;1;F", "110;1;Andere", "200;4;G"});
    Cvdi3805Tag* root = MatVdiGetTagTree(nullptr, again);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->table, again);
    EXPECT_EQ(root->text, "Andere");
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0]->number, 4);
    EXPECT_EQ(MatVdiFindFunction(again, "TGA_810"), nullptr);
  }
}

TEST_F(VdiProduct, FailingKeyFunctionsAddNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"610;2;DO WHILE (.TRUE.)", "610;3;END DO"},
      {"610;2;I = 1 / 0", "610;3;I = 2"},
      {"610;2;TGA_810 = TGA_810(K, L)", "610;3;I = 2"},
  };
  for (const auto& [first, second] : cases) {
    MatVdiReleaseData();
    CMatTableBody* product = ImportProduct({"010;6", "100;1;F", "110;1;P", "600;1;CHARACTER(58) K",
                                            "600;2;CHARACTER(80) L", "600;3;INTEGER FUNCTION TGA_810(K, L)",
                                            "610;1;INTEGER FUNCTION TGA_810", "610;1;INTEGER I", first,
                                            second, "610;4;L = '810;1;A;'", "610;5;END FUNCTION TGA_810"});
    boxes_.boxes.clear();
    MatVdiBuildCrossReference(product);
    EXPECT_TRUE(boxes_.boxes.empty()) << first;
    EXPECT_EQ(MatGetEntryCount(At("VDI-Heizkoerper-2/TGA-Nummer"), false), 0) << first;
    std::string article = "unchanged";
    EXPECT_EQ(MatVdiGetArticleOfKey(article, "1-1", product), 0) << first;
    EXPECT_EQ(article, "unchanged") << first;
    EXPECT_TRUE(MatVdiErrorFlag()) << first;
  }
}

TEST_F(MatTest, RecordTextIsTheValueUnderTheTablesOwnName) {
  NewRecord();
  CMatTableBody* named = MatCreateTable(nullptr, "710_05-1", MAT_STRING, 1);
  MatSetValue("T5;x", named, MatStringToHandle("710_05-1"), 0, 0);
  CMatTableBody* line = MatCreateTable(nullptr, "200-1", MAT_STRLINE, 1);
  MatSetValue("G1", line, 0, 0, 0);
  // A table whose name text was cut to empty has no name to look its text up under, even while
  // another key's text is empty as well.
  CMatTableBody* nameless = MatCreateTable(nullptr, "R", MAT_STRING, 1);
  MATHANDLE own = MatStringToHandle("R");
  MATHANDLE other = MatAddString("K");
  MatSetValue("eigen", nameless, own, 0, 0);
  MatSetValue("fremd", nameless, other, 0, 0);
  MatReplaceString(own, "");
  MatReplaceString(other, "");
  const std::pair<CMatTableBody*, std::string> cases[] = {{named, "T5;x"}, {line, "G1"}, {nameless, ""}};
  for (const auto& [table, text] : cases)
    EXPECT_EQ(MatVdiRecordText(table), text) << MatGetTableNameStr(table);
}

}  // namespace
