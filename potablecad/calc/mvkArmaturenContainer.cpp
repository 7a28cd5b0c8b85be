#include "mvkArmaturenContainer.h"

#include "DataTree.h"
#include "MarvekVars.h"
#include "mvkArmaturLeaf.h"

#include <cstdlib>
#include <typeinfo>

mvkArmatur* mvkArmaturenAusf::addArmatur(int kind) {
  std::unique_ptr<mvkArmatur> valve;
  if (kind == 0) valve = std::make_unique<mvkArmaturDross>();
  if (kind == 1) valve = std::make_unique<mvkArmaturTSTRV>();
  if (!valve) return nullptr;
  valve->owner = this;
  armaturen.push_back(std::move(valve));
  return armaturen.back().get();
}

mvkArmatur* mvkArmaturenAusf::findAusfuehrung(int dn, bool exact) const {
  mvkArmatur* best = nullptr;
  long long bestDiff = 0;
  for (const auto& valve : armaturen) {
    const long long diff = std::llabs(static_cast<long long>(valve->dn) - dn);
    if (exact) {
      if (diff == 0) return valve.get();
    } else if (best == nullptr || diff < bestDiff) {
      best = valve.get();
      bestDiff = diff;
      if (diff == 0) break;  // no nearer one can follow; the first of equals wins
    }
  }
  return best;
}

void mvkArmaturenAusf::prefetchArmaturen() const {
  for (const auto& valve : armaturen) __builtin_prefetch(valve.get());
}

std::string mvkArmaturenAusf::getHerstellerName() const {
  const auto* modell = dynamic_cast<const mvkArmaturenModell*>(owner);
  const auto* hersteller = modell ? dynamic_cast<const mvkArmaturenHersteller*>(modell->owner) : nullptr;
  return hersteller ? hersteller->name : std::string();
}

std::string mvkArmaturenAusf::getModellName() const {
  const auto* modell = dynamic_cast<const mvkArmaturenModell*>(owner);
  return modell ? modell->name : std::string();
}

bool mvkArmaturenAusf::readFromNode(CNode* node) {
  if (node == nullptr) return false;
  bool found = false;
  const auto x = mvkArmaturLeaf::fields(node, "X", &found);
  if (!found) return false;
  name = mvkArmaturLeaf::field(x, 0);
  for (unsigned i = 0; i < node->NrOfChildren(); ++i) {
    CNode* child = node->GetChild(i);
    mvkArmatur* valve = nullptr;
    if (child->GetName() == "DRO") valve = addArmatur(0);
    if (child->GetName() == "TST") valve = addArmatur(1);
    if (valve != nullptr) valve->readFromNode(child);
  }
  return true;
}

bool mvkArmaturenAusf::writeToNode(CNode* node) {
  if (node == nullptr) return false;
  node->SetName("AUS");
  mvkArmaturLeaf::add(node, "X", name);
  for (const auto& valve : armaturen) valve->writeToNode(node->AddChild(static_cast<const char*>(nullptr)));
  return true;
}

// The exact class decides: a plain valve stays plain, the two kinds keep their curve data.
void mvkArmaturenAusf::copyFrom(const mvkArmaturenAusf& other) {
  clear();
  for (const auto& source : other.armaturen) {
    std::unique_ptr<mvkArmatur> copy;
    const std::type_info& type = typeid(*source);
    if (type == typeid(mvkArmatur)) {
      copy = std::make_unique<mvkArmatur>();
      copy->assign(*source);
    } else if (type == typeid(mvkArmaturTSTRV)) {
      auto t = std::make_unique<mvkArmaturTSTRV>();
      t->copyFrom(static_cast<const mvkArmaturTSTRV&>(*source));
      copy = std::move(t);
    } else if (type == typeid(mvkArmaturDross)) {
      auto d = std::make_unique<mvkArmaturDross>();
      d->copyFrom(static_cast<const mvkArmaturDross&>(*source));
      copy = std::move(d);
    }
    if (!copy) continue;
    copy->owner = this;
    armaturen.push_back(std::move(copy));
  }
  name = other.name;
}

mvkArmaturenAusf* mvkArmaturenModell::addAusf() {
  ausfuehrungen.push_back(std::make_unique<mvkArmaturenAusf>());
  ausfuehrungen.back()->owner = this;
  return ausfuehrungen.back().get();
}

