// Tee and cross tee: their coefficients, stored blocks, flow roles, dimensions, articles and positions.
#include "HzTStueck.h"

#include "ArticleDbImport.h"
#include "HeatingModuleUi.h"
#include "HeizungConfig.h"
#include "HzDialogServices.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "HzSubsystem12.h"
#include "MatArtikelSet.h"
#include "RohrNetzSystem.h"
#include "StLList.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace heating {
namespace {

// Holds the one installed editor and hands out a reference, so that setHzTeeEditor can swap it. It
// is null until one is installed.
HzTeeEditor& teeEditor() {
  static HzTeeEditor editor = nullptr;
  return editor;
}

HzCrossEditor& crossEditor() {
  static HzCrossEditor editor = nullptr;
  return editor;
}

// The coefficient of a master-data tag (first four characters, case ignored) when the value is given.
bool teeTagValue(const HzStammdatenAttribut& attribute, const char* tag, double& target) {
  // Only four characters are compared, so a longer tag with the same start matches too.
  if (attribute.tag.size() < 4 || strncasecmp(attribute.tag.c_str(), tag, 4) != 0) return false;
  const std::string value = hzLang(attribute.value.c_str());
  // An empty value leaves the target alone and counts as not given. Text that is not a number is
  // still taken, as atof yields 0 for it.
  if (value.empty()) return false;
  target = std::atof(value.c_str());
  return true;
}

// Whether the record's values apply: always without stored data, else as the settings say.
bool teeTakesMaster(bool stored) {
  const CHeizungConfig* config = getHeizungConfig();
  return !stored || (config && config->applyMasterData);
}

// The format from the module strings wins over the fallback. It may use up to three integer
// conversions in the order a, b, c, and the result is cut at 127 characters.
std::string teeFormat(unsigned id, const char* fallback, int a, int b, int c) {
  std::string format = hzUi().moduleString(id);
  if (format.empty()) format = fallback;
  char text[128];
  std::snprintf(text, sizeof text, format.c_str(), a, b, c);
  return text;
}

// The stored block's doubles: the first `count` of the held block when it holds at least that many.
bool teeReadDoubles(const RESBUFCLASS* list, size_t count, double* values) {
  std::vector<uint8_t> block;
  // A longer block passes as well, so a caller that knows several layouts must try the longest
  // first. On failure the values stay untouched.
  if (!hzReadStoredBlock(list, block) || block.size() < count * sizeof(double)) return false;
  std::memcpy(values, block.data(), count * sizeof(double));
  return true;
}

// Writes the bare doubles in array order, with no count or version. The layout is therefore fixed
// by the order of coefficients(), and readXData must assign in that same order.
template <size_t K>
bool teeWriteCoefficients(RESBUFCLASS* list, const std::array<double*, K>& values) {
  std::vector<uint8_t> block(K * sizeof(double));
  for (size_t i = 0; i < K; ++i) std::memcpy(block.data() + i * sizeof(double), values[i], sizeof(double));
  return hzWriteStoredBlock(list, block);
}

// The article's connection value when a neighbour's connection set placed the fitting.
MATHANDLE teePlacedValue(CRohrNetzSystem& system, int32_t placed) {
  uint32_t value = 0;
  CMatTableBody* table = system.GetSystemTable();
  if (!table || matdb::MatGetValue(value, table, static_cast<MATHANDLE>(placed), 0, 0) != MAT_OK) return 0;
  return value;
}

// The record's coefficients of the tags (in the order of the values) when they are given.
template <size_t K>
void teeTakeRecord(const HzStammdatensatz& record, const std::array<double*, K>& values,
                   const std::array<const char*, K>& tags) {
  // An attribute fills at most one coefficient. If a tag occurs twice with a value, the later
  // attribute wins.
  for (const HzStammdatenAttribut& attribute : record.attributes)
    for (size_t i = 0; i < K; ++i)
      if (teeTagValue(attribute, tags[i], *values[i])) break;
}

// The dialog on single-precision copies of the values, those not open read-only; on OK the copies back.
template <size_t K, class Run>
int teeRunEditor(const std::array<double*, K>& values, const std::array<bool, K>& open, Run run) {
  std::array<HzZetaField, K> fields;
  for (size_t i = 0; i < K; ++i) fields[i] = {static_cast<float>(*values[i]), open[i]};
  const int result = run(fields);
  // A result of 1 copies back all fields, the read-only ones too, so those values also pass
  // through float precision. Any other result leaves the coefficients as they were.
  if (result == 1)
    for (size_t i = 0; i < K; ++i) *values[i] = fields[i].value;
  return result;
}

// Lets addBillOfMaterials notice positions that were merged into existing entries, where the
// number of entries does not change.
double teeTotalQuantity(const StLList& list) {
  double total = 0;
  for (size_t i = 0; i < list.GetSize(); ++i) total += list.GetAt(i)->quantity;
  return total;
}

}  // namespace

