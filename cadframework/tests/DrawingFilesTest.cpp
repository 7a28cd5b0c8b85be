#include "CadTestDrawing.h"
#include "DrawingFiles.h"
#include "EntityUtil.h"
#include "ModulePaths.h"
#include "ReportUtil.h"
#include "WaitMessage.h"
#include "cad/DocLock.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "sketchport/Sketchport.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace cad;

class DrawingFiles : public CadTestDrawing {
 protected:
  // A drawing file with a circle and the attribute definitions P1 and P2.
  void writeSymbol(const std::string& path) {
    Database side;
    setWorkingDatabase(&side);
    {
      ObjectPointer<BlockTableRecord> ms(side.modelSpaceId(), OpenMode::kForWrite);
      ObjectId id;
      ms->appendAcDbEntity(id, std::make_unique<Circle>(Point3d(), Vector3d::kZAxis, 1));
      ms->appendAcDbEntity(id, std::make_unique<AttributeDefinition>(Point3d(1, 0, 0), "a", "P1", "?"));
      ms->appendAcDbEntity(id, std::make_unique<AttributeDefinition>(Point3d(-1, 0, 0), "b", "P2", "?"));
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(side.saveAsDxf(path), eOk);
    setWorkingDatabase(&db);
  }
  ObjectId block(const std::string& name) {
    ObjectPointer<SymbolTable> blocks(db.blockTableId(), OpenMode::kForRead);
    ObjectId id;
    blocks->getAt(name, id);
    return id;
  }
  size_t modelSpaceCount() {
    ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForRead);
    return ms->entityIds().size();
  }
  TempFolder dir;
  os::RecordingMessageBoxHost boxes;
};

TEST(DrawingFilePath, DrawingNamesReadDxf) {
  struct Case {
    const char* path;
    const char* file;
  } cases[] = {{"/a/sym", "/a/sym.dxf"}, {"/a/X.DWG", "/a/X.dxf"},     {"/a/x.dwt", "/a/x.dxf"},
               {"/a/x.DxF", "/a/x.dxf"}, {"/a/x.txt", "/a/x.txt.dxf"}, {"dwg", "dxf"}};
  for (const Case& c : cases) EXPECT_EQ(drawingFilePath(c.path), c.file) << c.path;
}

TEST_F(DrawingFiles, LoadsFilesAsBlocks) {
  writeSymbol(dir.path() + "/Symbols/Sym.DXF");
  ObjectId id;
  insertDwgAsBlock(id, dir.path() + "/symbols/sym", "");  // case does not matter
  ASSERT_FALSE(id.isNull());
  {
    ObjectPointer<BlockTableRecord> rec(id, OpenMode::kForRead);
    EXPECT_EQ(rec->getName(), "sym");
    EXPECT_EQ(rec->entityIds().size(), 3u);
  }
  EXPECT_TRUE(boxes.boxes.empty());

  // Present: returned without reading the file (which is gone by now).
  std::filesystem::remove(dir.path() + "/Symbols/Sym.DXF");
  ObjectId again;
  loadBlockDefinition(again, dir.path() + "/Symbols/SYM.DWG", "");
  EXPECT_EQ(again, id);
  loadBlockDefinition(again, dir.path() + "/Symbols/other", "");
  EXPECT_TRUE(again.isNull());  // missing file: nothing, no message
  EXPECT_TRUE(boxes.boxes.empty());

  // "*" names always read.
  writeSymbol(dir.path() + "/Symbols/Sym.DXF");
  ObjectId star1, star2;
  ensureBlockDefinition(star1, &db, dir.path() + "/Symbols/sym", "*Sym");
  ensureBlockDefinition(star2, &db, dir.path() + "/Symbols/sym", "*Sym");
  ASSERT_FALSE(star1.isNull());
  ASSERT_FALSE(star2.isNull());
  EXPECT_NE(star1, star2);
}

