#include "CadTestDrawing.h"
#include "DrawingFiles.h"
#include "EntityUtil.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "XDataFiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace cad;

namespace {

RESBUFCLASS listOf(const std::vector<ResItem>& items) {
  return RESBUFCLASS(chainFromItems(items));
}

std::vector<ResItem> itemsOf(const RESBUFCLASS& list) {
  return itemsFromChain(list.Get());
}

Bytes bytes(size_t n, uint8_t first = 0) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

ResItem app(const char* name) {
  return {1001, std::string(name)};
}
ResItem text(const char* t) {
  return {1000, std::string(t)};
}

}  // namespace

// ---- filer

TEST(XDataFiler, ShortRecordFailsAtFirstMissingReadAndAfter) {
  RESBUFCLASS list = listOf({app("MVK_TW_BT"), text("a"), {1071, int32_t(7)}});
  mvkDbXDataFiler filer(nullptr, 2, nullptr);
  filer.setResbuf(&list);
  std::string s;
  int i = -1;
  double d = -2;
  std::string later = "keep";
  EXPECT_EQ(filer.readString(s), 0);
  EXPECT_EQ(filer.readInt32(i), 0);
  EXPECT_EQ(filer.readDouble(d), 3);
  EXPECT_EQ(filer.readString(later), 3);
  EXPECT_EQ(s, "a");
  EXPECT_EQ(i, 7);
  EXPECT_EQ(d, -2);
  EXPECT_EQ(later, "keep");
  EXPECT_EQ(filer.status(), 3);
  // Sticky: a writer sees the failure.
  EXPECT_EQ(filer.writeInt32(1), 3);
}

TEST(XDataFiler, MistypedItemsGiveThreeAndKeepTheTarget) {
  struct Case {
    const char* name;
    ResItem item;
    std::function<int(mvkDbXDataFiler&)> read;
  };
  const std::vector<Case> cases = {
      {"string from 1005",
       {1005, std::string("1F")},
       [](auto& f) {
         std::string v = "x";
         return f.readString(v);
       }},
      {"handle from 1000",
       {1000, std::string("1F")},
       [](auto& f) {
         std::string v;
         return f.readHandle(v);
       }},
      {"int from 1070",
       {1070, int16_t(1)},
       [](auto& f) {
         int v = 0;
         return f.readInt32(v);
       }},
      {"bool from 1071",
       {1071, int32_t(1)},
       [](auto& f) {
         bool v = false;
         return f.readBool(v);
       }},
      {"double from 1071",
       {1071, int32_t(1)},
       [](auto& f) {
         double v = 0;
         return f.readDouble(v);
       }},
      {"float from 1000",
       {1000, std::string("1.5")},
       [](auto& f) {
         float v = 0;
         return f.readFloat(v);
       }},
      {"1000 of foreign kind",
       {1000, int32_t(4)},
       [](auto& f) {
         std::string v;
         return f.readString(v);
       }},
  };
  for (const Case& c : cases) {
    RESBUFCLASS list = listOf({app("A"), c.item});
    mvkDbXDataFiler filer(nullptr, 1, nullptr);
    filer.setResbuf(&list);
    EXPECT_EQ(c.read(filer), 3) << c.name;
  }
  mvkDbXDataFiler detached(nullptr, 1, nullptr);
  std::string v;
  EXPECT_EQ(detached.readString(v), 3);
}

TEST(XDataFiler, WritesAndReadsEveryKind) {
  RESBUFCLASS list;
  list.Add(1001, "MVK_TW_MAT");
  mvkDbXDataFiler filer(nullptr, 9, nullptr);
  filer.setResbuf(&list);
  EXPECT_EQ(filer.writeString(std::string("Rohr")), 0);
  EXPECT_EQ(filer.writeString("text"), 0);
  EXPECT_EQ(filer.writeHandle("2A"), 0);
  EXPECT_EQ(filer.writeInt32(-12), 0);
  EXPECT_EQ(filer.writeBool(true), 0);
  EXPECT_EQ(filer.writeDouble(2.25), 0);
  EXPECT_EQ(filer.writeFloat(1.5f), 0);
  EXPECT_EQ(itemsOf(list), (std::vector<ResItem>{app("MVK_TW_MAT"),
                                                 text("Rohr"),
                                                 text("text"),
                                                 {1005, std::string("2A")},
                                                 {1071, int32_t(-12)},
                                                 {1070, int16_t(1)},
                                                 {1040, 2.25},
                                                 {1040, 1.5}}));
  mvkDbXDataFiler reader(nullptr, 9, nullptr);
  reader.setResbuf(&list);
  std::string a, b, h;
  int i = 0;
  bool flag = false;
  double d = 0;
  float f = 0;
  EXPECT_EQ(reader.readString(a) + reader.readString(b) + reader.readHandle(h) + reader.readInt32(i) +
                reader.readBool(flag) + reader.readDouble(d) + reader.readFloat(f),
            0);
  EXPECT_EQ(a + "|" + b + "|" + h, "Rohr|text|2A");
  EXPECT_EQ(i, -12);
  EXPECT_TRUE(flag);
  EXPECT_EQ(d, 2.25);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(reader.status(), 0);
}

