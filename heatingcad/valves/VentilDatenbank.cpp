// The valve preselection data base: loading the valve files and the look-ups by name and size.
#include "VentilDatenbank.h"

#include "HeizungConfig.h"
#include "PvfFile.h"
#include "RegUtil.h"
#include "modelcore/CatalogManager.h"
#include "os/CodePage.h"

#include <cstdio>
#include <optional>

// The dimension owns the article. The returned pointer stays valid while the vector grows, since
// only the unique_ptr moves.
VentilArtikel* VentilDimension::AddArtikel(const std::string& bestellNummer) {
  auto article = std::make_unique<VentilArtikel>();
  article->bestellNummer = pvfCut(bestellNummer, 20);
  artikel.push_back(std::move(article));
  return artikel.back().get();
}

// The type owns its tables; articles and the records filled from them merely point here.
VoreinstellTabelle* VentilTyp::AddTabelle() {
  tabellen.push_back(std::make_unique<VoreinstellTabelle>());
  return tabellen.back().get();
}

// A size named again later in the file collects its articles under the first entry. The sizes keep
// the order of their first appearance, which FindVentil follows.
VentilDimension* VentilTyp::FindOrAddDimension(int dn) {
  for (const auto& size : dimensionen)
    if (size->dn == dn) return size.get();
  dimensionen.push_back(std::make_unique<VentilDimension>());
  dimensionen.back()->dn = dn;
  return dimensionen.back().get();
}

void VentilTyp::AddAusfuehrung(const std::string& text) {
  for (const std::string& known : ausfuehrungen)
    if (known == text) return;
  ausfuehrungen.push_back(text);
}

void VentilTyp::Clear() {
  dimensionen.clear();
  tabellen.clear();
  ausfuehrungen.clear();
}

VentilTyp* VentilHersteller::AddTyp(const std::string& typName) {
  typen.push_back(std::make_unique<VentilTyp>());
  typen.back()->name = pvfCut(typName, 80);
  return typen.back().get();
}

bool VentilDatenbank::HasData() const {
  for (const auto& list : lists_)
    if (!list.empty()) return true;
  return false;
}

// The kept candidates point to tables that are deleted here, so they have to go as well.
void VentilDatenbank::Clear() {
  for (auto& list : lists_) list.clear();
  forgetKandidaten();
}

int VentilDatenbank::Load() {
  std::vector<std::string> folders;
  CRegUtil::getAllHerstellerDirs(folders, false);
  return LoadFolders(folders);
}

// Adds to what is already loaded, without a Clear. Success means at least one section of a known
// kind in all the files; a file without one counts nothing.
int VentilDatenbank::LoadFolders(const std::vector<std::string>& folders) {
  int sections = 0;
  for (const std::string& folder : folders)
    for (const std::string& parent : pvfMmdParents(folder))
      for (const std::string& path : pvfFilesOf(parent)) sections += LoadFile(path);
  return sections > 0 ? kVentilGefunden : kVentilNichtGefunden;
}

int VentilDatenbank::LoadKataloge() {
  int sections = 0;
  for (const std::string& path : hzValveCatalogueFiles()) sections += LoadFile(path);
  return sections > 0 ? kVentilGefunden : kVentilNichtGefunden;
}

std::vector<std::string> hzValveCatalogueFiles() {
  std::vector<std::string> files;
  std::vector<mvkCatalogInfo*> catalogs;
  mvkCatalogManager::getInstance()->getCatalogList(catalogs, nullptr, "PVF:PVF_HZ");
  for (const mvkCatalogInfo* catalog : catalogs) {
    const mvkInfoNode* root = catalog ? catalog->getOrgInfoRootNode() : nullptr;
    if (!root) continue;
    const mvkInfoLeaf* leaf = root->FindLeaf("PVFFile_HZ");
    // The leaf names are tried in this order and the first present one wins. A catalogue with none
    // of them is passed over.
    if (!leaf) leaf = root->FindLeaf("PvfFile");
    if (!leaf) leaf = root->FindLeaf("PVF");
    if (leaf) files.push_back(catalog->getStrRootPath() + leaf->GetFirstValue(':'));
  }
  return files;
}

namespace {

// The state of one file's reading.
struct PvfDbReader {
  std::string herstellerText;
  std::string dateiName;
  // These pointers own nothing: they mark the place in the tree that the next line belongs to. A
  // new type or size sets the inner ones to null, so that later lines cannot land in the previous
  // branch.
  VentilHersteller* hersteller = nullptr;
  VentilTyp* typ = nullptr;
  VentilDimension* dimension = nullptr;
  VentilArtikel* artikel = nullptr;
  // The table read last for the current article. It is linked only by attach, and pendingNamed
  // tells readNames whether it still waits for names.
  VoreinstellTabelle* pending = nullptr;
  bool pendingNamed = false;
  // Names read before their values (the catalogue form writes "#KVE" first): kept for the next table.
  std::optional<std::string> namesAhead;