TEST_F(DrawingFiles, UnreadableFilesShowTheirMessage) {
  std::string bad = dir.path() + "/bad.dxf";
  std::ofstream(bad) << "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n";
  std::string newer = dir.path() + "/newer.dxf";
  std::ofstream(newer) << "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1099\n  0\nENDSEC\n  0\nEOF\n";
  std::filesystem::create_directories(dir.path() + "/busy.dxf");
  // A value line longer than any drawing has, in a file far larger still (sparse): refused at its
  // first megabyte.
  std::string huge = dir.path() + "/huge.dxf";
  std::ofstream(huge) << "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  1\n";
  std::filesystem::resize_file(huge, std::uintmax_t{64} << 20);
  struct Case {
    std::string path;
    std::string text;
  } cases[] = {
      {bad, "Datei konnte nicht geladen werden.\n\n" + bad},
      {dir.path() + "/bad.DWG", "Datei konnte nicht geladen werden.\n\n" + dir.path() + "/bad.dxf"},
      {newer,
       "Diese Zeichnungsdatei kann nicht geöffnet werden, da sie mit einer aktuelleren Version des "
       "CAD-Programms erstellt wurde.\n\n" +
           newer},
      {dir.path() + "/busy",
       "Die angeforderte Zeichnungsdatei ist wahrscheinlich in Benutzung!\n\n" + dir.path() + "/busy.dxf"},
      {huge,
       "Diese Zeichnungsdatei ist beschädigt: Sie enthält eine Zeile von mehr als 1 MB. Sie wurde nicht "
       "geladen.\n\n" +
           huge},
  };
  for (const Case& c : cases) {
    boxes.boxes.clear();
    ObjectId id;
    insertDwgAsBlock(id, c.path, "");
    EXPECT_TRUE(id.isNull()) << c.path;
    ASSERT_EQ(boxes.boxes.size(), 1u) << c.path;
    EXPECT_EQ(boxes.boxes[0].text, c.text);
    EXPECT_EQ(boxes.boxes[0].Buttons(), os::MB_OK);
  }
  EXPECT_TRUE(block("bad").isNull());  // nothing inserted
}

// A large drawing reads with the wait window showing how far it is; Escape stops the read with a
// message and the drawing keeps what it had.
TEST_F(DrawingFiles, LargeDrawingsShowProgressAndEscapeStopsThem) {
  const std::string path = dir.path() + "/Gross.dxf";
  {
    Database side;
    setWorkingDatabase(&side);
    {
      ObjectPointer<BlockTableRecord> ms(side.modelSpaceId(), OpenMode::kForWrite);
      for (int i = 0; i < 90000; ++i) {
        ObjectId id;
        ms->appendAcDbEntity(id, std::make_unique<Line>(Point3d(i, 0, 0), Point3d(i, 1, 0)));
      }
    }
    ASSERT_EQ(side.saveAsDxf(path), eOk);
  }
  setWorkingDatabase(&db);
  ASSERT_GT(std::filesystem::file_size(path), std::uintmax_t{8} << 20);
  line("0");

  // The wait window as the program has it (the common library's language module holds its template),
  // its bar watched.
  auto language = reinterpret_cast<void (*)(int, const char*)>(
      os::GetProcAddress(os::GetModuleHandle("Toolshelf.so"), "initLanguage"));
  ASSERT_TRUE(language);
  language(0, "de");
  CWaitMessage* wait = mvkWaitMessageHolder::getInstance()->get();
  if (!wait->m_hWnd) wait->Create(nullptr);
  ASSERT_TRUE(wait->m_hWnd);
  struct Bar : ui::CWnd {
    std::vector<int> positions;
    ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
      if (message == ui::PBM_SETPOS) positions.push_back(static_cast<int>(wParam));
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } bar;
  wait->m_progress.Detach();
  bar.Attach(ui::GetDlgItem(wait->m_hWnd, 1000));

  ui::PostMessage(nullptr, ui::WM_KEYDOWN, ui::VK_ESCAPE, 1);
  ui::PostMessage(nullptr, ui::WM_CHAR, ui::VK_ESCAPE, 1);
  ui::PostMessage(nullptr, ui::WM_KEYUP, ui::VK_ESCAPE, static_cast<ui::LPARAM>(0xC0000001u));
  ObjectId id;
  insertDwgAsBlock(id, path, "");
  EXPECT_TRUE(id.isNull());
  EXPECT_TRUE(block("Gross").isNull());
  EXPECT_EQ(modelSpaceCount(), 1u);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Das Laden der Zeichnung wurde abgebrochen. Die Zeichnung ist unverändert.\n\n" + path);
  EXPECT_FALSE(wait->IsWindowVisible());
  ui::MSG left{};
  EXPECT_FALSE(ui::PeekMessage(left, FALSE)) << "the key press was taken whole";

  boxes.boxes.clear();
  bar.positions.clear();
  insertDwgAsBlock(id, path, "");
  ASSERT_FALSE(id.isNull());
  {
    ObjectPointer<BlockTableRecord> rec(id, OpenMode::kForRead);
    EXPECT_EQ(rec->entityIds().size(), 90000u);
  }
  EXPECT_TRUE(boxes.boxes.empty());
  ASSERT_GE(bar.positions.size(), 4u);
  EXPECT_EQ(bar.positions.back(), 100);
  EXPECT_FALSE(wait->IsWindowVisible());
  bar.Detach();
  wait->m_progress.Attach(ui::GetDlgItem(wait->m_hWnd, 1000));
}