TEST(XDataFiler, FailedAppendKeepsStatusThree) {
  mvkDbXDataFiler filer(nullptr, 1, nullptr);
  EXPECT_EQ(filer.writeString("x"), 3);
  RESBUFCLASS list;
  list.Add(1001, "A");
  filer.setResbuf(&list);
  EXPECT_EQ(filer.writeInt32(5), 3);
  EXPECT_EQ(filer.status(), 3);
  EXPECT_EQ(chainLength(list.Get()), 2u);
}

// ---- chain helpers

TEST(ChainHelpers, FindItems) {
  RESBUFCLASS list = listOf({app("A"), text("x"), {1070, int16_t(1)}, text("y")});
  ResBuf* head = list.Get();
  EXPECT_EQ(findRbByType(head, 1070), head->next()->next());
  EXPECT_EQ(findRbByType(head, 1040), nullptr);
  EXPECT_EQ(findRbByType(nullptr, 1000), nullptr);
  EXPECT_EQ(findRbBefore(head, 1000), head);
  EXPECT_EQ(findRbBefore(head->next(), 1000), head->next()->next());
  EXPECT_EQ(findRbBefore(head, 1040), lastOf(head));
  EXPECT_EQ(findRbBefore(nullptr, 1000), nullptr);
  EXPECT_EQ(setRbString(head->next(), "neu"), RTNORM);
  EXPECT_EQ(head->next()->asText(), "neu");
  EXPECT_EQ(setRbString(nullptr, "neu"), RTERROR);
  EXPECT_EQ(setRbString(head->next(), nullptr), RTERROR);
  EXPECT_EQ(head->next()->asText(), "neu");
}

TEST(ChainHelpers, BinaryChunks) {
  struct Case {
    const char* name;
    std::vector<ResItem> items;
    int length;
    int strict;
    bool expected;
  };
  const std::vector<ResItem> twoFull = {
      text("head"), app("APP"), {1004, bytes(127)}, {1004, bytes(127, 127)}, {1004, bytes(3)}};
  const std::vector<ResItem> lastOf80 = {
      text("head"), app("APP"), {1004, bytes(127)}, {1004, bytes(80, 127)}};
  const std::vector<Case> cases = {
      {"254 from two full chunks", twoFull, 254, 1, true},
      {"200 over 80 lax", lastOf80, 200, 0, true},
      {"200 over 80 strict", lastOf80, 200, 1, false},
      {"207 over 80 strict", lastOf80, 207, 1, true},
      {"more than stored", lastOf80, 300, 0, false},
      {"short full chunk", {text("h"), app("APP"), {1004, bytes(100)}, {1004, bytes(100)}}, 200, 0, false},
      {"chunk of another kind", {text("h"), app("APP"), {1004, bytes(127)}, text("x")}, 200, 0, false},
      {"no chunk", {text("h"), app("APP"), text("x")}, 10, 0, false},
      {"no application", {text("h"), app("OTHER"), {1004, bytes(127)}}, 10, 0, false},
      {"application only as first item", {app("APP"), {1004, bytes(127)}}, 10, 0, false},
      {"length zero", lastOf80, 0, 1, true},
      {"negative length", lastOf80, -1, 0, false},
  };
  for (const Case& c : cases) {
    RESBUFCLASS list = listOf(c.items);
    std::vector<uint8_t> out(400, 0xEE);
    EXPECT_EQ(readXDataBinary(&list, c.length, out.data(), "app", c.strict), c.expected) << c.name;
    if (c.expected && c.length > 0) {
      EXPECT_EQ(out[0], 0) << c.name;
      EXPECT_EQ(out[c.length - 1], static_cast<uint8_t>(c.length - 1)) << c.name;
      EXPECT_EQ(out[c.length], 0xEE) << c.name;
    }
  }
  RESBUFCLASS claims =
      listOf({text("h"), app("APP"), {1004, bytes(200)}, {1004, bytes(10)}, text("x"), {1004, bytes(5)}});
  EXPECT_EQ(getXDataBinaryLength(&claims, "App"), 137);
  RESBUFCLASS single = listOf({app("APP")});
  EXPECT_EQ(getXDataBinaryLength(&single, "APP"), 0);
  EXPECT_EQ(getXDataBinaryLength(nullptr, "APP"), 0);
}