// After the swap the parameter holds the previous editor, which is returned so that the caller can
// put it back later.
HzTeeEditor setHzTeeEditor(HzTeeEditor editor) {
  std::swap(editor, teeEditor());
  return editor;
}

HzCrossEditor setHzCrossEditor(HzCrossEditor editor) {
  std::swap(editor, crossEditor());
  return editor;
}

// A role of -1 means the flow direction is unknown; setFlowSegments writes 0 for entering and 1
// for leaving. The flow case goes back to -1 with the roles it is derived from.
template <size_t N>
void HzTeeBase<N>::resetConnections() {
  for (HzRohrDimension& dimension : dimensions) dimension.Reset();
  roles.fill(-1);
  flowCase = -1;
}

template <size_t N>
void HzTeeBase<N>::calculate() {
  // The fitting's own zeta stays 0 because addZetaToSegments puts its losses on the adjoining
  // segments; a value here would come on top of those.
  calcValues->zeta = 0;
  calcValues->side = supplySide;
}

// The pointer refers into this object's own array, so it must not outlive the fitting. Were a
// neighbour attached twice, the first connection would answer.
template <size_t N>
HzRohrDimension* HzTeeBase<N>::getConnectionRecord(const mvkNetBauteil* neighbour) {
  if (!neighbour) return nullptr;
  for (size_t i = 0; i < N; ++i)
    if (neighbours[i] == neighbour) return &dimensions[i];
  return nullptr;
}

template <size_t N>
int HzTeeBase<N>::adoptDimension() {
  // All records are gathered before anything is written, so an open connection or a neighbour
  // without a record returns -4 with the dimensions unchanged.
  std::array<HzRohrDimension*, N> records{};
  for (size_t i = 0; i < N; ++i) {
    records[i] = neighbours[i] ? neighbours[i]->getConnectionRecord(this) : nullptr;
    if (!records[i]) return -4;
  }
  for (size_t i = 0; i < N; ++i) {
    // An equal DN leaves the whole entry alone, including its inner diameter and name.
    if (records[i]->dn == dimensions[i].dn) continue;
    dimensions[i].dn = records[i]->dn;
    dimensions[i].innerDiameter = records[i]->innerDiameter;
    dimensions[i].dnDisplay = records[i]->dnDisplay;
    dimensions[i].name = records[i]->name;
  }
  calcValues->innerDiameter = calcValues->area = 0;
  // Only a fitting with the same DN on every connection has a single size. With 25, 25 and 20 the
  // stored DN is 0, and 0 is also returned, which differs from the failure value -4.
  const bool equal = std::all_of(dimensions.begin(), dimensions.end(),
                                 [&](const HzRohrDimension& d) { return d.dn == dimensions[0].dn; });
  calcValues->dn = equal ? dimensions[0].dn : 0;
  calcValues->dn2 = equal ? static_cast<int16_t>(dimensions[0].dnDisplay) : 0;
  return calcValues->dn;
}

