// The heating valve catalogue read from the manufacturers' valve files.
#include "HzArmaturen.h"

#include "PvfFile.h"
#include "VentilDatenbank.h"

namespace heating {

namespace {

// The version name of the article opened at line `from`: the first "#AFÜ" before the next article,
// type, type end or section end; empty when none.
std::string ArmVersionAhead(const std::vector<std::string>& lines, size_t from) {
  std::string key, value;
  for (size_t i = from; i < lines.size(); ++i) {
    if (!splitPvfLine(lines[i], key, value)) continue;
    if (pvfKeyIs(key, "#DIM") || pvfKeyIs(key, "#TYP") || pvfKeyIs(key, "#END") || pvfKeyIs(key, "#EAB"))
      break;
    if (pvfKeyIs(key, "#AFÜ")) return value;
  }
  return {};
}

// The THKV group the pending Xp text names: the one whose Xp text equals it, group 1 when both or
// neither do.
int ArmThkvGroup(const mvkArmaturTHKV& valve, const std::string& pendingXp) {
  const bool first = valve.xpListe[0] == pendingXp, second = valve.xpListe[1] == pendingXp;
  // This is an index, so the group called 1 above is 0 here: with the texts "1" and "2", a pending
  // "2" gives 1, while a pending "1" or "3" gives 0.
  return second && !first ? 1 : 0;
}

}  // namespace

// Walks the lines once as a state machine: kind is the open #ABS section, type the open #TYP and
// valve the article of the last #DIM. Field lines go into valve and are passed over while no
// article is open. The maker joins the container only when the file held a type, so a false return
// leaves hersteller as it was.
bool mvkArmaturenContainer::readPvfFile(const std::string& path) {
  std::vector<std::string> lines;
  if (!readPvfLines(path, lines)) return false;
  auto maker = std::make_unique<mvkArmaturenHersteller>();
  maker->quelle = path;
  maker->owner = this;
  int kind = -1;
  mvkArmaturenModell* type = nullptr;
  mvkArmatur* valve = nullptr;
  std::string pendingXp;
  std::string key, value;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!splitPvfLine(lines[i], key, value)) continue;
    if (pvfKeyIs(key, "#HER")) {
      maker->name = value;
      continue;
    }
    if (pvfKeyIs(key, "#MMD")) {
      maker->mmd = pvfCut(value, 4);
      continue;
    }
    if (pvfKeyIs(key, "#ABS")) {
      kind = pvfKindOf(value);
      continue;
    }
    // #HER, #MMD and #ABS count anywhere in the file; the keys below need an open section, because
    // addModell and addArmatur take its kind.
    if (kind < 0) continue;
    if (pvfKeyIs(key, "#EAB")) {
      type = nullptr;
      valve = nullptr;
      kind = -1;
      pendingXp.clear();
    } else if (pvfKeyIs(key, "#END")) {
      type = nullptr;
      valve = nullptr;
      pendingXp.clear();
    } else if (pvfKeyIs(key, "#TYP")) {
      valve = nullptr;
      type = maker->addModell(value, kind);
    } else if (pvfKeyIs(key, "#DIM")) {
      // An Xp text holds for one article only; kept, it could steer the next article's lists into
      // the wrong group.
      pendingXp.clear();
      if (!type) continue;
      // The version stands behind the #DIM line, yet the article has to be made under its version,
      // so the text is looked up ahead. Articles of one type with equal versions share one
      // mvkArmaturenAusf.
      const std::string version = ArmVersionAhead(lines, i + 1);
      mvkArmaturenAusf* ausf = type->findAusf(version);
      if (!ausf) ausf = type->addAusf(version);
      valve = ausf->addArmatur(kind);
      if (valve) valve->dn = pvfInteger(value);
    } else if (!valve) {
      continue;
    } else if (pvfKeyIs(key, "#BSN")) {
      valve->bestellNummer = value;
    } else if (pvfKeyIs(key, "#TXP")) {
      if (auto* thkv = dynamic_cast<mvkArmaturTHKV*>(valve)) {
        pendingXp = value;
        // The first text fills slot 0, the second slot 1; once slot 1 is filled, a further text
        // goes to slot 0 again. The #KVE and #KVW lines that follow find their slot through
        // pendingXp.
        if (thkv->xpListe[0].empty() || !thkv->xpListe[1].empty())
          thkv->xpListe[0] = value;
        else
          thkv->xpListe[1] = value;
      }
    } else if (pvfKeyIs(key, "#KVW") || pvfKeyIs(key, "#KVE")) {
      const bool values = pvfKeyIs(key, "#KVW");
      if (auto* thkv = dynamic_cast<mvkArmaturTHKV*>(valve)) {
        const int group = ArmThkvGroup(*thkv, pendingXp);
        (values ? thkv->kvListe : thkv->nameListe)[group] = value;
      } else if (auto* dross = dynamic_cast<mvkArmaturDross*>(valve)) {
        (values ? dross->kvListe : dross->nameListe) = value;
      } else if (auto* astrv = dynamic_cast<mvkArmaturASTRV*>(valve); astrv && values) {
        astrv->kvListe = value;
      }
    } else if (pvfKeyIs(key, "#DPW") || pvfKeyIs(key, "#DPE")) {
      if (auto* astrv = dynamic_cast<mvkArmaturASTRV*>(valve))
        (pvfKeyIs(key, "#DPW") ? astrv->dpListe : astrv->dpNameListe) = value;
    } else if (pvfKeyIs(key, "#KVS")) {
      valve->kvs = pvfNumber(value);
    } else if (pvfKeyIs(key, "#PMX")) {
      valve->pmx = pvfNumber(value);
    } else if (pvfKeyIs(key, "#TMX")) {
      valve->tmx = pvfNumber(value);
    } else if (pvfKeyIs(key, "#QMX")) {
      valve->qmx = pvfNumber(value);
    } else if (pvfKeyIs(key, "#DPM")) {
      valve->dpm = pvfNumber(value);
    }
  }
  if (maker->modelle.empty()) return false;
  // Without a #HER name the file name serves, cut at its last point: "valves/abc.v2.pvf" gives
  // "abc.v2".
  if (maker->name.empty()) {
    const size_t slash = path.find_last_of("/\\");
    const std::string file = path.substr(slash == std::string::npos ? 0 : slash + 1);
    maker->name = file.substr(0, file.rfind('.'));
  }
  hersteller.push_back(std::move(maker));
  return true;
}

int mvkArmaturenContainer::loadKataloge() {
  // Counts only the files that yielded a maker; a file that fails is skipped and the others still
  // load.
  int count = 0;
  for (const std::string& path : hzValveCatalogueFiles())
    if (readPvfFile(path)) ++count;
  return count;
}

}  // namespace heating