TEST(ChainHelpers, ReadStringsOfABlock) {
  RESBUFCLASS list =
      listOf({text("h"), app("HIHEIZSTL"), text("a"), text("b"), {1070, int16_t(1)}, text("c")});
  std::string s;
  EXPECT_TRUE(readXDataString(&list, &s, "HSHEIZSTL", true));
  EXPECT_EQ(s, "a");
  EXPECT_TRUE(readXDataString(&list, &s, "HSHEIZSTL", false));
  EXPECT_EQ(s, "b");
  // A non-text item ends the block and clears the position; the next call starts again.
  EXPECT_FALSE(readXDataString(&list, &s, "HSHEIZSTL", false));
  EXPECT_TRUE(readXDataString(&list, &s, "HSHEIZSTL", false));
  EXPECT_EQ(s, "a");
  EXPECT_FALSE(readXDataString(&list, &s, "OTHER", true));
  EXPECT_FALSE(readXDataString(&list, nullptr, "HIHEIZSTL", true));
  EXPECT_FALSE(readXDataString(nullptr, &s, "HIHEIZSTL", true));
  RESBUFCLASS empty;
  EXPECT_FALSE(readXDataString(&empty, &s, "HIHEIZSTL", true));
  // Emptying the list forgets the position.
  EXPECT_TRUE(readXDataString(&list, &s, "HIHEIZSTL", true));
  list.Clear();
  list.Add(1000, "z");
  EXPECT_FALSE(readXDataString(&list, &s, "", false));
}

TEST(ChainHelpers, AppendStrings) {
  RESBUFCLASS list = listOf({text("h"), app("A"), text("old1"), text("old2"), app("B"), text("b")});
  EXPECT_FALSE(appendXDataString(&list, "x", "A", false));  // no block started on this list
  EXPECT_TRUE(appendXDataString(&list, "n1", "a", true));
  EXPECT_TRUE(appendXDataString(&list, "n2", "", false));
  EXPECT_EQ(itemsOf(list),
            (std::vector<ResItem>{text("h"), app("A"), text("n1"), text("n2"), app("B"), text("b")}));
  EXPECT_TRUE(appendXDataString(&list, "c1", "C", true));
  EXPECT_TRUE(appendXDataString(&list, "c2", "C", false));
  EXPECT_EQ(itemsOf(list), (std::vector<ResItem>{text("h"), app("A"), text("n1"), text("n2"), app("B"),
                                                 text("b"), app("C"), text("c1"), text("c2")}));
  EXPECT_EQ(list.Last()->asText(), "c2");
  EXPECT_FALSE(appendXDataString(&list, nullptr, "C", false));
  EXPECT_FALSE(appendXDataString(nullptr, "x", "C", true));
  RESBUFCLASS empty;
  EXPECT_FALSE(appendXDataString(&empty, "x", "C", true));
  // A list that was emptied forgets its position.
  list.Clear();
  list.Add(1000, "h");
  EXPECT_FALSE(appendXDataString(&list, "x", "", false));
}

TEST(ChainHelpers, ClearApplicationKeepsOtherBlocks) {
  RESBUFCLASS list = listOf({text("h"), app("A"), text("a1"), text("a2"), app("B"), text("b")});
  EXPECT_EQ(clearXDataApp(&list, "a"), 0);
  EXPECT_EQ(itemsOf(list), (std::vector<ResItem>{text("h"), app("A"), app("B"), text("b")}));
  EXPECT_EQ(clearXDataApp(&list, "B"), 0);
  EXPECT_EQ(itemsOf(list), (std::vector<ResItem>{text("h"), app("A"), app("B")}));
  EXPECT_EQ(list.Last()->asText(), "B");
  EXPECT_EQ(clearXDataApp(&list, ""), 0);
  EXPECT_EQ(clearXDataApp(nullptr, "A"), 0);
  EXPECT_EQ(chainLength(list.Get()), 3u);
}