mvkArmaturenAusf* mvkArmaturenModell::findAusf(const std::string& ausfName) const {
  for (const auto& a : ausfuehrungen)
    if (a->name == ausfName) return a.get();
  return nullptr;
}

bool mvkArmaturenModell::readFromNode(CNode* node) {
  if (node == nullptr) return false;
  bool found = false;
  const auto x = mvkArmaturLeaf::fields(node, "X", &found);
  if (!found) return false;
  name = mvkArmaturLeaf::field(x, 0);
  const double kind = mvkArmaturLeaf::number(x, 1);
  art = (kind > -2147483648.0 && kind < 2147483648.0) ? static_cast<int>(kind) : 0;
  for (unsigned i = 0; i < node->NrOfChildren(); ++i) {
    CNode* child = node->GetChild(i);
    if (child->GetName() == "AUS") addAusf()->readFromNode(child);
  }
  return true;
}

bool mvkArmaturenModell::writeToNode(CNode* node) {
  if (node == nullptr) return false;
  node->SetName("MOD");
  mvkArmaturLeaf::add(node, "X", name + ":" + std::to_string(art));
  for (const auto& a : ausfuehrungen) a->writeToNode(node->AddChild(static_cast<const char*>(nullptr)));
  return true;
}

void mvkArmaturenModell::copyFrom(const mvkArmaturenModell& other) {
  clear();
  for (const auto& source : other.ausfuehrungen) addAusf()->copyFrom(*source);
  name = other.name;
  art = other.art;
}

mvkArmaturenModell* mvkArmaturenHersteller::addModell() {
  modelle.push_back(std::make_unique<mvkArmaturenModell>());
  modelle.back()->owner = this;
  return modelle.back().get();
}

bool mvkArmaturenHersteller::readFromNode(CNode* node) {
  if (node == nullptr) return false;
  bool hasName = false;
  bool hasMmd = false;
  const auto nam = mvkArmaturLeaf::fields(node, "NAM", &hasName);
  const auto mmdValues = mvkArmaturLeaf::fields(node, "MMD", &hasMmd);
  if (!hasName || !hasMmd) return false;
  name = mvkArmaturLeaf::field(nam, 0);
  mmd = mvkArmaturLeaf::field(mmdValues, 0);
  for (unsigned i = 0; i < node->NrOfChildren(); ++i) {
    CNode* child = node->GetChild(i);
    if (child->GetName() == "MOD") addModell()->readFromNode(child);
  }
  return true;
}

bool mvkArmaturenHersteller::writeToNode(CNode* node) {
  if (node == nullptr) return false;
  node->SetName("HER");
  mvkArmaturLeaf::add(node, "NAM", name);
  mvkArmaturLeaf::add(node, "MMD", mmd);
  for (const auto& m : modelle) m->writeToNode(node->AddChild(static_cast<const char*>(nullptr)));
  return true;
}

void mvkArmaturenHersteller::copyFrom(const mvkArmaturenHersteller& other) {
  clear();
  for (const auto& source : other.modelle) addModell()->copyFrom(*source);
  quelle = other.quelle;
  name = other.name;
  mmd = other.mmd;
}

std::string mvkArmaturenContainer::toText() const {
  CNode root("CON");
  mvkArmaturLeaf::add(&root, "VER", "1");
  for (const auto& h : hersteller) h->writeToNode(root.AddChild(static_cast<const char*>(nullptr)));
  std::string text;
  root.WriteToString(text, false, false, false, 0, ':');
  return text;
}

bool mvkArmaturenContainer::fromText(const std::string& text) {
  clear();
  CNode root;
  try {
    const char* pos = text.c_str();
    root.ReadFromMem(pos, ':');
  } catch (const CExcRead&) {
    return false;  // a damaged setting must not stop the drawing from opening
  }
  if (root.GetName() != "CON" || root.FindLeaf("VER") == nullptr) return false;
  for (unsigned i = 0; i < root.NrOfChildren(); ++i) {
    CNode* child = root.GetChild(i);
    if (child->GetName() != "HER") continue;
    hersteller.push_back(std::make_unique<mvkArmaturenHersteller>());
    hersteller.back()->owner = this;
    hersteller.back()->readFromNode(child);
  }
  return true;
}

