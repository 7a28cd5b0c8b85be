// The view control's 3D views: a block of 3D faces seen along the viewpoints, shaded in painter's
// order, frozen layers left out, written as an 800 x 600 BMP by an off-screen control.

#include "viewkit/GsCtrl.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "gfx/DC.h"
#include "gfx/Image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// A wall 2000 wide, 200 deep, 1200 high (front at y = 0): its left end green (3), its right end blue
// (5), the rest neutral; behind it a red (1) building wall 2500 high on the layer "A__VWÄNDE".
class GsCtrl3d : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = new cad::Database();
    cad::Database* previous = cad::workingDatabase();
    cad::setWorkingDatabase(db_);
    {
      cad::ObjectPointer<cad::SymbolTable> layers(db_->layerTableId(), cad::OpenMode::kForWrite);
      auto layer = std::make_unique<cad::LayerTableRecord>();
      layer->setName("A__VWÄNDE");
      cad::ObjectId id;
      layers->add(id, std::move(layer));
    }
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForWrite);
    auto face = [&](cad::Point3d a, cad::Point3d b, cad::Point3d c, cad::Point3d d, int colour,
                    const char* layer = nullptr) {
      auto f = std::make_unique<cad::Face>(a, b, c, d);
      if (colour) f->setColorIndex(static_cast<int16_t>(colour));
      if (layer) f->setLayer(std::string_view(layer));
      cad::ObjectId id;
      space->appendAcDbEntity(id, std::move(f));
    };
    const double w = 2000, d = 200, h = 1200;
    face({0, 0, 0}, {w, 0, 0}, {w, 0, h}, {0, 0, h}, 0);
    face({0, d, 0}, {w, d, 0}, {w, d, h}, {0, d, h}, 0);
    face({0, 0, h}, {w, 0, h}, {w, d, h}, {0, d, h}, 0);
    face({0, 0, 0}, {0, d, 0}, {0, d, h}, {0, 0, h}, 3);
    face({w, 0, 0}, {w, d, 0}, {w, d, h}, {w, 0, h}, 5);
    face({0, d + 1, 0}, {w, d + 1, 0}, {w, d + 1, 2500}, {0, d + 1, 2500}, 1, "A__VWÄNDE");
    cad::setWorkingDatabase(previous);
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }

  struct Counts {
    int ink = 0, red = 0, green = 0, blue = 0;
  };
  static Counts Count(const gfx::Bitmap& image) {
    Counts c;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        const gfx::COLORREF p = image.GetPixel(x, y);
        const int r = gfx::GetRValue(p), g = gfx::GetGValue(p), b = gfx::GetBValue(p);
        c.ink += p != gfx::RGB(255, 255, 255);
        c.red += r > 60 && g < 20 && b < 20;
        c.green += g > 40 && r < 20 && b < 20;
        c.blue += b > 60 && r < 20 && g < 20;
      }
    return c;
  }
  static Counts Paint(int viewpoint, std::vector<std::string> frozen) {
    auto dc = gfx::DC::CreateImage(400, 300);
    viewkit::PaintModel(*db_, *dc, ui::RECT{0, 0, 400, 300}, {viewpoint, std::move(frozen)});
    return Count(*dc->GetImage());
  }

  static cad::Database* db_;
};
cad::Database* GsCtrl3d::db_ = nullptr;

TEST_F(GsCtrl3d, EachViewpointLooksFromItsSide) {
  // 4 from the front left, 6 from the front right, 7 from the back right, 0 from above (the ends are
  // edge-on: at most their outline).
  const struct {
    int viewpoint;
    bool left, right;
  } cases[] = {{4, true, false}, {6, false, true}, {7, false, true}, {0, false, false}};
  for (const auto& c : cases) {
    const Counts n = Paint(c.viewpoint, {"A__VWÄNDE"});
    EXPECT_GT(n.ink, 10000) << c.viewpoint;
    EXPECT_EQ(n.green > 400, c.left) << c.viewpoint << ": " << n.green;
    EXPECT_EQ(n.blue > 400, c.right) << c.viewpoint << ": " << n.blue;
    EXPECT_LT(n.green + n.blue, 400 + 10000 * (c.left + c.right)) << c.viewpoint;
  }
}

