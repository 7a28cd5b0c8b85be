// The pipe sections that travel with the drawn lines: the section list, the line groups of the riser
// lines, the fittings passes per net type and the storey pieces of the risers.
#include "SchemeFinishing.h"

#include "DrawSchemeUtils.h"
#include "DrawingFiles.h"
#include "FittingInserter.h"
#include "LineSeg.h"
#include "SchemeConnector.h"
#include "SchemeText.h"
#include "StrangSchema.h"
#include "SymbolConnectionGeometry.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/ResBuf.h"
#include "modelcore/FrameworkManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace SchemaData;

namespace {

// The pointer goes into the section vector, so it holds only until the next record is appended; a
// caller that may add records has to copy first, as OnLineSplit does. It is null when the line has
// no record.
tSection* sectionRecordOf(cad::ObjectId lineId) {
  const int index = FindSectionRecord(lineId);
  return index < 0 ? nullptr : &drawContext().sections[index];
}

void clearLimits(tSection& section) {
  // A default-constructed section supplies the unset values, so this stays right if the defaults
  // of tSection change. Medium, LineId, Length and the bend count are left as they are.
  const tSection empty;
  section.MatInd = empty.MatInd;
  section.UseDefaultMat = empty.UseDefaultMat;
  std::copy(std::begin(empty.Dim), std::end(empty.Dim), std::begin(section.Dim));
}

// The net type whose routines serve a medium flag; -1 for none.
int netTypeOfFlag(int flag) {
  switch (flag) {
    case VL:
    case RL:
      return 1;
    case TWK:
    case TWW:
    case TWZ:
    case SW:
      return 0;
    case GAS:
      return 2;
    default:
      return -1;
  }
}

void runFittingPass(FittingInserter& engine, const FittingPass& pass) {
  const DrawContext& ctx = drawContext();
  // One engine serves all passes of a drawing, so the layers of the previous pass have to go
  // before this pass adds its own.
  engine.ClearLayers();
  for (const std::string& medium : pass.media)
    if (const cad::ObjectId layer = FrameworkHelpers::GetLayerId(ctx.tradeKey, "ZEICHNEN", medium, false);
        !layer.isNull())
      engine.layers.push_back(layer);
  // Both kinds of pass write all three switches, because the engine would otherwise keep the
  // values of the pass before.
  engine.detectCrossesOnly = pass.crossingSwitch ? 1 : 0;
  engine.insertCrosses = pass.restricted ? 1 : 0;
  engine.insertBends = pass.restricted ? 0 : 1;
  if (!pass.restricted) {
    engine.RunOnLayers();
    return;
  }
  // The listed layers only: an engine without layers would take every line of the list.
  if (ctx.fittingLines.empty() || engine.layers.empty()) return;
  engine.RunOnEntities(ctx.fittingLines);
}

}  // namespace

// Appends a full record for a drawn line, working on a copy so that the caller's section stays
// untouched. There is no check for an existing record: if a line is added twice, FindSectionRecord
// returns the earlier one.
void AddSectionRecord(int flag, const tSection& section, cad::ObjectId lineId, int doubleCount,
                      int reversed) {
  if (!section.IsSet(flag) || lineId.isNull()) return;
  tSection copy = section;
  copy.Medium = flag;
  copy.LineId = lineId;
  copy.Reversed = reversed;
  // For a pipe that stands for two, the bends count twice: 2 additional bends become 4, while the
  // length stays as given.
  if (doubleCount) copy.AddBend90Count *= 2;
  drawContext().sections.push_back(std::move(copy));
}

// Gives a further piece of a pipe a record of its own, built from an empty section by Merge
// without adding counts. AssignRiserSections uses it for the pieces beside the main one and
// OnLineSplit for the new half of a line. A section without a value for this medium leaves no
// record.
void AddSectionLimits(int flag, const tSection& section, cad::ObjectId lineId) {
  if (!section.HasMediumValue(flag) || lineId.isNull()) return;
  tSection limits;
  limits.Merge(section, false);
  limits.Medium = flag;
  limits.LineId = lineId;
  drawContext().sections.push_back(std::move(limits));
}

// Linear search in list order; the first match wins. The index stays valid while records are only
// appended.
int FindSectionRecord(cad::ObjectId lineId) {
  if (lineId.isNull()) return -1;
  const std::vector<tSection>& sections = drawContext().sections;
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i].LineId == lineId) return static_cast<int>(i);
  return -1;
}

void ClearSectionLimits(cad::ObjectId lineId) {
  if (tSection* record = sectionRecordOf(lineId)) clearLimits(*record);
}