// ---- type block

namespace {

std::vector<ResItem> typeBlock(const char* a, const char* b, const char* c, const char* handle,
                               int16_t value) {
  return {{-3, {}},     app("MARVEK"), {1002, std::string("{")}, text(a),
          text(b),      text(c),       {1002, std::string("}")}, {1005, std::string(handle)},
          {1070, value}};
}

std::vector<ResItem> concat(std::vector<ResItem> a, const std::vector<ResItem>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(TypeBlock, DefaultBlockAndSecondCallChangesNothing) {
  RESBUFCLASS list = listOf({{0, std::string("INSERT")}, {8, std::string("0")}});
  ASSERT_TRUE(normalizeTypeXData(&list, "MARVEK", "MARVEK_1988"));
  const std::vector<ResItem> expected = concat({{0, std::string("INSERT")}, {8, std::string("0")}},
                                               concat(typeBlock("", "", "", "", 0), {app("MARVEK_1988")}));
  EXPECT_EQ(itemsOf(list), expected);
  ASSERT_TRUE(normalizeTypeXData(&list, "MARVEK", "MARVEK_1988"));
  EXPECT_EQ(itemsOf(list), expected);
  EXPECT_EQ(list.Last()->asText(), "MARVEK_1988");
}

TEST(TypeBlock, Rebuilds) {
  const std::vector<ResItem> results = {app("MARVEK_1988"), {1004, bytes(127)}, {1004, bytes(20)}};
  struct Case {
    const char* name;
    std::vector<ResItem> items;
    const char* resultApp;
    std::vector<ResItem> expected;
  };
  const std::vector<Case> cases = {
      {"reference keeps texts, handle and results, not the value",
       concat(concat({{0, std::string("INSERT")}}, typeBlock("a", "b", "c", "1F", 5)), results),
       "MARVEK_1988",
       concat(concat({{0, std::string("INSERT")}}, typeBlock("a", "b", "c", "1F", 0)), results)},
      {"line keeps the value",
       concat(concat({{0, std::string("LINE")}}, typeBlock("a", "b", "c", "1F", 5)), results), "MARVEK_1988",
       concat(concat({{0, std::string("LINE")}}, typeBlock("a", "b", "c", "1F", 5)), results)},
      {"lightweight polyline keeps the value",
       concat({{0, std::string("LWPOLYLINE")}}, typeBlock("a", "b", "c", "1F", 4)), "MARVEK_1988",
       concat(concat({{0, std::string("LWPOLYLINE")}}, typeBlock("a", "b", "c", "1F", 4)),
              {app("MARVEK_1988")})},
      {"results without result application are dropped",
       concat(concat({{0, std::string("INSERT")}}, typeBlock("a", "b", "c", "1F", 5)), results), nullptr,
       concat({{0, std::string("INSERT")}}, typeBlock("a", "b", "c", "1F", 0))},
      {"chunks before the result block are dropped",
       concat(concat({{0, std::string("INSERT")}}, typeBlock("a", "b", "c", "1F", 5)),
              {{1011, Point3d(1, 2, 3)}, {1004, bytes(5)}, app("MARVEK_1988"), {1004, bytes(9)}}),
       "MARVEK_1988",
       concat(concat({{0, std::string("INSERT")}}, typeBlock("a", "b", "c", "1F", 0)),
              {app("MARVEK_1988"), {1004, bytes(9)}})},
      {"foreign shape gives the default",
       {{0, std::string("INSERT")}, {-3, {}}, app("MARVEK"), text("x"), {1070, int16_t(3)}},
       "R",
       concat(concat({{0, std::string("INSERT")}}, typeBlock("", "", "", "", 0)), {app("R")})},
      {"block of another application",
       concat({{0, std::string("INSERT")}, {-3, {}}, app("OTHER")}, {{1002, std::string("{")},
                                                                     text("a"),
                                                                     text("b"),
                                                                     text("c"),
                                                                     {1002, std::string("}")},
                                                                     {1005, std::string("1")},
                                                                     {1070, int16_t(1)}}),
       nullptr, concat({{0, std::string("INSERT")}}, typeBlock("", "", "", "", 0))},
  };
  for (const Case& c : cases) {
    RESBUFCLASS list = listOf(c.items);
    EXPECT_TRUE(normalizeTypeXData(&list, "MARVEK", c.resultApp)) << c.name;
    EXPECT_EQ(itemsOf(list), c.expected) << c.name;
    EXPECT_EQ(list.Last(), lastOf(list.Get())) << c.name;
  }
}

TEST(TypeBlock, PositionChunkKeepsEverything) {
  const std::vector<ResItem> items =
      concat(concat({{0, std::string("INSERT")}}, typeBlock("a", "b", "c", "1F", 5)),
             {{1011, Point3d(1, 2, 3)}, {1004, bytes(8)}, app("MARVEK_1988"), {1004, bytes(9)}});
  RESBUFCLASS list = listOf(items);
  EXPECT_TRUE(normalizeTypeXData(&list, "MARVEK", "MARVEK_1988"));
  EXPECT_EQ(itemsOf(list), items);
  RESBUFCLASS empty;
  EXPECT_FALSE(normalizeTypeXData(&empty, "MARVEK", "MARVEK_1988"));
}

// ---- article sets

class ArticleRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    MatReleaseAll();
    ASSERT_EQ(MatCreateRecord("ABCD", "Hersteller", nullptr), 0);
  }
  void TearDown() override { MatReleaseAll(); }
  MATHANDLE H(const char* name) {
    MATHANDLE h = MatStringToHandle(name);
    return h ? h : MatAddString(name);
  }
};

