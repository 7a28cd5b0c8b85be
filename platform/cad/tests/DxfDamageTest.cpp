#include "DrawingFixture.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

namespace {

using namespace cad;
using fixture::TempDir;

std::string FullDrawingText() {
  Database db;
  fixture::BuildFullDrawing(db);
  setWorkingDatabase(nullptr);
  return db.dxfText();
}

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A database that holds one line on layer "Kept": a failed read must leave it so.
void ExpectUntouched(Database& db) {
  ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForRead);
  ASSERT_TRUE(ms);
  ASSERT_EQ(ms->entityIds().size(), 1u);
  ObjectPointer<Line> line(ms->entityIds()[0], OpenMode::kForRead);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->endPoint(), Point3d(7, 7, 7));
}

TEST(DxfDamage, DamagedFilesGiveAStatusAndChangeNothing) {
  const std::string good = FullDrawingText();
  auto handleOf = [&](const std::string& record) {
    const std::string head = "  0\n" + record + "\n  5\n";
    size_t at = good.find(head, good.find("ENTITIES")) + head.size();
    return good.substr(at, good.find('\n', at) - at);
  };
  const std::string lineHandle = handleOf("LINE");
  const std::string circleHandle = handleOf("CIRCLE");
  struct Case {
    const char* what;
    std::string text;
    Status status;
  } cases[] = {
      {"empty", "", eBadDxfFile},
      {"truncated at a quarter", good.substr(0, good.size() / 4), eBadDxfFile},
      {"truncated at a half", good.substr(0, good.size() / 2), eBadDxfFile},
      {"without the end of file", good.substr(0, good.rfind("  0\nEOF")), eBadDxfFile},
      {"cut inside a group", good.substr(0, good.size() - 5), eBadDxfFile},
      {"binary DXF", std::string("Program Binary DXF\r\n\x1a\0", 22) + good, eBadDxfFile},
      {"drawing bytes", std::string("AC1032\0\0\0\0\x01\x02", 12) + good, eBadDxfFile},
      {"newer version", ReplaceFirst(good, "AC1021", "AC1040"), eDwgNeedsNewerVersion},
      {"no version", ReplaceFirst(good, "AC1021", "R14"), eBadDxfFile},
      {"garbled number", ReplaceFirst(good, " 40\n2.5\n", " 40\n2.x5\n"), eBadDxfFile},
      {"garbled group code", ReplaceFirst(good, " 40\n2.5\n", "4O\n2.5\n"), eBadDxfFile},
      {"integer out of range", ReplaceFirst(good, " 62\n3\n", " 62\n99999\n"), eBadDxfFile},
      {"odd hex bytes", ReplaceFirst(good, "01AB00FF", "01AB00F"), eBadDxfFile},
      {"duplicate handle",
       ReplaceFirst(good, "CIRCLE\n  5\n" + circleHandle + "\n", "CIRCLE\n  5\n" + lineHandle + "\n"),
       eBadDxfFile},
      {"link to a missing object",
       ReplaceFirst(good, "{ACAD_XDICTIONARY\n360\n", "{ACAD_XDICTIONARY\n360\nFFFF"), eBadDxfFile},
      {"reference of a missing block", ReplaceFirst(good, "  2\nVALVE\n 10\n20.0", "  2\nNOPE\n 10\n20.0"),
       eBadDxfFile},
      {"attribute without reference", ReplaceFirst(good, "  0\nCIRCLE\n", "  0\nATTRIB\n"), eBadDxfFile},
      {"section without end",
       ReplaceFirst(good, "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS", "  0\nSECTION\n  2\nOBJECTS"),
       eBadDxfFile},
      {"tables after the entities",
       ReplaceFirst(good, "  0\nSECTION\n  2\nOBJECTS",
                    "  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS"),
       eBadDxfFile},
      {"extended data before its application", ReplaceFirst(good, "1001\nMVK_DATA\n", ""), eBadDxfFile},
  };
  for (const Case& c : cases) {
    Database db;
    fixture::Append(db, std::make_unique<Line>(Point3d(0, 0, 0), Point3d(7, 7, 7)));
    EXPECT_EQ(db.readDxfText(c.text), c.status) << c.what;
    ExpectUntouched(db);
  }
}

