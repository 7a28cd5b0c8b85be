#pragma once
// The tree operations both valve catalogues share: container > manufacturer > type > version > one
// valve per nominal diameter. Each module keeps its node classes (valve kinds, tree form, file reading
// are its own) and forwards to these; a node needs the members used here (hersteller, modelle,
// ausfuehrungen, armaturen, name, art, quelle, mmd, owner).

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace armaturenbaum {

template <class Member>
using ChildOf = typename std::remove_cvref_t<Member>::value_type::element_type;

template <class Container>
using HerstellerOf = ChildOf<decltype(std::declval<Container&>().hersteller)>;
template <class Hersteller>
using ModellOf = ChildOf<decltype(std::declval<Hersteller&>().modelle)>;
template <class Modell>
using AusfOf = ChildOf<decltype(std::declval<Modell&>().ausfuehrungen)>;

// The first version of that name; null when none.
template <class Modell>
AusfOf<Modell>* findAusf(const Modell& modell, const std::string& name) {
  for (const auto& ausf : modell.ausfuehrungen)
    if (ausf->name == name) return ausf.get();
  return nullptr;
}

template <class Container>
AusfOf<ModellOf<HerstellerOf<Container>>>* findArmatur(const Container& container,
                                                       const std::string& herstellerName,
                                                       const std::string& modellName,
                                                       const std::string& ausfName) {
  for (const auto& hersteller : container.hersteller) {
    if (hersteller->name != herstellerName) continue;
    for (const auto& modell : hersteller->modelle) {
      if (modell->name != modellName) continue;
      if (auto* ausf = findAusf(*modell, ausfName)) return ausf;
    }
  }
  return nullptr;
}

// The version at a running index over all manufacturers and types; null outside.
template <class Container>
AusfOf<ModellOf<HerstellerOf<Container>>>* getArmaturAt(const Container* container, int index) {
  if (container == nullptr || index < 0) return nullptr;
  for (const auto& hersteller : container->hersteller)
    for (const auto& modell : hersteller->modelle)
      for (const auto& ausf : modell->ausfuehrungen)
        if (index-- == 0) return ausf.get();
  return nullptr;
}

// The type one level up and the manufacturer two levels up; null where a level is missing.
template <class Container, class Ausf>
auto* modellOf(Ausf* ausf) {
  using Modell = std::conditional_t<std::is_const_v<Ausf>, const ModellOf<HerstellerOf<Container>>,
                                    ModellOf<HerstellerOf<Container>>>;
  return ausf ? dynamic_cast<Modell*>(ausf->owner) : nullptr;
}
template <class Container, class Ausf>
auto* herstellerOf(Ausf* ausf) {
  using Hersteller =
      std::conditional_t<std::is_const_v<Ausf>, const HerstellerOf<Container>, HerstellerOf<Container>>;
  const auto* modell = modellOf<Container>(ausf);
  return modell ? dynamic_cast<Hersteller*>(modell->owner) : nullptr;
}

// Removes the version from its type, then the type and the manufacturer when left empty; nothing
// when a level is missing or the version is another container's.
template <class Container, class Ausf>
void removeAusf(Container& container, Ausf* ausf) {
  auto* modell = modellOf<Container>(ausf);
  auto* hersteller = herstellerOf<Container>(ausf);
  if (hersteller == nullptr || hersteller->owner != &container) return;
  std::erase_if(modell->ausfuehrungen, [ausf](const auto& own) { return own.get() == ausf; });
  if (!modell->ausfuehrungen.empty()) return;
  std::erase_if(hersteller->modelle, [modell](const auto& own) { return own.get() == modell; });
  if (!hersteller->modelle.empty()) return;
  std::erase_if(container.hersteller, [hersteller](const auto& own) { return own.get() == hersteller; });
}

// A copy of the version (copyAusf(target, source)) in the first manufacturer, type and version of the
// same names, each added where missing; false when a level is missing or the three names are present.
template <class Container, class Ausf, class CopyAusf>
bool insertAusf(Container& container, const Ausf* ausf, CopyAusf copyAusf) {
  using Hersteller = HerstellerOf<Container>;
  using Modell = ModellOf<Hersteller>;
  const auto* modell = modellOf<Container>(ausf);
  const auto* hersteller = herstellerOf<Container>(ausf);
  if (hersteller == nullptr || findArmatur(container, hersteller->name, modell->name, ausf->name) != nullptr)
    return false;
  Hersteller* targetH = nullptr;
  for (const auto& own : container.hersteller)
    if (own->name == hersteller->name) {
      targetH = own.get();
      break;
    }
  if (targetH == nullptr) {
    container.hersteller.push_back(std::make_unique<Hersteller>());
    targetH = container.hersteller.back().get();
    targetH->owner = &container;
    targetH->quelle = hersteller->quelle;
    targetH->name = hersteller->name;
    targetH->mmd = hersteller->mmd;
  }
  Modell* targetM = nullptr;
  for (const auto& own : targetH->modelle)
    if (own->name == modell->name) {
      targetM = own.get();
      break;
    }
  if (targetM == nullptr) {
    targetH->modelle.push_back(std::make_unique<Modell>());
    targetM = targetH->modelle.back().get();
    targetM->owner = targetH;
    targetM->name = modell->name;
    targetM->art = modell->art;
  }
  auto* targetA = findAusf(*targetM, ausf->name);
  if (targetA == nullptr) {
    targetM->ausfuehrungen.push_back(std::make_unique<std::remove_const_t<Ausf>>());
    targetA = targetM->ausfuehrungen.back().get();
    targetA->owner = targetM;
  }
  copyAusf(*targetA, *ausf);
  return true;
}

// Copies of the nodes below, each owned by the target; a version is copied by copyAusf(target, source).
template <class Modell, class CopyAusf>
void copyModell(Modell& target, const Modell& source, CopyAusf copyAusf) {
  target.ausfuehrungen.clear();
  for (const auto& ausf : source.ausfuehrungen) {
    target.ausfuehrungen.push_back(std::make_unique<AusfOf<Modell>>());
    target.ausfuehrungen.back()->owner = &target;
    copyAusf(*target.ausfuehrungen.back(), *ausf);
  }
  target.name = source.name;
  target.art = source.art;
}

template <class Hersteller, class CopyAusf>
void copyHersteller(Hersteller& target, const Hersteller& source, CopyAusf copyAusf) {
  target.modelle.clear();
  for (const auto& modell : source.modelle) {
    target.modelle.push_back(std::make_unique<ModellOf<Hersteller>>());
    target.modelle.back()->owner = &target;
    copyModell(*target.modelle.back(), *modell, copyAusf);
  }
  target.quelle = source.quelle;
  target.name = source.name;
  target.mmd = source.mmd;
}

template <class Container, class CopyAusf>
void copyContainer(Container& target, const Container& source, CopyAusf copyAusf) {
  target.hersteller.clear();
  for (const auto& hersteller : source.hersteller) {
    target.hersteller.push_back(std::make_unique<HerstellerOf<Container>>());
    target.hersteller.back()->owner = &target;
    copyHersteller(*target.hersteller.back(), *hersteller, copyAusf);
  }
}

}  // namespace armaturenbaum
