#include "XDataBinary.h"

#include "cad/Status.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace cad;

namespace {

Bytes Pattern(size_t n, uint8_t start = 0) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), start);
  return b;
}

// A chain: a leading item, the application, a text, then the given byte items.
ResBufPtr Chain(const std::vector<Bytes>& chunks, const char* app = "MARVEK") {
  RESBUFCLASS list;
  list.Add(1001, "ACAD");
  list.Add(1000, "lead");
  list.Add(1001, app);
  list.Add(1000, "text");
  for (const Bytes& b : chunks) list.Append(std::make_unique<ResBuf>(1004, b));
  return list.Detach();
}

std::vector<size_t> ChunkSizes(const RESBUFCLASS& list) {
  std::vector<size_t> sizes;
  for (const ResBuf* item = list.Get(); item; item = item->next())
    if (item->restype == 1004) sizes.push_back(item->asBytes().size());
  return sizes;
}

}  // namespace

TEST(XDataBinary, WritingMakesOneChunkPerPiece) {
  struct Case {
    std::vector<Bytes> before;
    int16_t length;
    std::vector<size_t> after;
  } cases[] = {
      {{}, 26, {26}},
      {{}, 300, {127, 127, 46}},
      {{}, 254, {127, 127}},
      {{Pattern(127), Pattern(127), Pattern(46)}, 100, {100}},  // no stale chunks behind a shorter block
      {{Pattern(10)}, 300, {127, 127, 46}},
      {{Pattern(127), Pattern(127), Pattern(46)}, 0, {127, 127, 46}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    RESBUFCLASS list(Chain(c.before));
    Bytes data = Pattern(c.length > 0 ? c.length : 0, 7);
    EXPECT_EQ(setXDataBinary(list.Get(), c.length, data.data()), RTNORM);
    list.SetLast();
    EXPECT_EQ(ChunkSizes(list), c.after);
    if (c.length <= 0) continue;
    EXPECT_EQ(lastOf(list.Get())->restype, 1004);
    EXPECT_EQ(getXDataBinaryLength(&list, "MARVEK"), c.length);
    for (int strict : {0, 1}) {
      Bytes read(c.length);
      EXPECT_EQ(getXDataBinary(&list, c.length, read.data(), "MARVEK", strict), 1) << strict;
      EXPECT_EQ(read, data);
    }
    Bytes read(c.length);
    EXPECT_EQ(readXDataBinary(list.Get(), c.length, read.data()), RTNORM);
    EXPECT_EQ(read, data);
  }
}

TEST(XDataBinary, WritingNeverOverwritesItemsOfAnotherKind) {
  RESBUFCLASS list(Chain({Pattern(127)}));
  list.Add(1000, "after");
  Bytes data = Pattern(200);
  EXPECT_EQ(setXDataBinary(list.Get(), 200, data.data()), RTNORM);
  std::vector<int> codes;
  for (const ResBuf* item = list.Get(); item; item = item->next()) codes.push_back(item->restype);
  EXPECT_EQ(codes, (std::vector<int>{1001, 1000, 1001, 1000, 1004, 1004, 1000}));
  EXPECT_EQ(lastOf(list.Get())->asText(), "after");
}

TEST(XDataBinary, ReadingFindsTheApplicationIgnoringCase) {
  RESBUFCLASS list(Chain({Pattern(30)}));
  Bytes read(30);
  EXPECT_EQ(getXDataBinary(&list, 30, read.data(), "marvek", 1), 1);
  EXPECT_EQ(read, Pattern(30));
  EXPECT_EQ(getXDataBinaryLength(&list, "Marvek"), 30);
  EXPECT_EQ(getXDataBinaryLength(&list, "OTHER"), 0);
}

TEST(XDataBinary, ReadsThatFail) {
  struct Case {
    const char* what;
    std::vector<Bytes> chunks;
    int16_t length;
    int strict;
    int result;
  } cases[] = {
      {"no byte items", {}, 10, 0, 0},
      {"short full chunk", {Pattern(60)}, 127, 0, 0},
      {"short last chunk", {Pattern(127), Pattern(20)}, 200, 0, 0},
      {"missing chunk", {Pattern(127)}, 200, 0, 0},
      {"longer last chunk, lax", {Pattern(127), Pattern(80)}, 200, 0, 1},
      {"longer last chunk, strict", {Pattern(127), Pattern(80)}, 200, 1, 0},
      {"exact full chunks stop looking", {Pattern(127), Pattern(127), Pattern(3)}, 254, 1, 1},
      {"zero length", {Pattern(5)}, 0, 1, 1},
      {"negative length", {Pattern(5)}, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RESBUFCLASS list(Chain(c.chunks));
    Bytes read(std::max<int>(c.length, 0) + 1);
    EXPECT_EQ(getXDataBinary(&list, c.length, read.data(), "MARVEK", c.strict), c.result);
  }

  RESBUFCLASS sixty(Chain({Pattern(60)}));
  Bytes read(127);
  EXPECT_EQ(readXDataBinary(sixty.Get(), 127, read.data()), RTERROR);
  RESBUFCLASS none(Chain({}));
  EXPECT_EQ(readXDataBinary(none.Get(), 10, read.data()), RTERROR);
  EXPECT_EQ(readXDataBinary(nullptr, 10, read.data()), RTERROR);
  EXPECT_EQ(getXDataBinaryLength(&none, "MARVEK"), 0);
}

TEST(XDataBinary, AForeignItemEndsTheRun) {
  RESBUFCLASS list(Chain({Pattern(127)}));
  list.Add(1000, "inside");
  list.Append(std::make_unique<ResBuf>(1004, Pattern(73)));
  Bytes read(200);
  EXPECT_EQ(getXDataBinary(&list, 200, read.data(), "MARVEK", 0), 0);
  EXPECT_EQ(readXDataBinary(list.Get(), 200, read.data()), RTERROR);
  EXPECT_EQ(getXDataBinaryLength(&list, "MARVEK"), 127);
}

TEST(XDataBinary, ChunksAreCountedAtMost127) {
  RESBUFCLASS list(Chain({Pattern(200), Pattern(10)}));
  EXPECT_EQ(getXDataBinaryLength(&list, "MARVEK"), 137);
}

TEST(XDataBinary, AnApplicationReadsOnlyItsOwnSection) {
  RESBUFCLASS list(Chain({}, "MARVEK"));
  list.Add(1001, "OTHER");
  list.Append(std::make_unique<ResBuf>(1004, Pattern(20)));
  Bytes read(20);
  EXPECT_EQ(getXDataBinary(&list, 20, read.data(), "MARVEK", 0), 0);
  EXPECT_EQ(getXDataBinaryLength(&list, "MARVEK"), 0);
  EXPECT_EQ(getXDataBinary(&list, 20, read.data(), "OTHER", 1), 1);
}

TEST(XDataBinary, TheFirstItemIsNeverTheApplication) {
  RESBUFCLASS list;
  list.Add(1001, "MARVEK");
  list.Append(std::make_unique<ResBuf>(1004, Pattern(20)));
  Bytes read(20);
  EXPECT_EQ(getXDataBinary(&list, 20, read.data(), "MARVEK", 0), 0);
  EXPECT_EQ(getXDataBinaryLength(&list, "MARVEK"), 0);
  RESBUFCLASS empty;
  EXPECT_EQ(getXDataBinary(&empty, 20, read.data(), "MARVEK", 0), 0);
  EXPECT_EQ(getXDataBinary(nullptr, 20, read.data(), "MARVEK", 0), 0);
  EXPECT_EQ(getXDataBinary(&list, 20, read.data(), nullptr, 0), 0);
}

TEST(XDataBinary, WritingANullChainFails) {
  Bytes data = Pattern(10);
  EXPECT_EQ(setXDataBinary(nullptr, 10, data.data()), RTERROR);
  RESBUFCLASS list(Chain({}));
  EXPECT_EQ(setXDataBinary(list.Get(), -5, data.data()), RTNORM);
  EXPECT_TRUE(ChunkSizes(list).empty());
}

TEST(XDataBinary, AWrittenBlockSurvivesTheEntitysExtendedData) {
  Database db;
  {
    ObjectPointer<SymbolTable> apps(db.regAppTableId(), OpenMode::kForWrite);
    auto rec = std::make_unique<RegAppTableRecord>();
    rec->setName("MARVEK");
    ObjectId id;
    ASSERT_EQ(apps->add(id, std::move(rec)), eOk);
  }
  RESBUFCLASS list;
  list.Add(1001, "MARVEK");
  list.Add(1000, "HK");
  Bytes data = Pattern(300, 3);
  ASSERT_EQ(setXDataBinary(list.Get(), 300, data.data()), RTNORM);
  ObjectId id;
  {
    ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForWrite);
    ASSERT_EQ(ms->appendAcDbEntity(id, std::make_unique<Point>()), eOk);
  }
  {
    ObjectPointer<Point> p(id, OpenMode::kForWrite);
    ASSERT_EQ(p->setXData(list.Get()), eOk);
  }
  Database back(false);
  ASSERT_EQ(back.readDxfText(db.dxfText()), eOk);
  ObjectPointer<Point> p(back.findHandle(id.handle()), OpenMode::kForRead);
  ASSERT_TRUE(p);
  RESBUFCLASS stored;
  stored.Add(1000, "holder");  // the chain's first item is not looked at
  stored.Append(p->xData("MARVEK"));
  Bytes read(300);
  EXPECT_EQ(getXDataBinary(&stored, 300, read.data(), "MARVEK", 1), 1);
  EXPECT_EQ(read, data);
}