  // Runs at the start of each key that ends an article, before the pointers are reset; after that
  // the table could no longer be matched to its article. The last article gets its table from the
  // closing "#EAB" or "#END".
  void attach() {
    if (artikel && pending) artikel->tabelle = pending;
  }
  void readValues(const std::string& value) {
    if (!typ) return;
    // Each values line opens a new table, so with several under one article the last one is
    // linked.
    pending = typ->AddTabelle();
    pendingNamed = false;
    const std::vector<std::string> fields = pvfListFields(value, VoreinstellTabelle::kMaxSettings);
    for (size_t i = 0; i < fields.size(); ++i) pending->values[i] = static_cast<float>(pvfNumber(fields[i]));
    pending->count = static_cast<int32_t>(fields.size());
    if (namesAhead) {
      nameTable(*namesAhead);
      namesAhead.reset();
    }
  }
  // Names after their values go straight to the waiting table. Names that come first, or a second
  // names line, are held until readValues opens the next table.
  void readNames(const std::string& value) {
    if (pending && !pendingNamed)
      nameTable(value);
    else
      namesAhead = value;
  }
  void nameTable(const std::string& value) {
    pendingNamed = true;
    const std::vector<std::string> fields = pvfListFields(value, VoreinstellTabelle::kMaxSettings);
    for (size_t i = 0; i < fields.size(); ++i) setVentilText(pending->names[i], pvfCut(fields[i], 10));
    // The shorter line sets the count, so that each setting has both a value and a name: 6 values
    // with 5 names leave 5.
    if (static_cast<int32_t>(fields.size()) < pending->count)
      pending->count = static_cast<int32_t>(fields.size());
  }
};

// A file's table lines may come in any order of values; the look-ups need them rising (the
// conversion writes differential pressures falling), so each table is sorted, pairs kept together.
void SortVoreinstellTabelle(VoreinstellTabelle& table) {
  for (int i = 1; i < table.count; ++i) {
    const float value = table.values[i];
    // Has to hold a whole row of names, as the copies run from end to end of the arrays.
    char16_t name[11];
    std::copy(std::begin(table.names[i]), std::end(table.names[i]), name);
    int j = i;
    // The strict comparison leaves equal values in the order of the file.
    for (; j > 0 && table.values[j - 1] > value; --j) {
      table.values[j] = table.values[j - 1];
      std::copy(std::begin(table.names[j - 1]), std::end(table.names[j - 1]), table.names[j]);
    }
    table.values[j] = value;
    std::copy(std::begin(name), std::end(name), table.names[j]);
  }
}

}  // namespace

// Reads the lines as a small state machine: each key either opens a level below the current one or
// fills the level that is open. Returns the number of sections with a known kind, 0 for an
// unreadable or empty file.
int VentilDatenbank::LoadFile(const std::string& path) {
  std::vector<std::string> lines;
  if (!readPvfLines(path, lines) || lines.empty()) return 0;
  PvfDbReader r;
  const size_t slash = path.find_last_of("/\\");
  r.dateiName = path.substr(slash == std::string::npos ? 0 : slash + 1);
  int sections = 0;
  bool skipping = false;
  std::string key, value;
  std::vector<VentilTyp*> types;
  // The choices found so far may miss what the file adds.
  forgetKandidaten();
  for (const std::string& line : lines) {
    if (!splitPvfLine(line, key, value)) continue;
    // A section of unknown kind is dropped up to and including its "#EAB"; otherwise its types
    // would be added to the manufacturer before it.
    if (skipping) {
      skipping = !pvfKeyIs(key, "#EAB");
      continue;
    }
    if (pvfKeyIs(key, "#ABS")) {
      const int kind = pvfKindOf(value);
      if (kind < 0) {
        skipping = true;
        continue;
      }
      ++sections;
      auto entry = std::make_unique<VentilHersteller>();
      // The name comes from a "#HER" line read before the section, otherwise from the file name up
      // to its first dot: "abc.x.pvf" gives "abc". Either is cut to 10.
      entry->name = pvfCut(
          !r.herstellerText.empty() ? r.herstellerText : r.dateiName.substr(0, r.dateiName.find('.')), 10);
      lists_[kind].push_back(std::move(entry));
      r.hersteller = lists_[kind].back().get();
    } else if (pvfKeyIs(key, "#EAB") || pvfKeyIs(key, "#END")) {
      r.attach();
      r.pending = nullptr;
      r.namesAhead.reset();
    } else if (pvfKeyIs(key, "#HER")) {
      r.herstellerText = value;
    } else if (pvfKeyIs(key, "#TYP")) {
      r.attach();
      if (r.hersteller) {
        r.typ = r.hersteller->AddTyp(value);
        types.push_back(r.typ);
      }
      r.dimension = nullptr;
      r.artikel = nullptr;
      r.pending = nullptr;
      r.namesAhead.reset();
    } else if (pvfKeyIs(key, "#DIM")) {
      r.attach();
      if (r.typ) r.dimension = r.typ->FindOrAddDimension(static_cast<int16_t>(pvfInteger(value)));
      r.artikel = nullptr;
      r.pending = nullptr;
      r.namesAhead.reset();
    } else if (pvfKeyIs(key, "#BSN")) {
      r.attach();
      if (r.dimension) r.artikel = r.dimension->AddArtikel(value);
      r.pending = nullptr;
      r.namesAhead.reset();
    } else if (pvfKeyIs(key, "#AFÜ")) {
      const std::string text = pvfCut(value, 128);
      if (r.artikel) r.artikel->ausfuehrung = text;
      if (r.typ) r.typ->AddAusfuehrung(text);
    } else if (pvfKeyIs(key, "#KVW")) {
      r.readValues(value);
    } else if (pvfKeyIs(key, "#KVE")) {
      r.readNames(value);
    } else if (pvfKeyIs(key, "#KVS")) {
      if (r.pending) r.pending->kvs = static_cast<float>(pvfNumber(value));
    } else if (pvfKeyIs(key, "#DPW")) {
      // Differential pressures use the same table as the kv values; this mark on the article tells
      // them apart.
      if (r.artikel) r.artikel->differenzdruck = true;
      r.readValues(value);
    } else if (pvfKeyIs(key, "#DPE")) {
      if (r.artikel) r.artikel->differenzdruck = true;
      r.readNames(value);
    }
  }
  // Sorting waits until the whole file is read, since names may follow their values and must move
  // together with them.
  for (VentilTyp* type : types)
    for (const auto& table : type->tabellen) SortVoreinstellTabelle(*table);
  return sections;
}