// The current document stays locked while a drawing file is read into it, also around the lookup of
// ensureBlockDefinition; a lock the host refuses leaves the drawing as it was.
TEST_F(DrawingFiles, StepsHoldTheDocumentLock) {
  struct DepthAtMessage : os::RecordingMessageBoxHost {
    int Show(const os::MessageBoxRequest& request) override {
      depths.push_back(docLockDepth(workingDatabase()));
      return RecordingMessageBoxHost::Show(request);
    }
    std::vector<int> depths;
  } seen;
  std::string bad = dir.path() + "/bad.dxf";
  std::ofstream(bad) << "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n";
  ObjectId id;
  insertDwgAsBlock(id, bad, "");
  ensureBlockDefinition(id, &db, bad, "");
  insertBlockFromFile(id, bad, layer("Pipes"), {}, 0, {1, 1, 1}, {0, 0, 1}, "*Model_Space", nullptr);
  EXPECT_EQ(seen.depths, (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(docLockDepth(&db), 0);

  writeSymbol(dir.path() + "/valve.dxf");
  RefuseDocLocks refuse(eWasOpenedForWrite);
  insertDwgAsBlock(id, dir.path() + "/valve", "");
  EXPECT_TRUE(id.isNull());
  loadBlockDefinition(id, dir.path() + "/valve", "");
  EXPECT_TRUE(id.isNull());
  insertBlockFromFile(id, dir.path() + "/valve", layer("Pipes"), {}, 0, {1, 1, 1}, {0, 0, 1}, "*Model_Space",
                      nullptr);
  EXPECT_TRUE(id.isNull());
  insertFileBlockReference(id, dir.path() + "/valve", "Pipes", {}, 0, {1, 1, 1}, {0, 0, 1}, nullptr);
  EXPECT_TRUE(id.isNull());
  EXPECT_EQ(addRegApp("MVK_LOCKED"), RTERROR);
  insertErrorBlock({0, 0, 0});
  EXPECT_TRUE(block("valve").isNull());
  EXPECT_EQ(symbolTableHas("APPID", "MVK_LOCKED"), nullptr);
  EXPECT_TRUE(mvkLayerUtil::getLayerId("Report", 7).isNull());
  EXPECT_EQ(modelSpaceCount(), 0u);
  EXPECT_EQ(seen.depths.size(), 3u);  // nothing read, nothing shown
}

TEST_F(DrawingFiles, ReferencesWithAttributesAndExtendedData) {
  writeSymbol(dir.path() + "/valve.dxf");
  layer("Pipes");
  ASSERT_EQ(addRegApp("MVK_TEST"), RTNORM);
  ResBufPtr xdata = chainFromItems({{1001, std::string("MVK_TEST")}, {1070, int16_t(4)}});
  ObjectId ref;
  insertBlockFromFile(ref, dir.path() + "/valve", layer("Pipes"), {10, 5, 0}, 0.5, {2, 2, 2}, {0, 0, 1},
                      "*Paper_Space", xdata.get());
  ASSERT_FALSE(ref.isNull());
  {
    ObjectPointer<BlockReference> r(ref, OpenMode::kForRead);
    EXPECT_EQ(r->blockName(), "valve");
    EXPECT_EQ(r->ownerId(), db.paperSpaceId());
    EXPECT_EQ(r->layer(), "Pipes");
    EXPECT_EQ(r->rotation(), 0.5);
    EXPECT_EQ(r->scaleFactors(), Vector3d(2, 2, 2));
    EXPECT_EQ(r->attributeIds().size(), 2u);
    EXPECT_NE(r->xData("MVK_TEST"), nullptr);
  }
  std::string p1;
  EXPECT_TRUE(getBlockAttribute(objectIdToHandle(ref), "P1", p1));
  EXPECT_EQ(p1, "a");

  ObjectId second;
  insertFileBlockReference(second, dir.path() + "/valve.dwg", "NoSuchLayer", {0, 0, 0}, 0, {1, 1, 1},
                           {0, 0, 1}, nullptr);
  ASSERT_FALSE(second.isNull());
  {
    ObjectPointer<BlockReference> r(second, OpenMode::kForRead);
    EXPECT_EQ(r->ownerId(), db.modelSpaceId());
    EXPECT_EQ(r->blockTableRecord(), block("valve"));  // the block was not read twice
    EXPECT_EQ(r->layer(), "0");
    EXPECT_EQ(r->attributeIds().size(), 2u);
  }
  EXPECT_TRUE(mvkLayerUtil::getLayerId("NoSuchLayer", 7).isNull());  // not created

  ObjectId none;
  insertBlockReference(none, ObjectId(), layer("Pipes"), {}, 0, {1, 1, 1}, {0, 0, 1}, "*Model_Space",
                       nullptr);
  EXPECT_TRUE(none.isNull());
  insertBlockReference(none, block("valve"), layer("Pipes"), {}, 0, {1, 1, 1}, {0, 0, 1}, "*Nowhere",
                       nullptr);
  EXPECT_TRUE(none.isNull());
  insertBlockFromFile(none, dir.path() + "/missing", layer("Pipes"), {}, 0, {1, 1, 1}, {0, 0, 1},
                      "*Model_Space", nullptr);
  EXPECT_TRUE(none.isNull());
}

TEST_F(DrawingFiles, TableSearchAndApplications) {
  EXPECT_EQ(addRegApp("MVK_NET"), RTNORM);
  EXPECT_EQ(addRegApp("MVK_NET"), RTERROR);
  EXPECT_EQ(addRegApp(""), RTERROR);
  ResBufPtr app = symbolTableHas("APPID", "MVK_NET");
  std::vector<ResItem> items = itemsFromChain(app.get());
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], (ResItem{0, std::string("APPID")}));
  EXPECT_EQ(items[1], (ResItem{2, std::string("MVK_NET")}));
  EXPECT_EQ(items[2], (ResItem{70, int16_t(0)}));
  EXPECT_EQ(symbolTableHas("APPID", "OTHER"), nullptr);
  CadTestDrawing::block("B", {});
  ResBufPtr blk = symbolTableHas("BLOCK", "B");
  ASSERT_NE(blk, nullptr);
  EXPECT_EQ(blk->restype, RTSHORT);
  EXPECT_EQ(blk->next(), nullptr);
  EXPECT_EQ(symbolTableHas("BLOCK", "C"), nullptr);
  for (const char* table : {"LAYER", "LTYPE", "STYLE", "appid"})
    EXPECT_EQ(symbolTableHas(table, "0"), nullptr);
}

