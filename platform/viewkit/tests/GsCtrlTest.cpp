// The view control paints the working drawing: into a picture that is not blank, onto PDF pages
// that show it, and as a poster tile by tile.

#include "viewkit/GsCtrl.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "gfx/DC.h"
#include "ui/PrintInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

class GsCtrlPaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = new cad::Database();
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForWrite);
    cad::ObjectId id;
    // A riser line, a pipe with a bend (bulge), a symbol block with an attribute, a filled arrow.
    space->appendAcDbEntity(id, std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(0, 3000, 0)));
    auto pipe = std::make_unique<cad::Polyline>();
    pipe->addVertexAt(0, cad::Point2d(0, 1000), 0.4);
    pipe->addVertexAt(1, cad::Point2d(800, 1200));
    space->appendAcDbEntity(id, std::move(pipe));
    space->appendAcDbEntity(id, std::make_unique<cad::Text>(cad::Point3d(100, 2800, 0), "TWK DN 25", 80));
    space->appendAcDbEntity(id,
                            std::make_unique<cad::Solid>(cad::Point3d(-50, 0, 0), cad::Point3d(50, 0, 0),
                                                         cad::Point3d(0, 100, 0), cad::Point3d(0, 100, 0)));
    space->appendAcDbEntity(
        id, std::make_unique<cad::Circle>(cad::Point3d(1500, 1500, 0), cad::Vector3d(0, 0, 1), 200));
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }
  void SetUp() override {
    previous_ = cad::workingDatabase();
    cad::setWorkingDatabase(db_);
  }
  void TearDown() override { cad::setWorkingDatabase(previous_); }

  static int Ink(const gfx::DC& dc, const ui::RECT& r) {
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ink += dc.GetPixel(x, y) != gfx::RGB(255, 255, 255);
    return ink;
  }

  static cad::Database* db_;
  cad::Database* previous_ = nullptr;
};
cad::Database* GsCtrlPaint::db_ = nullptr;

TEST_F(GsCtrlPaint, ThePictureShowsTheDrawingFittedAndCentred) {
  auto dc = gfx::DC::CreateImage(400, 300);
  mvkGsCtrl control;
  ui::CPrintInfo info;
  ASSERT_TRUE(control.renderToDC(-1, dc.get(), &info, 2048, 96, false));
  // Ink on both halves (the riser left, the circle right), none in the corners' margin.
  EXPECT_GT(Ink(*dc, {0, 0, 200, 300}), 200);
  EXPECT_GT(Ink(*dc, {200, 0, 400, 300}), 100);
  EXPECT_EQ(Ink(*dc, {0, 0, 400, 3}), 0);
  const std::string png =
      (std::filesystem::temp_directory_path() / ("viewkit-" + std::to_string(::getpid()) + ".png")).string();
  EXPECT_TRUE(dc->SavePng(png));
  std::filesystem::remove(png);
}

TEST_F(GsCtrlPaint, APosterSplitsTheDrawingOverItsPages) {
  // Four pages: two columns, two rows; each tile shows its own part, together the whole.
  int total = 0, tiles = 0;
  for (int page = 1; page <= 4; ++page) {
    auto dc = gfx::DC::CreateImage(200, 150);
    ui::CPrintInfo info;
    info.maxPage = 4;
    info.currentPage = page;
    mvkGsCtrl control;
    control.printPoster(-1, dc.get(), &info, 1, 2048, 96);
    const int ink = Ink(*dc, {0, 0, 200, 150});
    total += ink;
    tiles += ink > 0;
  }
  EXPECT_GE(tiles, 3);
  auto whole = gfx::DC::CreateImage(400, 300);
  viewkit::PaintModelSpace(*db_, *whole, {0, 0, 400, 300});
  EXPECT_NEAR(total, Ink(*whole, {0, 0, 400, 300}), Ink(*whole, {0, 0, 400, 300}) / 5);
}