namespace {

// The record takes an article: order number, table, and the size unless it is 0.
void TakeArtikel(VentilDaten& record, const VentilArtikel& article) {
  setVentilText(record.articleNumber, article.bestellNummer);
  // The table is not copied: the record points to it and must not be used after the data base is
  // cleared. nominalSize is left to FindVentil.
  record.presettings = article.tabelle;
}

}  // namespace

// Walks kind, maker, type, size and article. The maker is compared without regard to case, the
// type exactly. A record without maker or type gets an automatic choice from the preselection list
// instead.
int VentilDatenbank::FindVentil(VentilDaten& record, int kind) {
  if (record.manufacturer[0] == 0 || record.type[0] == 0) return ChooseVorwahlVentil(record, 0.0f, kind);
  // A failed search must not leave the table of an earlier valve in the record.
  record.presettings = nullptr;
  // With this setting all four kinds are searched and the caller's kind no longer matters.
  if (const CHeizungConfig* config = getHeizungConfig(); config && config->useAllValves) kind = kVentilAlle;
  int first = kind, last = kind;
  if (kind == kVentilAlle) {
    first = 0;
    last = 3;
  } else if (kind < 0 || kind > 3) {
    return kVentilNichtGefunden;
  }
  const std::string maker = ventilText(record.manufacturer);
  const std::string typeName = ventilText(record.type);
  for (int k = first; k <= last; ++k) {
    const VentilHersteller* hersteller = nullptr;
    for (const auto& entry : lists_[k])
      if (os::EqualNoCaseUtf8(entry->name, maker)) {
        hersteller = entry.get();
        break;
      }
    if (!hersteller) continue;
    const VentilTyp* typ = nullptr;
    for (const auto& entry : hersteller->typen)
      if (entry->name == typeName) {
        typ = entry.get();
        break;
      }
    if (!typ) continue;
    bool found = false;
    int smaller = 0;
    for (const auto& size : typ->dimensionen) {
      for (const auto& article : size->artikel) {
        // An empty version takes that of the size's first article and then holds for the following
        // sizes too.
        if (record.version[0] == 0 && !size->artikel.empty())
          setVentilText(record.version, size->artikel.front()->ausfuehrung);
        if (article->ausfuehrung != ventilText(record.version)) continue;
        // Size 0 fits any wanted size, so the record keeps its own nominal size.
        if (size->dn == 0) {
          TakeArtikel(record, *article);
          return kVentilGefunden;
        }
        // The first size in file order that is not below the wanted one wins: of 10, 15, 20 a
        // wanted 12 gives 15. For 25 each match is only noted and the last, 20, remains.
        if (size->dn >= record.nominalSize) {
          record.nominalSize = size->dn;
          TakeArtikel(record, *article);
          return kVentilGefunden;
        }
        smaller = size->dn;
        TakeArtikel(record, *article);
        found = true;
        break;
      }
    }
    // Written only after the loop, because the comparisons above still need the wanted size.
    if (smaller > 0) record.nominalSize = smaller;
    if (found) return kVentilGefunden;
    if (kind != kVentilAlle) break;
  }
  return kVentilNichtGefunden;
}