// Only connections on one of the two segments are written. The others keep the role they have, so
// several calls can build up the full picture after resetConnections.
template <size_t N>
void HzTeeBase<N>::setFlowSegments(mvkNetTeilstrecke* entering, mvkNetTeilstrecke* leaving) {
  for (size_t i = 0; i < N; ++i) {
    const mvkNetBauteil* neighbour = neighbours[i];
    if (!neighbour) continue;
    if (neighbour->segment == entering)
      roles[i] = 0;
    else if (neighbour->segment == leaving)
      roles[i] = 1;
  }
}

// Gives null for an open connection, which addZeta accepts, so the two can be chained without a
// check.
template <size_t N>
mvkNetTeilstrecke* HzTeeBase<N>::segmentAt(size_t connection) const {
  return neighbours[connection] ? neighbours[connection]->segment : nullptr;
}

template <size_t N>
void HzTeeBase<N>::addZeta(mvkNetTeilstrecke* segment, double zeta) {
  // Adds to what the segment already carries, since it may collect losses from several fittings.
  // Repeating the call without resetting extraZeta would count the loss twice.
  if (segment) segment->extraZeta += static_cast<float>(zeta);
}

template <size_t N>
void HzTeeBase<N>::addBillOfMaterials(StLList& list, double factor) {
  // Placed by a neighbour's connection set: the set lists it.
  if (materialResult) return;
  // The article set may add new entries or raise the quantity of existing ones, so both measures
  // are taken. The general position is used only when neither has changed, which avoids listing
  // the fitting twice.
  const double before = teeTotalQuantity(list);
  const size_t entries = list.GetSize();
  // A piece count below 1 still lists one piece.
  addArticleSetPositions(list, std::max<double>(1, pieceCount));
  if (list.GetSize() == entries && teeTotalQuantity(list) == before)
    mvkNetBauteil::addBillOfMaterials(list, factor);
}

template <size_t N>
void HzTeeBase<N>::addSleeves(CMatTableBody* sleeves, size_t limit) {
  // The values are collected again in connection order, because teeDetermineMaterial has reordered
  // its own copy for the tee and the index here must fit neighbours[i].
  std::vector<int32_t> values(N, 0);
  collectPipeValues(values);
  values.resize(N, 0);
  for (size_t i = 0; i < N && i < limit; ++i) {
    // A pipe answers whether it wants a sleeve by the result.
    int32_t ignored = 0;
    if (!neighbours[i] || neighbours[i]->accessValue(55, &ignored, 0) != 1) continue;
    // A sleeve has the same pipe on both sides, so the connection's value is given twice.
    MATHANDLE pair[2] = {static_cast<MATHANDLE>(values[i]), static_cast<MATHANDLE>(values[i])};
    MATHANDLE ends[2] = {0, 0};
    MATHANDLE sleeve = 0;
    if (pipeSystem->findArticleForSizes(sleeve, sleeves, pair, ends, false, false) && sleeve)
      matdb::MatSet_AddArticle(connectionArticles->get(), 1.0f, sleeve, 0);
  }
}

// The member templates are defined in this source file, so they exist for other sources only in
// the sizes instantiated here. Another connection count needs its own line.
template class HzTeeBase<3>;
template class HzTeeBase<4>;

