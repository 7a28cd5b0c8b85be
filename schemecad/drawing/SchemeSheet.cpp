// The sheet of a drawn scheme: a frame around it, stretched to a landscape sheet on request, with the
// title block inside its lower right corner.
#include "SchemeFinishing.h"

#include "BlockOps.h"
#include "BqRnModuleExports.h"
#include "DrawSchemeUtils.h"
#include "LineSeg.h"
#include "SchemeServices.h"
#include "StrangSchema.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "modelcore/FrameworkManager.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <filesystem>

namespace {

// The module's logo in the title block's logo area, less a tenth of the area on each side, as large as
// it fits and centred across the other way.
void drawTitleBlockLogo(const cad::Point3d& areaLow, const cad::Point3d& areaHigh, cad::ObjectId layer) {
  const DrawContext& ctx = drawContext();
  // The logo belongs to the module registered for the scheme's net type; without scheme, module or
  // loadable image the title block simply stays without one.
  CBqRnModuleExports* module = ctx.scheme ? RegisteredSchemeModule(ctx.scheme->GetNetType()) : nullptr;
  if (!module) return;
  cad::ObjectId definition;
  // Whatever its name says, the returned text is used as the path of an image file.
  GetRasterImageDef(definition, module->GetPrintLayoutFolder());
  if (definition.isNull()) return;
  auto picture = std::make_unique<cad::RasterImage>();
  if (picture->setImageDefId(definition) != cad::eOk) return;
  picture->setLayer(layer);
  std::unique_ptr<cad::Entity> entity = std::move(picture);
  // The image has to be in the drawing before its size is adjusted, so it is appended here and
  // opened again for writing below.
  const cad::ObjectId image = appendAcDbEntity(entity, "*Model_Space");
  if (image.isNull()) return;
  const cad::Vector3d margin = (areaHigh - areaLow) * 0.1;
  const cad::Point3d lo = areaLow + margin, hi = areaHigh - margin;
  const double w = hi.x - lo.x, h = hi.y - lo.y;
  cad::ObjectPointer<cad::RasterImage> placed(image, cad::OpenMode::kForWrite);
  if (!placed) return;
  cad::Point3d origin;
  cad::Vector3d u, v;
  placed->getOrientation(origin, u, v);
  // Compares how far the picture could grow in each direction, and must do so before u and v are
  // scaled. A 100 by 100 picture in a 160 by 80 box could grow by 1.6 and 0.8; the smaller factor
  // wins, the picture becomes 80 by 80 and moves 40 to the right to sit in the middle.
  const bool spansWidth = w / u.x <= h / v.y;
  const double s = std::min(w / u.x, h / v.y);
  u = u * s;
  v = v * s;
  origin = lo;
  if (spansWidth)
    origin.y = lo.y + (h - v.y) / 2;
  else
    origin.x = lo.x + (w - u.x) / 2;
  placed->setOrientation(origin, u, v);
}

}  // namespace

// Finds or creates the image definition for a file in the drawing's image dictionary. The id is
// null after any failure.
void GetRasterImageDef(cad::ObjectId& definition, const std::string& imagePath) {
  definition = {};
  cad::Database* db = cad::workingDatabase();
  auto fresh = std::make_unique<cad::RasterImageDef>();
  fresh->setSourceFileName(imagePath);
  // Loading comes first, so a file that cannot be read leaves the dictionaries untouched.
  if (!db || fresh->load() != cad::eOk) return;
  cad::ObjectPointer<cad::DbDictionary> named(db->namedObjectsDictionaryId(), cad::OpenMode::kForWrite);
  if (!named) return;
  cad::ObjectId dictionaryId;
  // Fetches the image dictionary or creates it when the drawing has none yet.
  if (named->getAt("ACAD_IMAGE_DICT", dictionaryId) != cad::eOk &&
      named->setAt("ACAD_IMAGE_DICT", std::make_unique<cad::DbDictionary>(), dictionaryId) != cad::eOk)
    return;
  named.close();
  cad::ObjectPointer<cad::DbDictionary> images(dictionaryId, cad::OpenMode::kForWrite);
  if (!images) return;
  // The key is the file name without folder and extension, so two files called logo.png and
  // logo.jpg share one entry.
  const std::string key = std::filesystem::path(imagePath).stem().string();
  if (images->getAt(key, definition) == cad::eOk) return;  // the one of that name serves
  if (images->setAt(key, std::move(fresh), definition) != cad::eOk) definition = {};
}

