/*
 * Keeps a valve catalogue as a tree of container, manufacturers, models, variants and valves. Each
 * level owns its children through unique_ptr and enters itself as their owner. Reading and writing
 * go down level by level, and the node names decide which children are created. The whole tree can
 * be kept as one text in a setting under a key. Searching, inserting and removing are passed on to
 * the armaturenbaum functions, which receive CopyTwAusf where variants are to be copied.
 */
#include "mvkArmaturenContainer.h"

#include "ArmaturenBaum.h"
#include "DataTree.h"
#include "MarvekVars.h"
#include "mvkArmaturLeaf.h"

#include <cstdlib>
#include <typeinfo>

// Kind 0 makes an mvkArmaturDross and 1 an mvkArmaturTSTRV; another number adds nothing and
// returns null. The list owns the valve, so callers must not delete the returned pointer.
mvkArmatur* mvkArmaturenAusf::addArmatur(int kind) {
  std::unique_ptr<mvkArmatur> valve;
  if (kind == 0) valve = std::make_unique<mvkArmaturDross>();
  if (kind == 1) valve = std::make_unique<mvkArmaturTSTRV>();
  if (!valve) return nullptr;
  valve->owner = this;
  armaturen.push_back(std::move(valve));
  return armaturen.back().get();
}

// With exact set, only a valve of the same dn will do, otherwise the result is null. Without it
// the nearest dn wins, whether larger or smaller: looking for 20 in a list of 15 and 25, both
// differ by 5 and the earlier 15 is returned. Null then means that the list is empty.
mvkArmatur* mvkArmaturenAusf::findAusfuehrung(int dn, bool exact) const {
  mvkArmatur* best = nullptr;
  long long bestDiff = 0;
  for (const auto& valve : armaturen) {
    // Widened to long long before subtracting, because the difference of two ints can exceed the
    // int range.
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
  // Merely a hint to the processor to load the valves into its cache; it changes no data.
  for (const auto& valve : armaturen) __builtin_prefetch(valve.get());
}

std::string mvkArmaturenAusf::getHerstellerName() const {
  // If no manufacturer is found for this variant, the result is an empty string.
  const auto* hersteller = armaturenbaum::herstellerOf<mvkArmaturenContainer>(this);
  return hersteller ? hersteller->name : std::string();
}

std::string mvkArmaturenAusf::getModellName() const {
  const auto* modell = armaturenbaum::modellOf<mvkArmaturenContainer>(this);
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
    // The node name picks the class; children with other names are skipped.
    if (child->GetName() == "DRO") valve = addArmatur(0);
    if (child->GetName() == "TST") valve = addArmatur(1);
    // The result is not looked at, so a valve with incomplete leaves stays in the list with the
    // values it has.
    if (valve != nullptr) valve->readFromNode(child);
  }
  return true;
}

bool mvkArmaturenAusf::writeToNode(CNode* node) {
  if (node == nullptr) return false;
  node->SetName("AUS");
  mvkArmaturLeaf::add(node, "X", name);
  // The new child gets its name from the valve: an mvkArmaturDross calls it DRO and an
  // mvkArmaturTSTRV TST, which readFromNode goes by later.
  for (const auto& valve : armaturen) valve->writeToNode(node->AddChild(static_cast<const char*>(nullptr)));
  return true;
}