// The material of both classes: the article of the pipe values (or the one a connection set placed),
// the connections' accessories and fittings, the sleeves.
template <class Tee>
void teeDetermineMaterial(Tee& tee, bool cross) {
  // The size of the roles array gives the number of connections, 3 for the tee and 4 for the
  // cross.
  constexpr size_t kCount = std::tuple_size_v<decltype(tee.roles)>;
  // Both sets are emptied before the first possible exit, so no early return leaves articles from
  // an earlier run.
  matdb::MatSet_RemoveAll(tee.articles->get());
  matdb::MatSet_RemoveAll(tee.connectionArticles->get());
  if (!tee.pipeSystem) {
    tee.mvkNetBauteil::determineMaterial();  // files the missing pipe system
    return;
  }
  std::vector<int32_t> values(kCount, 0);
  if (!tee.collectPipeValues(values)) return;
  values.resize(kCount, 0);
  // Connections 0 and 2 form the run and 1 is the branch, so pipe values {a, b, c} are looked up
  // as {a, c, b}. From here on the index is no longer the connection number.
  if (!cross) std::swap(values[1], values[2]);  // the branch last
  CMatTableBody* systemTable = tee.pipeSystem->GetSystemTable();
  CMatTableBody* sleeves = nullptr;
  // The name is the key of a table in the pipe system and must not be translated. Without a table
  // the pointer stays null and the sleeves are skipped.
  if (systemTable)
    matdb::MatGetTable(sleeves, systemTable,
                       tee.supplySide == 1 ? "Schutztüllen, warm" : "Schutztüllen, kalt");
  const bool placed = tee.materialResult != 0;
  std::array<MATHANDLE, 4> matched{};
  // The start value -1 is what a placed fitting keeps, as it skips the search, and it leads to the
  // accessories below. From a search, 0 means nothing was found; another value than -1 yields the
  // article without accessories.
  int result = -1;
  if (placed) {
    // A placed fitting has one connection value, which then stands for every connection.
    matched.fill(teePlacedValue(*tee.pipeSystem, tee.materialResult));
  } else {
    MATHANDLE article = 0;
    if (!cross) {
      MATHANDLE out[3] = {0, 0, 0};
      result =
          tee.pipeSystem->FindTee(article, false, static_cast<MATHANDLE>(values[0]),
                                  static_cast<MATHANDLE>(values[1]), static_cast<MATHANDLE>(values[2]), out);
      std::copy(out, out + 3, matched.begin());
    } else {
      HzDialogServices* services = getHzDialogServices();
      uint32_t found = 0;
      double given[4] = {}, out[4] = {};
      for (size_t i = 0; i < 4; ++i) given[i] = values[i];
      // Without the dialog services the result is 0, and the cross is handled like one with no
      // matching article.
      result = services ? services->findCrossArticle(*tee.pipeSystem, found, given, out) : 0;
      article = found;
      for (size_t i = 0; i < 4; ++i) matched[i] = static_cast<MATHANDLE>(out[i]);
    }
    if (result == 0 || !article) {
      // With no article, the fitting falls back to the description from the master data. Key and
      // third text are cleared so that they do not go on naming an earlier article.
      if (tee.stammdaten && !tee.stammdaten->description.empty())
        tee.setTypeName(tee.stammdaten->description);
      tee.setSystemKey("");
      tee.setThirdText("");
      return;
    }
    tee.assignArticle(article);
    matdb::MatSet_AddArticle(tee.articles->get(), 1.0f, article, 0);
  }
  if (result == -1) {
    // Pairs the fitting's connection value with that of the pipe, both in lookup order. For a
    // placed fitting it stops after the first two, which for a tee are the ends of the run.
    for (size_t i = 0; i < kCount && !(placed && i >= 2); ++i) {
      const MATHANDLE pipe = static_cast<MATHANDLE>(values[i]);
      mvkNetBauteil::addConnectionAccessory(tee.connectionArticles->get(), matched[i], pipe);
      tee.pipeSystem->collectArticleIds(tee.connectionArticles->get(), matched[i], pipe, false, 0);
    }
  }
  if (sleeves) tee.addSleeves(sleeves, placed ? 2 : kCount);
}

TStueck::TStueck(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
                 const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata)
    : HzTeeBase<3>(typeName, systemKey, thirdText, handle, std::move(xdata), kHzTStueck) {}