bool mvkArmaturenContainer::saveToSetting(MARVEKVARS* vars, const std::string& key) const {
  if (key.empty()) return false;
  if (vars == nullptr) return true;
  const std::string text = toText();
  if (!vars->setString(key, &text, kVarsDrawing, 0)) vars->addString(key, &text, kVarsDrawing);
  return true;
}

bool mvkArmaturenContainer::loadFromSetting(MARVEKVARS* vars, const std::string& key) {
  if (key.empty()) return false;
  clear();
  std::string text;
  if (vars == nullptr || !vars->getString(key, &text, kVarsDrawing) || text.empty()) return true;
  return fromText(text);
}

mvkArmaturenAusf* mvkArmaturenContainer::findArmatur(const std::string& herstellerName,
                                                     const std::string& modellName,
                                                     const std::string& ausfName) const {
  for (const auto& h : hersteller) {
    if (h->name != herstellerName) continue;
    for (const auto& m : h->modelle) {
      if (m->name != modellName) continue;
      if (mvkArmaturenAusf* a = m->findAusf(ausfName)) return a;
    }
  }
  return nullptr;
}

mvkArmaturenAusf* mvkArmaturenContainer::getArmaturAt(const mvkArmaturenContainer* container, int index) {
  if (container == nullptr || index < 0) return nullptr;
  for (const auto& h : container->hersteller)
    for (const auto& m : h->modelle)
      for (const auto& a : m->ausfuehrungen)
        if (index-- == 0) return a.get();
  return nullptr;
}

void mvkArmaturenContainer::removeAusf(mvkArmaturenAusf* ausf) {
  auto* modell = ausf ? dynamic_cast<mvkArmaturenModell*>(ausf->owner) : nullptr;
  auto* herst = modell ? dynamic_cast<mvkArmaturenHersteller*>(modell->owner) : nullptr;
  if (herst == nullptr) return;
  std::erase_if(modell->ausfuehrungen, [ausf](const auto& a) { return a.get() == ausf; });
  if (!modell->ausfuehrungen.empty()) return;
  std::erase_if(herst->modelle, [modell](const auto& m) { return m.get() == modell; });
  if (!herst->modelle.empty()) return;
  std::erase_if(hersteller, [herst](const auto& h) { return h.get() == herst; });
}

bool mvkArmaturenContainer::insertAusf(const mvkArmaturenAusf* ausf) {
  const auto* modell = ausf ? dynamic_cast<const mvkArmaturenModell*>(ausf->owner) : nullptr;
  const auto* herst = modell ? dynamic_cast<const mvkArmaturenHersteller*>(modell->owner) : nullptr;
  if (herst == nullptr || findArmatur(herst->name, modell->name, ausf->name) != nullptr) return false;
  mvkArmaturenHersteller* targetH = nullptr;
  for (const auto& h : hersteller)
    if (h->name == herst->name) {
      targetH = h.get();
      break;
    }
  if (targetH == nullptr) {
    hersteller.push_back(std::make_unique<mvkArmaturenHersteller>());
    targetH = hersteller.back().get();
    targetH->owner = this;
    targetH->quelle = herst->quelle;
    targetH->name = herst->name;
    targetH->mmd = herst->mmd;
  }
  mvkArmaturenModell* targetM = nullptr;
  for (const auto& m : targetH->modelle)
    if (m->name == modell->name) {
      targetM = m.get();
      break;
    }
  if (targetM == nullptr) {
    targetM = targetH->addModell();
    targetM->name = modell->name;
    targetM->art = modell->art;
  }
  mvkArmaturenAusf* targetA = targetM->findAusf(ausf->name);
  if (targetA == nullptr) targetA = targetM->addAusf();
  targetA->copyFrom(*ausf);
  return true;
}

void mvkArmaturenContainer::copyFrom(const mvkArmaturenContainer& other) {
  clear();
  for (const auto& source : other.hersteller) {
    hersteller.push_back(std::make_unique<mvkArmaturenHersteller>());
    hersteller.back()->owner = this;
    hersteller.back()->copyFrom(*source);
  }
}

mvkArmaturenContainer& getArmaturenKatalog() {
  static auto* katalog = new mvkArmaturenContainer();
  return *katalog;
}

mvkArmaturenContainer& getTstrvVorwahl() {
  static auto* vorwahl = new mvkArmaturenContainer();
  return *vorwahl;
}

mvkArmaturenContainer& getStrvVorwahl() {
  static auto* vorwahl = new mvkArmaturenContainer();
  return *vorwahl;
}