// Joins the record of line B into that of line A. False means that both carry values for their
// medium and differ, and then neither is changed. A line without a record is no obstacle, so that
// case returns true with nothing done.
bool JoinSectionRecords(cad::ObjectId lineA, cad::ObjectId lineB) {
  tSection* a = sectionRecordOf(lineA);
  tSection* b = sectionRecordOf(lineB);
  if (!a || !b) return true;
  if (a->HasMediumValue(a->Medium) && b->HasMediumValue(b->Medium) && !(*a == *b)) return false;
  // Length and bends are summed here because the Merge below is told not to add counts.
  a->Length += b->Length;
  a->AddBend90Count += b->AddBend90Count;
  a->Merge(*b, false);
  // B's record stays in the list, so indices of other records do not shift; it merely loses its
  // material and dimensions, which A now carries.
  clearLimits(*b);
  return true;
}

void MergeSectionRecord(tSection& target, const tSection& source, bool addCounts) {
  target.Merge(source, addCounts);
}

void RegisterRiserLine(cad::ObjectId lineId) {
  DrawContext& ctx = drawContext();
  // A line belongs to one group at most; registering it again would start a second group and break
  // the link to the first.
  if (lineId.isNull() || ctx.lineGroupOf.count(lineId)) return;
  // The index is taken before the push: with three groups present the new one gets 3. Since
  // lineGroupOf stores positions, groups must not be removed or reordered.
  ctx.lineGroupOf[lineId] = static_cast<int>(ctx.lineGroups.size());
  ctx.lineGroups.push_back({lineId});
}

// Fills the list that the restricted fitting passes work on; the full passes go by layer and do
// not read it.
void AddFittingLine(cad::ObjectId lineId) {
  if (!lineId.isNull()) drawContext().fittingLines.push_back(lineId);
}

// The id is overwritten in any case and becomes null when the block cannot be found, since
// InsertSchemeBlock then draws nothing.
void InsertMediumSymbol(cad::ObjectId& id, const cad::Point3d& point, double rotation, int flag,
                        const std::string& blockName, double factor) {
  id = InsertSchemeBlock(GetSymbolBlockId(blockName, 0), point, GetSymbolLayer(flag, true, nullptr),
                         drawContext().enlargedScale * factor, rotation);
}

// Hands the value to the routine registered for the scheme's net type. A net type without an entry
// or without this routine is passed over silently.
void TagSectionValue(int flag, double value, cad::ObjectId lineId) {
  const CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return;
  const SchemeNetEntry* entry = GetSchemeNetEntry(scheme->GetNetType());
  if (entry && entry->tagSectionValue) entry->tagSectionValue(flag, value, lineId);
}

void WriteSectionValueXData(double value, cad::ObjectId entity) {
  // Written as a negation so that NaN is turned away together with zero and negative values.
  if (!(value > 0)) return;
  // The binary block has a fixed layout of 26 bytes: the value as a 4-byte float at offset 0, a
  // 16-bit integer at offset 16 and zeros elsewhere. Whoever reads it depends on these offsets.
  cad::Bytes bytes(26, 0);
  const float single = static_cast<float>(value);
  std::memcpy(bytes.data(), &single, sizeof single);
  const int16_t two = 2;
  std::memcpy(bytes.data() + 16, &two, sizeof two);
  // Extended data is accepted only under a registered application name, so this comes before
  // setXData, and the chain has to open with the same name under code 1001.
  addRegApp("MARVEK");
  const cad::ResBufPtr chain = cad::chainFromItems({{1001, std::string("MARVEK")},
                                                    {1002, std::string("{")},
                                                    {1000, std::string()},
                                                    {1000, std::string()},
                                                    {1000, std::string()},
                                                    {1002, std::string("}")},
                                                    {1005, std::string()},
                                                    {1070, int16_t{0}},
                                                    {1011, cad::Point3d()},
                                                    {1004, bytes}});
  cad::ObjectPointer<cad::Entity> object(entity, cad::OpenMode::kForWrite);
  if (object) object->setXData(chain.get());
}

// Orders by riser, then side, then index. On the left, indices run down, because slots there are
// numbered outwards from the riser: index 2 comes before 0 on the left and after it on the right.
// The storey takes no part, so equal slots in different storeys count as equivalent.
bool IsSymbolPosBefore(const tSymbolPos& a, const tSymbolPos& b) {
  if (a.riser != b.riser) return a.riser < b.riser;
  if (a.side != b.side) return a.side < b.side;
  return a.side == kLeft ? a.index > b.index : a.index < b.index;
}