std::unique_ptr<mvkNetBauteil> TStueck::create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<TStueck>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// These zeros are only a neutral start; the working defaults, such as 1.5 for the dividing branch,
// are set by applyStammdaten.
void TStueck::initValues() {
  zetaBranchDividing = zetaBranchCombining = zetaThroughDividing = 0;
  zetaCounterDividing = zetaCounterCombining = zetaThroughCombining = 0;
  resetConnections();
  valuesSet = 1;
}

// Tries the layouts from six doubles down to four, because a six-value block would also pass the
// shorter checks. On false no coefficient has been touched, so the defaults set by applyStammdaten
// remain.
bool TStueck::readXData() {
  double values[6] = {};
  if (teeReadDoubles(xdata.get(), 6, values)) {
    zetaBranchDividing = values[0], zetaBranchCombining = values[1], zetaThroughDividing = values[2];
    zetaCounterDividing = values[3], zetaCounterCombining = values[4], zetaThroughCombining = values[5];
    return true;
  }
  if (teeReadDoubles(xdata.get(), 5, values)) {
    zetaBranchDividing = values[0], zetaBranchCombining = values[1], zetaThroughDividing = values[2];
    zetaCounterDividing = values[3], zetaCounterCombining = values[4];
    // The five-value form has no through value for combining flow, so the default is used.
    zetaThroughCombining = 0.5;
    return true;
  }
  if (teeReadDoubles(xdata.get(), 4, values)) {
    // The second value of this form is used by nothing.
    zetaBranchDividing = values[0], zetaCounterDividing = values[2], zetaCounterCombining = values[3];
    zetaThroughCombining = 0.5;
    zetaBranchCombining = 1.0;
    return true;
  }
  return false;
}

// Always writes six values, so a block read in a shorter form has the full layout once it is
// stored.
bool TStueck::storeXData() {
  return teeWriteCoefficients(xdata.get(), coefficients());
}

// This order is shared by the stored block, the tag list in applyStammdaten and the open flags in
// edit. Moving an entry means changing all of them, and stored blocks would be read wrongly.
std::array<double*, 6> TStueck::coefficients() {
  return {&zetaBranchDividing,  &zetaBranchCombining,  &zetaThroughDividing,
          &zetaCounterDividing, &zetaCounterCombining, &zetaThroughCombining};
}

// Later sources override earlier ones: first the fixed defaults, then the stored block, then the
// master record where teeTakesMaster allows it. Reading must come after the defaults, or they
// would overwrite the stored values.
bool TStueck::applyStammdaten(const HzStammdatensatz* record) {
  zetaBranchDividing = 1.5, zetaBranchCombining = 1.0, zetaThroughDividing = 0.5;
  zetaCounterDividing = 3.0, zetaCounterCombining = 3.0, zetaThroughCombining = 0.5;
  const bool takeMaster = teeTakesMaster(readXData());
  if (!record) return true;
  // Tags and coefficients are matched by position, so "#TDT" fills the third one,
  // zetaThroughDividing.
  if (takeMaster) teeTakeRecord<6>(*record, coefficients(), {"#TAT", "#TAV", "#TDT", "#TGT", "#TGV", "#TDV"});
  if (getDisplayName().empty()) typeName = record->description;
  return true;
}

int TStueck::edit(ui::CWnd* parent) {
  // The flow case leaves editable what it uses.
  std::array<bool, 6> open{};
  // The cases are those set by addZetaToSegments: 0 dividing and 2 combining at the branch, 1 and
  // 3 the counter flows. As long as the case is -1, all six fields are open.
  switch (flowCase) {
    case 0:
      open = {true, false, true, false, false, false};
      break;
    case 2:
      open = {false, true, false, false, false, true};
      break;
    case 1:
      open = {false, false, false, true, false, false};
      break;
    case 3:
      open = {false, false, false, false, true, false};
      break;
    default:
      open.fill(true);
      break;
  }
  const HzTeeEditor editor = teeEditor();
  const int result = teeRunEditor(coefficients(), open, [&](std::array<HzZetaField, 6>& fields) {
    // With no editor installed the result is 2, so nothing is changed or stored.
    return editor ? editor(*this, fields, parent) : 2;
  });
  if (result == 1) {
    storeXData();
    // The calculated values rest on the old coefficients and have to be dropped.
    resetCalcValues();
  }
  return result;
}