TEST_F(ArticleRecord, WritesAmountAndItems) {
  RESBUFCLASS list = listOf({text("h"), app("SET"), text("A#DIN1988#B#12"), text("second"), text("3"),
                             text("old:1:0"), app("NEXT"), text("n")});
  CMatArtikelSet set;
  set.amount = 2;
  set.unchanged = 0;
  set.AddArticle(1.6f, H("4711"), 0)->flags = 9;
  set.AddArticle(3, H("R:1"), 0);
  ASSERT_TRUE(writeArticleRecord(&list, &set, "SET", 2));
  EXPECT_EQ(itemsOf(list),
            (std::vector<ResItem>{text("h"), app("SET"), text("A#DIN1988#B#12"), text("second"), text("2"),
                                  text("4711:2:9"), text("R:1:3:0"), app("NEXT"), text("n")}));
  CMatArtikelSet back;
  ASSERT_TRUE(readArticleRecord(&list, &back, "SET", 2));
  EXPECT_EQ(back.GetCount(), 2u);
  EXPECT_EQ(back.FindArticle(H("4711"))->quantity, 2.0f);
  EXPECT_EQ(back.FindArticle(H("4711"))->flags, 9u);
  EXPECT_EQ(back.FindArticle(H("R:1"))->quantity, 3.0f);
  EXPECT_EQ(back.unchanged, 0);
}

TEST_F(ArticleRecord, UnchangedSetWritesAmountOnly) {
  RESBUFCLASS list = listOf({text("h"), app("SET"), text("lead")});
  CMatArtikelSet set;
  set.amount = 4;
  set.AddArticle(1, H("4711"), 0);
  ASSERT_TRUE(writeArticleRecord(&list, &set, "SET", 1));
  EXPECT_EQ(itemsOf(list), (std::vector<ResItem>{text("h"), app("SET"), text("lead"), text("4")}));
  CMatArtikelSet back;
  back.unchanged = 1;
  back.AddArticle(1, H("x"), 0);
  ASSERT_TRUE(readArticleRecord(&list, &back, "SET", 1));
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_EQ(back.unchanged, 1);
}

TEST_F(ArticleRecord, MissingLeadingStringChangesNothing) {
  const std::vector<ResItem> items = {text("h"), app("SET"), text("only")};
  RESBUFCLASS list = listOf(items);
  CMatArtikelSet set;
  EXPECT_FALSE(writeArticleRecord(&list, &set, "SET", 2));
  EXPECT_EQ(itemsOf(list), items);
  set.AddArticle(1, H("keep"), 0);
  EXPECT_FALSE(readArticleRecord(&list, &set, "SET", 2));
  EXPECT_EQ(set.GetCount(), 1u);
}