// Called by the fitting engine when it cuts a line in two. It keeps the section list and the line
// groups in step with the drawing, so that AssignRiserSections later finds every piece of a riser.
void OnLineSplit(cad::ObjectId oldLine, cad::ObjectId newLine) {
  DrawContext& ctx = drawContext();
  if (const tSection* record = sectionRecordOf(oldLine)) {
    const tSection copy = *record;  // the list may grow
    AddSectionLimits(copy.Medium, copy, newLine);
  }
  const auto group = ctx.lineGroupOf.find(oldLine);
  if (group == ctx.lineGroupOf.end()) return;
  std::vector<cad::ObjectId>& lines = ctx.lineGroups[group->second];
  const auto at = std::find(lines.begin(), lines.end(), oldLine);
  // The new piece goes directly behind the old one, which keeps the group in order along the
  // riser. AssignRiserSections relies on that when it takes the first and last entry as the
  // riser's ends.
  if (at != lines.end()) lines.insert(at + 1, newLine);
  ctx.lineGroupOf[newLine] = group->second;
}

// Builds the passes in the order they run: restricted ones on the collected lines first, then full
// ones by layer. An unknown net type gives an empty list.
std::vector<FittingPass> FittingPassesOf(int netType, int strangConnMode, int branchModeAW) {
  std::vector<FittingPass> passes;
  bool crossing = false;
  // Both lambdas read crossing by reference at the moment of the call, so where a case sets it
  // decides which passes get it.
  auto restricted = [&](std::vector<std::string> media) {
    passes.push_back({true, crossing, std::move(media)});
  };
  auto full = [&](std::vector<std::string> media) { passes.push_back({false, crossing, std::move(media)}); };
  switch (netType) {
    case 1:
      // With mode 2 this gives four passes: VL and RL restricted with the crossing switch off,
      // then both in full with it on. Other modes give just the two full ones.
      if (strangConnMode == 2) {
        restricted({"VL"});
        restricted({"RL"});
      }
      crossing = true;
      full({"VL"});
      full({"RL"});
      break;
    case 0:
      if (strangConnMode == 2) {
        restricted({"TWK"});
        restricted({"TWW"});
      } else {
        // Here the switch depends on the mode and is set before any push, so it also applies to
        // the restricted SW pass below.
        crossing = true;
      }
      // With mode 2 and branch mode 1 the list has six passes: TWK, TWW and SW/SWL restricted,
      // then the three full ones.
      if (branchModeAW == 1 || branchModeAW == 2) restricted({"SW", "SWL"});
      full({"TWK"});
      full({"TWW", "TWZ"});
      full({"SW", "SWL"});
      break;
    case 2:
      if (strangConnMode == 2)
        restricted({"GAS"});
      else
        crossing = true;
      full({"GAS"});
      break;
    default:
      break;
  }
  return passes;
}

void DrawFittings() {
  CScopeTimer timer("DrawFittings");
  const DrawContext& ctx = drawContext();
  if (!ctx.scheme) return;
  {
    FittingInserter engine;
    engine.jointTolerance = 0.1 * ctx.u;
    engine.cleanUp = 0;
    engine.printMessages = 0;
    // Has to be set before the first pass; a split without it would leave the new piece without
    // group and section.
    engine.splitCallback = OnLineSplit;
    const tSchemeSettings& settings = ctx.scheme->Settings;
    for (const FittingPass& pass :
         FittingPassesOf(ctx.scheme->GetNetType(), settings.StrangConnMode, settings.BranchModeAW))
      runFittingPass(engine, pass);
    timer.Pause();
    // Runs after all passes, since only then are the risers cut into their final pieces. The timer
    // is paused before, so this work is not measured as fitting time.
    AssignRiserSections();
  }
}

