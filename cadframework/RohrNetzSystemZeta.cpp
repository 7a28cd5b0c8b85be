// Zeta values of branches and fittings, read from the pipe system's tables once per key.

#include "ArticleDbImport.h"
#include "Format.h"
#include "RohrNetzSystem.h"
#include "RohrNetzTables.h"

using rohrnetz::HandleText;

namespace {

std::string zetaAbzweigKey(MATHANDLE a, MATHANDLE b, MATHANDLE c, bool variant) {
  return CStringFormat("%d;%s;%s;%s", variant ? 1 : 0, HandleText(a).c_str(), HandleText(b).c_str(),
                       HandleText(c).c_str());
}

std::string zetaFormteilKey(MATHANDLE a, MATHANDLE b, bool variant) {
  return CStringFormat("%d;%s;%s", variant ? 1 : 0, HandleText(a).c_str(), HandleText(b).c_str());
}

bool readZeta(CMatTableBody* table, MATHANDLE article, int index, float& value) {
  value = 0;
  return table && matdb::MatGetValueFloat(value, table, article, 0, index) == MAT_OK;
}

}  // namespace

const mmdZetaAbzweig* CRohrNetzSystem::AddZetaAbzweig(MATHANDLE a, MATHANDLE b, MATHANDLE c,
                                                      MATHANDLE keyArticle, int, int, bool variant) {
  if (!zetaAbzweigeLooked_) {
    tables_->zetaAbzweige = systemTable_ ? rohrnetz::FindTable(systemTable_, "Zeta.Abzweige") : nullptr;
    zetaAbzweigeLooked_ = true;
  }
  mmdZetaAbzweig record;
  record.handles[0] = a;
  record.handles[1] = b;
  record.handles[2] = c;
  // Indexes 0, 2 ... 10, or 1, 3 ... 11 for the variant; nothing at all when the first is missing.
  int first = variant ? 1 : 0;
  if (readZeta(tables_->zetaAbzweige, keyArticle, first, record.values[0]))
    for (int i = 1; i < 6; ++i) readZeta(tables_->zetaAbzweige, keyArticle, first + 2 * i, record.values[i]);
  // A record of the same key is overwritten in place: pointers handed out earlier stay valid.
  auto& slot = zetaAbzweige_[zetaAbzweigKey(a, b, c, variant)];
  if (!slot) slot = std::make_unique<mmdZetaAbzweig>();
  *slot = record;
  return slot.get();
}

const mmdZetaAbzweig* CRohrNetzSystem::LookupZetaAbzweig(MATHANDLE a, MATHANDLE b, MATHANDLE c,
                                                         bool variant) const {
  auto it = zetaAbzweige_.find(zetaAbzweigKey(a, b, c, variant));
  return it == zetaAbzweige_.end() ? nullptr : it->second.get();
}

const mmdZetaFormteil* CRohrNetzSystem::AddZetaFormteil(MATHANDLE a, MATHANDLE b,
                                                        const std::vector<MATHANDLE>& fittings,
                                                        bool variant) {
  if (!zetaFormteileLooked_) {
    tables_->zetaFormteile = systemTable_ ? rohrnetz::FindTable(systemTable_, "Zeta.Formteile") : nullptr;
    zetaFormteileLooked_ = true;
  }
  mmdZetaFormteil record;
  record.handles[0] = a;
  record.handles[1] = b;
  for (MATHANDLE fitting : fittings) {
    float value = 0;
    if (readZeta(tables_->zetaFormteile, fitting, variant ? 1 : 0, value)) record.value += value;
  }
  auto& slot = zetaFormteile_[zetaFormteilKey(a, b, variant)];
  if (!slot) slot = std::make_unique<mmdZetaFormteil>();
  *slot = record;
  return slot.get();
}

const mmdZetaFormteil* CRohrNetzSystem::LookupZetaFormteil(MATHANDLE a, MATHANDLE b, bool variant) const {
  auto it = zetaFormteile_.find(zetaFormteilKey(a, b, variant));
  return it == zetaFormteile_.end() ? nullptr : it->second.get();
}