// Reads the logo area of a placed title block from the first two point entities in its block
// definition. True says only that the reference could be opened, so callers compare the corners as
// well.
bool GetFramePoints(cad::ObjectId titleBlock, cad::Point3d& lower, cad::Point3d& upper) {
  cad::ObjectPointer<cad::BlockReference> ref(titleBlock, cad::OpenMode::kForRead);
  if (titleBlock.isNull() || !ref) return false;
  const cad::Matrix3d transform = ref->blockTransform();
  const cad::ObjectId blockId = ref->blockTableRecord();
  ref.close();
  cad::Point3d corners[2];
  int found = 0;
  cad::ObjectPointer<cad::BlockTableRecord> block(blockId, cad::OpenMode::kForRead);
  if (block)
    for (const cad::ObjectId& id : block->entityIds()) {
      cad::ObjectPointer<cad::Point> point(id, cad::OpenMode::kForRead);
      // Opening as a point fails for entities of other kinds, which are passed over.
      if (!point) continue;
      corners[found++] = transform.transform(point->position());
      if (found == 2) break;
    }
  // Taking minimum and maximum makes the order of the two points irrelevant, and a mirrored or
  // rotated reference still gives lower and upper corners.
  lower = cad::Point3d(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y), 0);
  upper = cad::Point3d(std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y), 0);
  return true;
}

void DrawTitleBlock(int fitToSheet) {
  DrawContext& ctx = drawContext();
  const cad::ObjectId block =
      schemecad::loadBlockDefinition(GetLabelBlockPath("Schriftfeld_Handwerker", 1), "");
  cad::Extents3d titleExtents;
  // Without extents the block cannot be placed, and then no frame is drawn either.
  if (!GetBlockDefExtents(block, titleExtents)) return;
  const double u = ctx.u;
  const double w = ctx.extents.Max.x - ctx.extents.Min.x;
  const double h = ctx.extents.Max.y - ctx.extents.Min.y;
  const double hb = (titleExtents.maxPoint().y - titleExtents.minPoint().y) * ctx.labelScale.y;
  const double m = 400 * u;
  // Below the scheme there is room for the title block plus one margin; the other three sides get
  // the margin alone.
  double dy = hb + m;
  double fw = w + 2 * m;
  double fh = h + m + dy;
  const double r = fw / fh;
  // The factor between the wanted 4:3 ratio and the present one: at most 1 for a frame that is too
  // wide, which then grows in height, and above 1 for one that is too narrow.
  const double k = (4.0 / 3.0) / r;
  double mx = m;
  if (fitToSheet) {
    if (r >= 4.0 / 3.0) {
      const double taller = fh / k;
      dy += (taller - fh - m) / 2;
      fh = taller;
    } else {
      // A frame of 2800 by 4500 widens to 6000. With a margin of 400 the right margin becomes 400
      // + 1600 = 2000, which leaves the same on the left of a scheme 2000 wide.
      const double wider = k * fw;
      mx = m + (wider - fw) / 2;
      fw = wider;
    }
  }
  // The lower right corner of the frame; everything below is measured from here to the left and
  // upwards.
  const cad::Point3d p(ctx.extents.Max.x + mx, ctx.extents.Min.y - dy, 0);
  const cad::ObjectId layer = FrameworkHelpers::GetLayerId("", "@FORMAT", "$OHNE$", true);
  // The title block's own extents (its base point wherever the block has it) go into the frame's lower
  // right corner; a frame narrower than the block widens to the left.
  cad::Point3d base;
  if (cad::ObjectPointer<cad::BlockTableRecord> record(block, cad::OpenMode::kForRead); record)
    base = record->origin();
  const double titleWidth = (titleExtents.maxPoint().x - titleExtents.minPoint().x) * ctx.labelScale.x;
  fw = std::max(fw, titleWidth);
  // Shifts the insertion point so that the right and lower edges of the scaled block meet p. If
  // the block reaches 180 to the right of its base and the scale is 10, it is inserted 1800 left
  // of p.
  const cad::Point3d at(p.x - (titleExtents.maxPoint().x - base.x) * ctx.labelScale.x,
                        p.y - (titleExtents.minPoint().y - base.y) * ctx.labelScale.y, 0);
  ctx.titleBlock = InsertSchemeBlock(block, at, layer, ctx.labelScale);
  const double left = p.x - fw, top = p.y + fh;
  const cad::Point3d corners[4] = {p, cad::Point3d(left, p.y, 0), cad::Point3d(p.x, top, 0),
                                   cad::Point3d(left, top, 0)};
  // Pairs of corner indices for the lower, right, upper and left side. The corners run lower
  // right, lower left, upper right, upper left.
  const int frame[4][2] = {{0, 1}, {0, 2}, {2, 3}, {1, 3}};
  for (const auto& side : frame) {
    CLineSeg line(corners[side[0]], corners[side[1]]);
    line.Draw(layer);
  }
  cad::Extents3d sheet;
  sheet.addPoint(p);
  sheet.addPoint(corners[3]);
  // Done after the frame is computed, because the frame is derived from these same extents;
  // drawing it again would enclose the old frame.
  WidenSchemeExtents(sheet);
  cad::Point3d logoLow, logoHigh;
  // Both differences must be positive, since the logo's scale is worked out from the area's width
  // and height.
  if (GetFramePoints(ctx.titleBlock, logoLow, logoHigh) && logoHigh.x > logoLow.x && logoHigh.y > logoLow.y)
    drawTitleBlockLogo(logoLow, logoHigh, layer);
}