TEST(DxfDamage, FilesThatCannotBeRead) {
  TempDir dir;
  Database db;
  fixture::Append(db, std::make_unique<Line>(Point3d(0, 0, 0), Point3d(7, 7, 7)));
  EXPECT_EQ(db.readDxfFile(dir / "missing.dxf"), eFileAccessErr);
  os::CreateDirectories(dir / "folder.dxf");
  EXPECT_EQ(db.readDxfFile(dir / "folder.dxf"), eFileAccessErr);
  ExpectUntouched(db);
}

// Random damage to copies of the fixture: every read ends with a status, and what is read without
// complaint can be written and read again.
TEST(DxfDamage, MutatedCopiesNeverBreakTheReader) {
  const std::string good = FullDrawingText();
  std::mt19937 rng(20261214);
  const std::string junk[] = {"0",      "5",  "330",  "FFFF", "-1", "SEQEND",
                              "ENDSEC", "\n", "1001", "{",    "}",  "999999999999"};
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text = good;
    int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      size_t at = rng() % text.size();
      switch (rng() % 4) {
        case 0:
          text[at] = static_cast<char>(rng() % 256);
          break;
        case 1:
          text.erase(at, 1 + rng() % 40);
          break;
        case 2:
          text.insert(at, junk[rng() % std::size(junk)]);
          break;
        case 3: {  // swap two lines
          size_t a = text.rfind('\n', at), b = text.find('\n', at + 1);
          if (a != std::string::npos && b != std::string::npos) text.insert(a + 1, text.substr(a + 1, b - a));
          break;
        }
      }
    }
    Database db;
    Status s = db.readDxfText(text);
    if (s == eOk) {
      ++accepted;
      Database again(false);
      EXPECT_EQ(again.readDxfText(db.dxfText()), eOk) << "round " << round;
    } else {
      EXPECT_TRUE(s == eBadDxfFile || s == eDwgNeedsNewerVersion) << s;
    }
  }
  RecordProperty("accepted", accepted);
}