TEST_F(ArticleRecord, NewBlockWithoutLeadingStrings) {
  RESBUFCLASS list = listOf({text("h")});
  CMatArtikelSet set;
  set.amount = 1;
  set.unchanged = 0;
  set.AddArticle(2, H("4711"), 0);
  ASSERT_TRUE(writeArticleRecord(&list, &set, "SET", 0));
  EXPECT_EQ(itemsOf(list), (std::vector<ResItem>{text("h"), app("SET"), text("1"), text("4711:2:0")}));
}

TEST_F(ArticleRecord, BadItemStringsAreSkipped) {
  RESBUFCLASS list = listOf({text("h"), app("SET"), text("3"), text("4711"), text("4711:2"), text("4711:x:1"),
                             text("4711:2:y"), text("4711::1"), text("4711:2:"), text("4711:nan:1"),
                             text("4711:2:99999999999"), text("4712:5:1")});
  const MATHANDLE known = H("4712");
  CMatArtikelSet set;
  ASSERT_TRUE(readArticleRecord(&list, &set, "SET", 0));
  ASSERT_EQ(set.GetCount(), 1u);
  EXPECT_EQ(set.GetHead()->article, known);
  EXPECT_EQ(set.GetHead()->flags, 1u);
}

// ---- per-object values and settings on a point

class ObjectValues : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    vars_ = std::make_unique<MARVEKVARS>(&db);
    setMarvekVars(vars_.get());
  }
  void TearDown() override {
    setMarvekVars(nullptr);
    vars_.reset();
    CadTestDrawing::TearDown();
  }
  std::unique_ptr<MARVEKVARS> vars_;
};

TEST_F(ObjectValues, MissingValueIsCreated) {
  std::string handle = objectIdToHandle(line("0"));
  std::string value = "start";
  EXPECT_EQ(getObjectDictValue(handle, "TW_X", value), 0);
  EXPECT_EQ(value, "start");
  EXPECT_EQ(setObjectDictValue(handle, "TW_X", "neu"), 0);
  value.clear();
  EXPECT_EQ(getObjectDictValue(handle, "TW_X", value), 0);
  EXPECT_EQ(value, "neu");
  EXPECT_EQ(getObjectDictValue("", "TW_X", value), 3);
  EXPECT_EQ(setObjectDictValue("", "TW_X", "v"), 3);
  EXPECT_EQ(getObjectDictValue("FFFFF", "TW_X", value), 3);
  setMarvekVars(nullptr);
  EXPECT_EQ(getObjectDictValue(handle, "TW_X", value), 3);
  EXPECT_EQ(setObjectDictValue(handle, "TW_X", "v"), 3);
}

TEST_F(ObjectValues, ReaderReadsPairsAndErasesThePoint) {
  ASSERT_EQ(addRegApp("MVKALT"), RTNORM);
  ObjectId point = append(std::make_unique<cad::Point>(Point3d(5, 6, 0)), "MARVEK");
  ObjectId elsewhere = append(std::make_unique<cad::Point>(Point3d(5, 6, 0)), "0");
  {
    ObjectPointer<Entity> e(point, OpenMode::kForWrite);
    RESBUFCLASS data = listOf({app("MVKALT"),
                               text("TW_A"),
                               {1010, Point3d(1.5, 0, 0)},
                               text("TW_B"),
                               {1010, Point3d(2, 3, 4)},
                               text("dangling")});
    ASSERT_EQ(e->setXData(data.Get()), eOk);
  }
  {
    mvkResbufReader reader;
    EXPECT_FALSE(reader.open(1, 1, 0, "MVKALT"));
    ASSERT_TRUE(reader.open(5, 6, 0, "MVKALT"));
    EXPECT_EQ(reader.handle(), objectIdToHandle(point));
    std::string name;
    mvkBasePoint3d p;
    ASSERT_TRUE(reader.readNext(name, p));
    EXPECT_EQ(name, "TW_A");
    EXPECT_EQ(p.x, 1.5);
    ASSERT_TRUE(reader.readNext(name, p));
    EXPECT_EQ(name, "TW_B");
    EXPECT_EQ(p.z, 4);
    EXPECT_FALSE(reader.readNext(name, p));
  }
  EXPECT_FALSE(ObjectPointer<Entity>(point, OpenMode::kForRead));
  EXPECT_TRUE(ObjectPointer<Entity>(elsewhere, OpenMode::kForRead));
}