// Names the larger end of the run first, with the branch in the middle. For 20, 15, 25 the
// fallback format gives "DN 25/15/20". The returned number keeps the connection order: 10 * 20 +
// 25 = 225.
int TStueck::getDimensionText(std::string& text) {
  const int d0 = dimensions[0].dn, d1 = dimensions[1].dn, d2 = dimensions[2].dn;
  if (d0 == d1 && d1 == d2)
    text = hzDnText(d0);
  else if (d0 > d2)
    text = teeFormat(15229, "DN %d/%d/%d", d0, d1, d2);
  else
    text = teeFormat(15229, "DN %d/%d/%d", d2, d1, d0);
  return 10 * d0 + d2;
}

void TStueck::addZetaToSegments() {
  const int r0 = roles[0], r1 = roles[1], r2 = roles[2];
  flowCase = -1;
  // Both ends of the run are tested before the branch. Roles {1, 0, 1} mean that the flow enters
  // at the branch and leaves both ways; the later test for r1 == 0 would take that for combining
  // flow.
  if (r0 == 1 && r2 == 1) {
    flowCase = 1;
    addZeta(segmentAt(0), zetaCounterDividing);
    addZeta(segmentAt(2), zetaCounterDividing);
  } else if (r0 == 0 && r2 == 0) {
    flowCase = 3;
    addZeta(segmentAt(0), zetaCounterCombining);
    addZeta(segmentAt(2), zetaCounterCombining);
  } else if (r1 == 1) {
    // Dividing flow: for roles {0, 1, 1} segment 1 gets the branch value and segment 2 the through
    // value. The entering segment, which carries the whole flow, gets nothing.
    flowCase = 0;
    addZeta(segmentAt(1), zetaBranchDividing);
    if (r0 == 1)
      addZeta(segmentAt(0), zetaThroughDividing);
    else if (r2 == 1)
      addZeta(segmentAt(2), zetaThroughDividing);
  } else if (r1 == 0) {
    // The mirror case: the branch and the entering end of the run get the combining values, and
    // the leaving segment gets none. If no case fits, for instance with an unknown branch role,
    // flowCase stays -1 and no loss is added.
    flowCase = 2;
    addZeta(segmentAt(1), zetaBranchCombining);
    if (r0 == 0)
      addZeta(segmentAt(0), zetaThroughCombining);
    else if (r2 == 0)
      addZeta(segmentAt(2), zetaThroughCombining);
  }
}

void TStueck::determineMaterial() {
  teeDetermineMaterial(*this, false);
}

TStueckKreuz::TStueckKreuz(const std::string& typeName, const std::string& systemKey,
                           const std::string& thirdText, const std::string& handle,
                           std::unique_ptr<RESBUFCLASS> xdata)
    : HzTeeBase<4>(typeName, systemKey, thirdText, handle, std::move(xdata), kHzTStueckKreuz) {}