TEST(DxfRead, KeepsWhatItDoesNotModel) {
  // A file of another writer: an unknown entity, unknown groups and subclass of a line, an
  // application group, an unknown object and an old version with a Windows code page.
  const std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$INSUNITS\n 70\n6\n  9\n$HANDSEED\n  "
      "5\n100\n"
      "  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n2\n330\n0\n100\nAcDbSymbolTable\n 70\n1\n"
      "  0\nLAYER\n  5\n10\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\nStra\xDF"
      "e\n 70\n0\n"
      " 62\n-4\n  6\nContinuous\n390\nF\n  0\nENDTAB\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nLINE\n  5\n20\n102\n{MY_APP\n  1\nhello\n102\n}\n100\nAcDbEntity\n  8\nStra\xDF"
      "e\n 48\n2.0\n"
      "100\nAcDbLine\n 10\n1\n 20\n2\n 30\n0\n 11\n3\n 21\n4\n 31\n0\n100\nAcDbFuture\n 95\n7\n"
      "  0\nMTEXT\n  5\n21\n100\nAcDbEntity\n  8\n0\n100\nAcDbMText\n 10\n0\n 20\n0\n 30\n0\n  1\nRich\n"
      "  0\nENDSEC\n"
      "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n  "
      "3\nACAD_PLOTSTYLENAME\n"
      "350\nE\n  0\nACDBDICTIONARYWDFLT\n  5\nE\n330\nC\n100\nAcDbDictionary\n  3\nNormal\n350\nF\n"
      "100\nAcDbDictionaryWithDefault\n340\nF\n  0\nACDBPLACEHOLDER\n  5\nF\n330\nE\n  0\nENDSEC\n  0\nEOF\n";
  Database db;
  ASSERT_EQ(db.readDxfText(text), eOk);
  ObjectPointer<SymbolTable> layers(db.layerTableId(), OpenMode::kForRead);
  ObjectId straße;
  ASSERT_EQ(layers->getAt("Straße", straße), eOk);
  ObjectPointer<LayerTableRecord> layer(straße, OpenMode::kForRead);
  EXPECT_TRUE(layer->isOff());
  EXPECT_EQ(layer->colorIndex(), 4);
  ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForRead);
  ASSERT_EQ(ms->entityIds().size(), 2u);
  ObjectPointer<Line> line(ms->entityIds()[0], OpenMode::kForRead);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->handle().text(), "20");
  EXPECT_EQ(line->layer(), "Straße");
  EXPECT_EQ(line->endPoint(), Point3d(3, 4, 0));
  EXPECT_GE(db.handseed().value, 0x100u);

  std::string out = db.dxfText();
  for (const char* kept : {"  9\n$INSUNITS\n 70\n6\n", "102\n{MY_APP\n  1\nhello\n102\n}\n", " 48\n2.0\n",
                           "100\nAcDbFuture\n 95\n7\n", "  0\nMTEXT\n  5\n21\n", "  1\nRich\n", "390\nF\n",
                           "  0\nACDBDICTIONARYWDFLT\n  5\nE\n", "  0\nACDBPLACEHOLDER\n  5\nF\n", "Straße"})
    EXPECT_NE(out.find(kept), std::string::npos) << kept;
  // And once more: the second generation equals the first.
  Database again(false);
  ASSERT_EQ(again.readDxfText(out), eOk);
  EXPECT_EQ(again.dxfText(), out);
}

}  // namespace

// A drawing of some megabytes: its read reports progress while the file is read and while the
// objects are built, and stops, taking nothing, when the progress answers false.
TEST(DxfDamage, LongReadsReportProgressAndStopWhenCancelled) {
  TempDir dir;
  const std::string path = dir / "gross.dxf";
  constexpr size_t kLines = 40000;
  {
    Database big;
    for (size_t i = 0; i < kLines; ++i)
      fixture::Append(big, std::make_unique<Line>(Point3d(double(i), 0, 0), Point3d(double(i), 1, 0)));
    setWorkingDatabase(nullptr);
    ASSERT_EQ(big.saveAsDxf(path), eOk);
  }
  ASSERT_GT(std::filesystem::file_size(path), 4 * kDxfProgressStep);

  std::vector<int> seen;
  Database db;
  ASSERT_EQ(db.readDxfFile(path, [&](int percent) { return seen.push_back(percent), true; }), eOk);
  {
    ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForRead);
    EXPECT_EQ(ms->entityIds().size(), kLines);
  }
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end(), std::greater_equal<int>()), seen.end())
      << "not rising: " << ::testing::PrintToString(seen);
  EXPECT_GT(seen.front(), 0);
  EXPECT_LE(seen.front(), 40);  // the first megabyte read
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int p) { return p > 40 && p < 100; }))
      << "no report while the objects are built";
  EXPECT_EQ(seen.back(), 100);

  // Stopped while the file is read, while the objects are built, and at the very end.
  for (size_t stopAt : {size_t{0}, seen.size() / 2, seen.size() - 1}) {
    SCOPED_TRACE(seen[stopAt]);
    Database kept;
    fixture::Append(kept, std::make_unique<Line>(Point3d(0, 0, 0), Point3d(7, 7, 7)));
    size_t calls = 0;
    EXPECT_EQ(kept.readDxfFile(path, [&](int) { return calls++ < stopAt; }), eDxfReadCancelled);
    EXPECT_EQ(calls, stopAt + 1);  // nothing asked after the answer
    ExpectUntouched(kept);
  }
}
