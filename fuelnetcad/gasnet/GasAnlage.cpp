// The gas installation's calculation data.
#include "mvkGasAnlage.h"

#include "GasHydraulik.h"
#include "GasNetContainer.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"

#include "ArticleDbImport.h"
#include "ArticleTexts.h"
#include "MarvekLib.h"
#include "StLList.h"
#include "XDataFiler.h"

namespace fuelnet {

const mvkRuntimeClass mvkGasAnlage::classMvkGasAnlage = {"mvkGasAnlage", sizeof(mvkGasAnlage),
                                                         &mvkGasAnlage::CreateObject};

std::unique_ptr<mvkNetObject> mvkGasAnlage::CreateObject() {
  return std::make_unique<mvkGasAnlage>();
}

mvkGasAnlage::mvkGasAnlage(mvkNetObject* owner) : mvkNetAnlage(owner) {}

mvkGasAnlage::~mvkGasAnlage() = default;

mvkNetBauteil* mvkGasAnlage::getNetzanfang() const {
  return GasNetzanfang(*this);
}

bool mvkGasAnlage::hasRing() const {
  return GasAnlageHatRing(*this);
}

// Empties what a calculation leaves behind; the flow paths in gsFlowPaths stay and go only through
// deleteGsFlowPaths.
void mvkGasAnlage::resetResults() {
  messages().clear();
  infoLines.clear();
  gsAbgleiche.clear();
  worstFlowPath = nullptr;
  worstWay = 0;
  statistik = {};
}

// The installation takes ownership; the returned pointer is borrowed and valid until
// deleteGsFlowPaths or the end of the installation.
mvkGasFliessweg* mvkGasAnlage::addGsFlowPath(std::unique_ptr<mvkGasFliessweg> flowPath) {
  gsFlowPaths.push_back(std::move(flowPath));
  return gsFlowPaths.back().get();
}

void mvkGasAnlage::deleteGsFlowPaths() {
  gsFlowPaths.clear();
}

int mvkGasAnlage::readData(mvkDbXDataFiler& filer) {
  mvkNetAnlage::readData(filer);
  std::string text;
  const int status = filer.readString(text);
  // Reads in the order writeObjectData writes: base data, then the accessories as one text. A
  // failed read or an empty text leaves the present accessories untouched.
  if (status == kFilerOk && !text.empty()) {
    clearZubehoer(zubehoer);
    textToZubehoer(text, zubehoer);
  }
  return status;
}

int mvkGasAnlage::writeObjectData(mvkDbXDataFiler& filer) {
  mvkNetAnlage::writeObjectData(filer);
  filer.writeString(zubehoerToText(zubehoer));
  return filer.status();
}

bool mvkGasAnlage::addAccessoriesToPartsList(StLList& list) const {
  for (const auto& maker : zubehoer) {
    CMatTableBody* info[2] = {nullptr, nullptr};
    // Looks up two tables per maker, whose names end in ArtikelInfo1 and ArtikelInfo2; one that
    // cannot be had becomes null, and its column is skipped below.
    for (int i = 0; i < 2; ++i)
      if (matdb::MatGetTable(info[i], nullptr,
                             (maker->secondField + "\\ArtikelInfo" + char('1' + i)).c_str()) != MAT_OK)
        info[i] = nullptr;
    for (const auto& item : maker->entries) {
      const MATHANDLE article = matdb::MatStringToHandle(item->text.c_str());
      std::string shortText, unit, designation;
      matdb::MatGetKurzText(shortText, article);
      if (info[0]) getArticleStringTableText(unit, info[0], article);
      // Without the first table, or with no unit in it for this article, the translated default
      // unit is used.
      if (unit.empty()) unit = getLangText("@Stückliste_Menge@Stck");
      if (info[1] && matdb::MatGetString(designation, info[1], article, 0, 5) != MAT_OK) designation.clear();
      // The designation is put directly before the article text, which stands alone when there is
      // none; only the lowest bit of number is passed on, so 3 gives 1 and 2 gives 0.
      list.AddPosition(item->value, unit, maker->firstField, maker->secondField, item->text, shortText, "", 0,
                       designation + item->text, item->number & 1);
    }
  }
  return true;
}

mvkGasAnlage* getCurrentGasAnlage() {
  // Null when there is no current installation or when it is not a gas one, so callers have to
  // check.
  return dynamic_cast<mvkGasAnlage*>(GasAktuelleAnlage());
}

}  // namespace fuelnet