std::unique_ptr<mvkNetBauteil> TStueckKreuz::create(const std::string& typeName, const std::string& systemKey,
                                                    const std::string& thirdText, const std::string& handle,
                                                    std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<TStueckKreuz>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

void TStueckKreuz::initValues() {
  zetaBranchDividing = zetaThroughDividing = zetaBranchCombining = zetaThroughCombining = 0;
  resetConnections();
  valuesSet = 1;
}

// There is a single layout of four values here. Its order is branch then through for dividing
// flow, and the same again for combining, which is not the tee's order.
bool TStueckKreuz::readXData() {
  double values[4] = {};
  if (!teeReadDoubles(xdata.get(), 4, values)) return false;
  zetaBranchDividing = values[0], zetaThroughDividing = values[1];
  zetaBranchCombining = values[2], zetaThroughCombining = values[3];
  return true;
}

bool TStueckKreuz::storeXData() {
  return teeWriteCoefficients(xdata.get(), coefficients());
}

std::array<double*, 4> TStueckKreuz::coefficients() {
  return {&zetaBranchDividing, &zetaThroughDividing, &zetaBranchCombining, &zetaThroughCombining};
}

// As with the tee, the defaults come first, then the stored block, then the record if it applies.
// The tags follow the order of this class's coefficients().
bool TStueckKreuz::applyStammdaten(const HzStammdatensatz* record) {
  zetaBranchDividing = 1.5, zetaThroughDividing = 0.5, zetaBranchCombining = 1.0, zetaThroughCombining = 0.5;
  const bool takeMaster = teeTakesMaster(readXData());
  if (!record) return true;
  if (takeMaster) teeTakeRecord<4>(*record, coefficients(), {"#TAT", "#TDT", "#TAV", "#TDV"});
  if (getDisplayName().empty()) typeName = record->description;
  return true;
}

int TStueckKreuz::edit(ui::CWnd* parent) {
  // Case 0 closes the two combining values and case 1 the two dividing ones. At -1 neither
  // condition bites and all four are open.
  std::array<bool, 4> open = {flowCase != 1, flowCase != 1, flowCase != 0, flowCase != 0};
  const HzCrossEditor editor = crossEditor();
  const int result = teeRunEditor(coefficients(), open, [&](std::array<HzZetaField, 4>& fields) {
    return editor ? editor(*this, fields, parent) : 2;
  });
  if (result == 1) {
    storeXData();
    resetCalcValues();
  }
  return result;
}

// Connections 0 and 2 face each other, so the run is named before the side. For 25, 15, 25, 15 the
// fallback format gives "DN 25/25/15" and the number returned is 27500 + 150 + 25 = 27675.
int TStueckKreuz::getDimensionText(std::string& text) {
  const int d0 = dimensions[0].dn, d1 = dimensions[1].dn, d2 = dimensions[2].dn, d3 = dimensions[3].dn;
  if (d0 == d1 && d1 == d2 && d2 == d3)
    text = hzDnText(d0);
  else
    text = teeFormat(15229, "DN %d/%d/%d", d0, d2, d1);
  return 1100 * d0 + 10 * d1 + d2;
}

// Looks for the one connection whose role differs from the other three. All four roles must be
// known: with two entering and two leaving, or with a role of -1, flowCase stays -1 and no loss is
// added.
void TStueckKreuz::addZetaToSegments() {
  flowCase = -1;
  for (int pattern = 0; pattern < 2 && flowCase < 0; ++pattern) {
    const int single = pattern;  // dividing: one entering (0); combining: one leaving (1)
    for (size_t k = 0; k < 4; ++k) {
      bool match = roles[k] == single;
      for (size_t j = 0; j < 4 && match; ++j)
        if (j != k && roles[j] != 1 - single) match = false;
      if (!match) continue;
      flowCase = pattern;
      const double side = pattern == 0 ? zetaBranchDividing : zetaBranchCombining;
      const double through = pattern == 0 ? zetaThroughDividing : zetaThroughCombining;
      // Connections are numbered around the cross, so k + 2 lies opposite and k + 1 and k + 3 lie
      // to the sides. For roles {1, 0, 1, 1} k is 1: segments 2 and 0 get the side value and 3 the
      // through value. Using k + 3 instead of k - 1 keeps the unsigned index from wrapping at 0.
      addZeta(segmentAt((k + 3) % 4), side);
      addZeta(segmentAt((k + 1) % 4), side);
      addZeta(segmentAt((k + 2) % 4), through);
      break;
    }
  }
}

void TStueckKreuz::determineMaterial() {
  teeDetermineMaterial(*this, true);
}

}  // namespace heating