TEST_F(DrawingFiles, ErrorMarkers) {
  getModulePaths().initFromPath(dir.path() + "/Cad/Net/Potable_x32.so");
  insertErrorBlock({1, 1, 0});  // no marker file: only the layer
  ObjectId report = mvkLayerUtil::getLayerId("Report", 7);
  ASSERT_FALSE(report.isNull());
  EXPECT_EQ(modelSpaceCount(), 0u);

  {
    ObjectPointer<LayerTableRecord> rec(report, OpenMode::kForWrite);
    rec->setIsOff(true);
  }
  writeSymbol(dir.path() + "/Cad/Support/Error.dxf");
  insertErrorBlock({1, 1, 0});
  insertErrorBlock({2, 2, 0});
  {
    ObjectPointer<LayerTableRecord> rec(report, OpenMode::kForRead);
    EXPECT_FALSE(rec->isOff());  // shown again
  }
  ASSERT_EQ(modelSpaceCount(), 2u);
  ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForRead);
  ObjectId marker = ms->entityIds()[0];
  ms.close();
  {
    ObjectPointer<BlockReference> r(marker, OpenMode::kForRead);
    EXPECT_EQ(r->blockName(), "Error");
    EXPECT_EQ(r->layer(), "Report");
    EXPECT_EQ(r->scaleFactors(), Vector3d(100, 100, 100));
  }
  ObjectId other = line("0");
  ObjectId report2 = line("report-2");
  eraseReportEntities();
  EXPECT_TRUE(marker.isErased());
  EXPECT_TRUE(report2.isErased());
  EXPECT_TRUE(other.isValid());
  drawArrowMarker({0, 0, 0}, 2, 45, 1);  // nothing to see without an editor
  EXPECT_EQ(modelSpaceCount(), 1u);
  getModulePaths() = mvkModulePaths();
}

}  // namespace

namespace {

TEST_F(DrawingFiles, RunsAreDrawnAsLinesOnTheirLayer) {
  const std::vector<std::vector<mvkBasePoint3d>> runs = {{{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}, {{5, 5, 0}}, {}};
  EXPECT_EQ(drawRunsOnLayer(runs, "", 3, 0.7), 0);
  EXPECT_EQ(modelSpaceCount(), 0u);
  EXPECT_EQ(drawRunsOnLayer(runs, "REPORT_TW", 3, 0.7), 2);
  ASSERT_FALSE(mvkLayerUtil::getLayerId("REPORT_TW", 7).isNull());
  ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForRead);
  const std::vector<ObjectId> ids = ms->entityIds();
  ms.close();
  ASSERT_EQ(ids.size(), 2u);
  ObjectPointer<Line> second(ids[1], OpenMode::kForRead);
  EXPECT_EQ(second->startPoint(), Point3d(1, 0, 0));
  EXPECT_EQ(second->endPoint(), Point3d(1, 2, 0));
  EXPECT_EQ(second->layer(), "REPORT_TW");
  EXPECT_EQ(second->colorIndex(), 3);
  EXPECT_EQ(second->lineWeight(), 70);
}

}  // namespace