// The exact class decides: a plain valve stays plain, the two kinds keep their curve data.
void mvkArmaturenAusf::copyFrom(const mvkArmaturenAusf& other) {
  clear();
  for (const auto& source : other.armaturen) {
    std::unique_ptr<mvkArmatur> copy;
    // Applied to the object and not the pointer, typeid gives the class it was created as. Unlike
    // dynamic_cast, the comparison does not accept classes derived from it.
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
    // An object of a class other than these three is left out of the copy.
    if (!copy) continue;
    // The copying above carries no owner over, so the new valve is tied to this variant here.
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
  return armaturenbaum::findAusf(*this, ausfName);
}

bool mvkArmaturenModell::readFromNode(CNode* node) {
  if (node == nullptr) return false;
  bool found = false;
  const auto x = mvkArmaturLeaf::fields(node, "X", &found);
  if (!found) return false;
  name = mvkArmaturLeaf::field(x, 0);
  const double kind = mvkArmaturLeaf::number(x, 1);
  // The same range check as for dn in mvkArmatur: a value that does not fit an int becomes 0.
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
  // Name and art must stay in this order, since readFromNode takes them from positions 0 and 1.
  mvkArmaturLeaf::add(node, "X", name + ":" + std::to_string(art));
  for (const auto& a : ausfuehrungen) a->writeToNode(node->AddChild(static_cast<const char*>(nullptr)));
  return true;
}

namespace {
// Given to the armaturenbaum functions as the step that copies one variant, so that valves keep
// their class and curve data through mvkArmaturenAusf::copyFrom.
void CopyTwAusf(mvkArmaturenAusf& target, const mvkArmaturenAusf& source) {
  target.copyFrom(source);
}
}  // namespace

void mvkArmaturenModell::copyFrom(const mvkArmaturenModell& other) {
  armaturenbaum::copyModell(*this, other, CopyTwAusf);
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
  // Manufacturers use two leaves of their own instead of a joined X leaf. Both must exist before
  // either value is assigned, so a refused node leaves the object unchanged.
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
  armaturenbaum::copyHersteller(*this, other, CopyTwAusf);
}

std::string mvkArmaturenContainer::toText() const {
  CNode root("CON");
  // fromText refuses a tree without this leaf, but it looks only for its presence and not at the
  // value.
  mvkArmaturLeaf::add(&root, "VER", "1");
  for (const auto& h : hersteller) h->writeToNode(root.AddChild(static_cast<const char*>(nullptr)));
  std::string text;
  // The ':' must be the same character that fromText gives to ReadFromMem.
  root.WriteToString(text, false, false, false, 0, ':');
  return text;
}

bool mvkArmaturenContainer::fromText(const std::string& text) {
  // Comes before parsing, so the previous catalogue does not remain when the text turns out to be
  // unreadable.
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
    // Other children of the root are ignored and do not make the text invalid.
    if (child->GetName() != "HER") continue;
    hersteller.push_back(std::make_unique<mvkArmaturenHersteller>());
    hersteller.back()->owner = this;
    hersteller.back()->readFromNode(child);
  }
  return true;
}

bool mvkArmaturenContainer::saveToSetting(MARVEKVARS* vars, const std::string& key) const {
  if (key.empty()) return false;
  // Having no settings store is not an error: nothing is written and the call still succeeds. Only
  // an empty key gives false.
  if (vars == nullptr) return true;
  const std::string text = toText();
  // When setString reports failure, the setting is created with addString instead.
  if (!vars->setString(key, &text, kVarsDrawing, 0)) vars->addString(key, &text, kVarsDrawing);
  return true;
}

bool mvkArmaturenContainer::loadFromSetting(MARVEKVARS* vars, const std::string& key) {
  // Returns before the clearing, so an empty key leaves the current content in place.
  if (key.empty()) return false;
  clear();
  std::string text;
  // A missing store, a missing setting and an empty text all count as an empty catalogue and give
  // true. The length is tested last because getString has to fill the text first. False is left
  // for text that fromText refuses.
  if (vars == nullptr || !vars->getString(key, &text, kVarsDrawing) || text.empty()) return true;
  return fromText(text);
}

mvkArmaturenAusf* mvkArmaturenContainer::findArmatur(const std::string& herstellerName,
                                                     const std::string& modellName,
                                                     const std::string& ausfName) const {
  return armaturenbaum::findArmatur(*this, herstellerName, modellName, ausfName);
}

mvkArmaturenAusf* mvkArmaturenContainer::getArmaturAt(const mvkArmaturenContainer* container, int index) {
  return armaturenbaum::getArmaturAt(container, index);
}

void mvkArmaturenContainer::removeAusf(mvkArmaturenAusf* ausf) {
  armaturenbaum::removeAusf(*this, ausf);
}

bool mvkArmaturenContainer::insertAusf(const mvkArmaturenAusf* ausf) {
  return armaturenbaum::insertAusf(*this, ausf, CopyTwAusf);
}

void mvkArmaturenContainer::copyFrom(const mvkArmaturenContainer& other) {
  armaturenbaum::copyContainer(*this, other, CopyTwAusf);
}

// Created on the first call and never deleted, so the reference stays valid even while other
// static objects are destroyed at program end.
mvkArmaturenContainer& getArmaturenKatalog() {
  static auto* katalog = new mvkArmaturenContainer();
  return *katalog;
}

// A container of its own, separate from the catalogue and from getStrvVorwahl, so changes to one
// do not show up in the others.
mvkArmaturenContainer& getTstrvVorwahl() {
  static auto* vorwahl = new mvkArmaturenContainer();
  return *vorwahl;
}

mvkArmaturenContainer& getStrvVorwahl() {
  static auto* vorwahl = new mvkArmaturenContainer();
  return *vorwahl;
}