// Collects the lines of a group that cover at least 150 drawing units of the storey between y0 and
// y1, in group order; the two levels may come in either order. A long line can qualify for several
// storeys.
int CollectRiserPieces(const std::vector<cad::ObjectId>& group, double y0, double y1,
                       std::vector<cad::ObjectId>& pieces) {
  pieces.clear();
  const double u = drawContext().u;
  const double tol = cad::globalTolerance().equalPoint;
  const double lo = std::min(y0, y1), hi = std::max(y0, y1);
  for (const cad::ObjectId& id : group) {
    CLineSeg line;
    if (!line.ReadFromLine(id)) continue;
    const cad::Point3d& a = line.GetPoint(0);
    const cad::Point3d& b = line.GetPoint(1);
    // The storey band runs up the line's start x: only a vertical piece on it overlaps.
    if (std::abs(b.x - a.x) > tol || std::abs(b.z - a.z) > tol) continue;
    // Negative when line and storey do not touch. With u = 1 and a storey from 0 to 3000, a line
    // from 2900 to 5800 overlaps by 100 and is left out here, but counts in the next storey.
    const double overlap = std::min(hi, std::max(a.y, b.y)) - std::max(lo, std::min(a.y, b.y));
    if (overlap < -tol) continue;
    const double need = 150 * u;
    // The second test lets a piece of exactly the required length through when rounding puts it a
    // hair below.
    if (overlap >= need || std::abs(overlap - need) <= 1e-10) pieces.push_back(id);
  }
  return static_cast<int>(pieces.size());
}

void AssignRiserSections() {
  DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  const int storeys = scheme->GetStoreyCount();
  std::vector<double> levels;
  for (int s = 0; s < storeys; ++s) levels.push_back(scheme->GetStorey(s).BaseLevel);
  // The last ceiling closes the list, so storey s spans levels[s] to levels[s + 1]; three storeys
  // give four levels.
  levels.push_back(scheme->GetStorey(storeys - 1).CeilingLevel);
  std::vector<cad::ObjectId> riserEnds;
  std::vector<cad::ObjectId> pieces;
  for (int r = 0; r < scheme->GetStrangCount(); ++r) {
    const tStrangData& data = scheme->GetStrangData(r);
    // Every slot in use: waste water keeps its own slot behind an empty one.
    for (const tMediumLine& slot : data.MediumLines) {
      if (slot.Medium == 0) continue;
      const auto group = ctx.lineGroupOf.find(slot.LineId);
      if (slot.LineId.isNull() || group == ctx.lineGroupOf.end()) continue;
      const std::vector<cad::ObjectId> lines = ctx.lineGroups[group->second];
      for (int s = 0; s < storeys; ++s) {
        const tSection& section = data.GetCell(s).Section;
        if (!section.IsSet(0) || CollectRiserPieces(lines, levels[s], levels[s + 1], pieces) == 0) continue;
        // With three or more pieces the second one is the main piece, otherwise the first. Only
        // the main piece gets the full record; the others get limits, so that the length and bends
        // of the storey are listed once.
        const size_t main = pieces.size() >= 3 ? 1 : 0;
        TagSectionValue(slot.Medium, section.Length, pieces[main]);
        AddSectionRecord(slot.Medium, section, pieces[main], 0);
        for (size_t i = 0; i < pieces.size(); ++i)
          if (i != main) AddSectionLimits(slot.Medium, section, pieces[i]);
      }
      // A group of one line is entered once, otherwise both its ends are.
      riserEnds.push_back(lines.front());
      if (lines.size() > 1) riserEnds.push_back(lines.back());
    }
  }
  SchemeConnector* connector = SchemeConnector::Instance();
  // The index has to be built after the fittings have changed the drawing, and before any run is
  // followed.
  connector->IndexDrawing();
  for (const cad::ObjectId& end : riserEnds) {
    CLineSeg line;
    if (!line.ReadFromLine(end)) continue;
    for (int e = 0; e < 2; ++e) {
      SchemeRun run;
      connector->FollowRun(line.GetPoint(e), run);
      // More than one id means that the line continues at this end point, and the reducer goes
      // between it and the second id of the run. The break limits each riser end to one reducer.
      if (run.Ids.size() > 1) {
        cad::ObjectId reducer;
        InsertReducer(reducer, end, run.Ids[1]);
        break;
      }
    }
  }
}

// Works in three steps that depend on each other: first each section collects the entities of its
// run, then the sections are coloured, and last the net routines highlight them.
void HighlightSections() {
  DrawContext& ctx = drawContext();
  SchemeConnector* connector = SchemeConnector::Instance();
  connector->IndexDrawing();
  for (tSection& section : ctx.sections) {
    SchemeRun run;
    run.LineId = section.LineId;
    connector->CollectRunFromLine(run);
    for (const cad::ObjectId& id : run.Ids) section.Values.Add(id);
  }
  ColourSections();
  for (tSection& section : ctx.sections) {
    // The net type comes from the section's own medium, not from the scheme; a medium without one
    // leads to no highlighting.
    const SchemeNetEntry* entry = GetSchemeNetEntry(netTypeOfFlag(section.Medium));
    if (entry && entry->highlightSection) entry->highlightSection(section);
  }
}