TEST_F(GsCtrlPaint, APdfPageShowsTheDrawing) {
  const std::string pdf =
      (std::filesystem::temp_directory_path() / ("viewkit-" + std::to_string(::getpid()) + ".pdf")).string();
  {
    auto dc = gfx::DC::CreatePdf(pdf, true);
    ASSERT_TRUE(dc);
    dc->StartDoc("Schema");
    dc->StartPage();
    mvkGsCtrl control;
    ui::CPrintInfo info;
    EXPECT_TRUE(control.renderToDC(-1, dc.get(), &info, 2048, 96, false));
    dc->EndPage();
    dc->EndDoc();
  }
  std::ifstream in(pdf, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text.rfind("%PDF", 0), 0u);
  EXPECT_NE(text.find("/Type /Page"), std::string::npos);
  EXPECT_GT(text.size(), 1500u);
  std::filesystem::remove(pdf);
}

// A label block: its attribute definition shows only through the reference's attribute (its value),
// never as the definition's own default text; a sheet wider than high prints in landscape.
TEST(GsCtrl, LabelsShowTheirValuesAndWideSheetsPrintInLandscape) {
  cad::Database* previous = cad::workingDatabase();
  cad::Database db;
  cad::setWorkingDatabase(&db);
  cad::ObjectId block;
  {
    cad::ObjectPointer<cad::SymbolTable> table(db.blockTableId(), cad::OpenMode::kForWrite);
    auto record = std::make_unique<cad::BlockTableRecord>();
    record->setName("TSDIMLEN_L");
    ASSERT_EQ(table->add(block, std::move(record)), cad::eOk);
  }
  {
    cad::ObjectPointer<cad::BlockTableRecord> record(block, cad::OpenMode::kForWrite);
    cad::ObjectId id;
    record->appendAcDbEntity(
        id, std::make_unique<cad::AttributeDefinition>(cad::Point3d(0, 0, 0), "TDL", "TDL", "TDL", 1.0));
  }
  cad::ObjectId refId, lineId;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForWrite);
    auto ref = std::make_unique<cad::BlockReference>(cad::Point3d(100, 50, 0), block);
    ref->setScaleFactors({20, 20, 20});
    ASSERT_EQ(space->appendAcDbEntity(refId, std::move(ref)), cad::eOk);
    space->appendAcDbEntity(lineId,
                            std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(4000, 0, 0)));
  }
  {
    cad::ObjectPointer<cad::BlockReference> ref(refId, cad::OpenMode::kForWrite);
    cad::ObjectPointer<cad::BlockTableRecord> record(block, cad::OpenMode::kForRead);
    cad::ObjectPointer<cad::AttributeDefinition> definition(record->entityIds().front(),
                                                            cad::OpenMode::kForRead);
    auto attribute = std::make_unique<cad::Attribute>();
    attribute->setAttributeFromBlock(*definition.get(), ref->blockTransform());
    attribute->setTextString("Nr.1 DN20 6.0m");
    cad::ObjectId id;
    ASSERT_EQ(ref->appendAttribute(id, std::move(attribute)), cad::eOk);
  }
  auto dc = gfx::DC::CreateImage(400, 300);
  EXPECT_EQ(viewkit::PaintModelSpace(db, *dc, {0, 0, 400, 300}), 2);  // the line and the attribute
  mvkGsCtrl control;
  EXPECT_TRUE(control.printsLandscape());
  cad::setWorkingDatabase(previous);
}

TEST_F(GsCtrlPaint, ATallSheetPrintsInPortrait) {
  mvkGsCtrl control;
  EXPECT_FALSE(control.printsLandscape());
}

TEST(GsCtrl, WithoutADrawingNothingIsRendered) {
  cad::Database* previous = cad::workingDatabase();
  cad::setWorkingDatabase(nullptr);
  auto dc = gfx::DC::CreateImage(50, 50);
  mvkGsCtrl control;
  ui::CPrintInfo info;
  EXPECT_FALSE(control.renderToDC(-1, dc.get(), &info, 2048, 96, false));
  cad::Database empty;
  cad::setWorkingDatabase(&empty);
  EXPECT_FALSE(control.renderToDC(-1, dc.get(), &info, 2048, 96, false));
  cad::setWorkingDatabase(previous);
}

}  // namespace