TEST_F(GsCtrl3d, FrozenLayersAreLeftOut) {
  // In plan the building wall is edge-on: a line.
  for (int viewpoint : {0, 4, 6, 7}) {
    EXPECT_GT(Paint(viewpoint, {}).red, viewpoint == 0 ? 200 : 1000) << viewpoint;
    EXPECT_EQ(Paint(viewpoint, {"A__VWÄNDE"}).red, 0) << viewpoint;
    EXPECT_EQ(Paint(viewpoint, {"a__vwände"}).red, 0) << viewpoint;
  }
}

TEST_F(GsCtrl3d, TheFarFaceIsPaintedFirst) {
  // From above: a small green face 100 over a large red one, the near one drawn into the model first.
  cad::Database db;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForWrite);
    cad::ObjectId id;
    auto near = std::make_unique<cad::Face>(cad::Point3d(400, 400, 100), cad::Point3d(600, 400, 100),
                                            cad::Point3d(600, 600, 100), cad::Point3d(400, 600, 100));
    near->setColorIndex(3);
    space->appendAcDbEntity(id, std::move(near));
    auto far = std::make_unique<cad::Face>(cad::Point3d(0, 0, 0), cad::Point3d(1000, 0, 0),
                                           cad::Point3d(1000, 1000, 0), cad::Point3d(0, 1000, 0));
    far->setColorIndex(1);
    space->appendAcDbEntity(id, std::move(far));
  }
  auto dc = gfx::DC::CreateImage(300, 300);
  EXPECT_EQ(viewkit::PaintModel(db, *dc, ui::RECT{0, 0, 300, 300}, {0, {}}), 2);
  const Counts n = Count(*dc->GetImage());
  EXPECT_GT(n.green, 2500);
  EXPECT_GT(n.red, 40000);
}

TEST_F(GsCtrl3d, AnOffScreenControlWritesThePicture) {
  const std::string bmp =
      (std::filesystem::temp_directory_path() / ("viewkit3d-" + std::to_string(::getpid()) + ".bmp"))
          .string();
  mvkGsCtrl* control = mvkGsCtrl::createInstance(ui::RECT{0, 0, 800, 600}, nullptr);
  ASSERT_NE(control, nullptr);
  EXPECT_FALSE(control->IsWindowVisible());
  control->setFrozenLayers(-1, {"A__VWÄNDE"});
  control->setViewpoint(-1, 4, false);
  // Without a drawing nothing is written; the model named shows whatever drawing is current.
  cad::Database* previous = cad::workingDatabase();
  cad::setWorkingDatabase(nullptr);
  control->setModelHasChanged(nullptr);
  EXPECT_FALSE(control->createBMP(-1, bmp, 800, 600, 96));
  EXPECT_FALSE(std::filesystem::exists(bmp));
  control->setModelHasChanged(db_);
  control->updateViews();
  ASSERT_TRUE(control->createBMP(-1, bmp, 800, 600, 96));
  cad::setWorkingDatabase(previous);
  mvkGsCtrl::destroyInstance(control);
  gfx::Bitmap image;
  ASSERT_TRUE(gfx::LoadImageFile(bmp, image));
  EXPECT_EQ(image.Width(), 800);
  EXPECT_EQ(image.Height(), 600);
  const Counts n = Count(image);
  EXPECT_GT(n.ink, 40000);
  EXPECT_EQ(n.red, 0);
  // 96 pixels per inch: 3780 per metre in the header.
  gfx::BITMAPINFOHEADER header;
  std::FILE* f = std::fopen(bmp.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 14, SEEK_SET);
  ASSERT_EQ(std::fread(&header, 1, 40, f), 40u);
  std::fclose(f);
  EXPECT_EQ(header.biXPelsPerMeter, 3780);
  EXPECT_EQ(header.biBitCount, 24);
  std::filesystem::remove(bmp);
}

}  // namespace
