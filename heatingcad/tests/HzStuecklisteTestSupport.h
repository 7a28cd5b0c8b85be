/*
 * Lets a test state its positions as plain data and have them come out of the calls through which
 * real components and systems fill the bill of materials. HzStlNetwork puts an empty capture and
 * container into the global slots; add() gives parts and outlets to the capture, and system()
 * installs operations that supply accessories. When a list is collected, these objects replay
 * their positions into it through hzStlAdd. The functions at the end turn a report tree or an
 * exporter into strings to compare.
 */
#pragma once
// The bill of materials' tests: a captured network of components that add the positions a test gives
// them, systems that add their accessories, and readers of the report tree and the exporters.

#include "ASCIIExport.h"
#include "HeatingServices.h"
#include "HzNetModel.h"
#include "HzStrangausgang.h"
#include "HzSubsystem12.h"
#include "HzTestBauteil.h"
#include "NetCapture.h"
#include "ReportData.h"
#include "StLList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// One position a component adds (quantity, unit, manufacturer, catalogue key, article number, short
// text, second text, nominal size, sort key, alternative).
struct HzStlPosition {
  HzStlPosition(float quantity, std::string unit, std::string manufacturer, std::string catalogue,
                std::string article, std::string text, std::string second = {}, int16_t size = 0,
                std::string key = {}, int32_t alternative = 0)
      : quantity(quantity),
        unit(std::move(unit)),
        manufacturer(std::move(manufacturer)),
        catalogue(std::move(catalogue)),
        article(std::move(article)),
        text(std::move(text)),
        second(std::move(second)),
        size(size),
        key(std::move(key)),
        alternative(alternative) {}
  float quantity;
  std::string unit;
  std::string manufacturer;
  std::string catalogue;
  std::string article;
  std::string text;
  std::string second;
  int16_t size;
  std::string key;
  int32_t alternative;
};

// The factor scales the quantity alone, and does so in double before the result is narrowed to
// float: 2 pieces at a factor of 1.5 give 3.
inline void hzStlAdd(StLList& list, const std::vector<HzStlPosition>& positions, double factor = 1.0) {
  for (const HzStlPosition& p : positions)
    list.AddPosition(static_cast<float>(p.quantity * factor), p.unit, p.manufacturer, p.catalogue, p.article,
                     p.text, p.second, p.size, p.key, p.alternative);
}

class HzStlPart : public HzTestBauteil {
 public:
  HzStlPart(uint16_t code, std::vector<HzStlPosition> positions)
      : HzTestBauteil(code), positions_(std::move(positions)) {}
  void addBillOfMaterials(StLList& list, double factor) override { hzStlAdd(list, positions_, factor); }

 private:
  std::vector<HzStlPosition> positions_;
};

class HzStlOutlet : public heating::Heizungsstrangausgang {
 public:
  HzStlOutlet(Kind kind, std::vector<HzStlPosition> positions)
      : Heizungsstrangausgang("Strangausgang", "heizung", "", "", nullptr), positions_(std::move(positions)) {
    // The kind decides where the outlet's positions go: a manifold's are collected with the
    // consumers, a linkage's in no list.
    outletKind = kind;
  }
  void addBillOfMaterials(StLList& list, double factor) override { hzStlAdd(list, positions_, factor); }

 private:
  std::vector<HzStlPosition> positions_;
};

// Every system adds the same accessories.
class HzStlSystems : public HzSystemOperations {
 public:
  explicit HzStlSystems(std::vector<HzStlPosition> positions) : positions_(std::move(positions)) {}
  // Only the accessories matter to these tests, so the path operations do nothing, and this one
  // reports success.
  bool buildFliesswege(heating::mvkNetAnlage&) override { return true; }
  void scanComponentKinds(heating::mvkNetAnlage&) override {}
  void assignControlLevels(heating::mvkNetAnlage&) override {}
  void sortAndNumberFliesswege(heating::mvkNetAnlage&, int&) override {}
  void addBillOfMaterials(heating::mvkNetAnlage&, StLList& list, double factor) override {
    hzStlAdd(list, positions_, factor);
  }

 private:
  std::vector<HzStlPosition> positions_;
};

// The capture and the network of a test, given back when it ends.
class HzStlNetwork {
 public:
  HzStlNetwork() {
    setHzNetErfassung(std::make_unique<mvkNetErfassung>());
    setHzNetContainer(std::make_unique<mvkNetContainer>());
  }
  // Capture and container are set to null and not to what they held before, so two networks cannot
  // be nested or overlap.
  ~HzStlNetwork() {
    // Without a call of system() there is nothing saved, and restoring anyway would remove the
    // operations that are installed.
    if (systems_) setHzSystemOperations(std::move(savedSystems_));
    setHzNetContainer(nullptr);
    setHzNetErfassung(nullptr);
  }
  // A copy would clear the global slots a second time when it ends, perhaps under a network still
  // in use.
  HzStlNetwork(const HzStlNetwork&) = delete;
  HzStlNetwork& operator=(const HzStlNetwork&) = delete;

  template <class Component>
  Component* add(std::unique_ptr<Component> component) {
    // Read before the move, which empties the smart pointer. The capture owns the component from
    // then on, so the returned pointer is valid only as long as the capture keeps it.
    Component* raw = component.get();
    getHzNetErfassung()->add(std::move(component));
    return raw;
  }
  void add(uint16_t code, std::vector<HzStlPosition> positions) {
    add(std::make_unique<HzStlPart>(code, std::move(positions)));
  }
  // One system whose accessories are the positions.
  void system(std::vector<HzStlPosition> accessories) {
    getHzNetContainer()->anlagen.push_back(new heating::mvkNetAnlage());
    // A second call adds another system but replaces the operations, so both systems then give the
    // accessories of the later call.
    std::unique_ptr<HzSystemOperations> previous =
        setHzSystemOperations(std::make_unique<HzStlSystems>(std::move(accessories)));
    // Only the first call sees the operations from before the test; later ones get back this
    // helper's own, which must not be saved over them.
    if (!systems_) savedSystems_ = std::move(previous);
    systems_ = true;
  }

 private:
  std::unique_ptr<HzSystemOperations> savedSystems_;
  // A flag of its own, because the saved operations may themselves be null and could not tell
  // whether there is something to restore.
  bool systems_ = false;
};

// A missing value reads as "-" and a present but empty one as "", which the tests tell apart; a
// value that is itself "-" would look missing.
inline std::string hzStlValue(const CDataTree& node, const std::string& name) {
  for (const VARIABLE& v : node.GetValues())
    if (v.name == name) return v.value;
  return "-";
}

// Each row of the group as "POS|ANZAHL|KURZTEXT" (a missing value as "-").
inline std::vector<std::string> hzStlRows(const CDataTree& group) {
  std::vector<std::string> rows;
  for (const auto& row : group.GetChildren())
    rows.push_back(hzStlValue(*row, "POS") + "|" + hzStlValue(*row, "ANZAHL") + "|" +
                   hzStlValue(*row, "KURZTEXT"));
  return rows;
}

// Each position of the exporter as "<title>: quantity|unit|manufacturer|article|text".
inline std::vector<std::string> hzStlExported(const CASCIIExport& exporter) {
  // Only positions below a title are listed, so a trade without titles adds nothing.
  std::vector<std::string> out;
  for (const auto& los : exporter.packages)
    for (const auto& gewerk : los->children)
      for (const auto& titel : gewerk->children)
        for (const auto& p : titel->children) {
          char quantity[32];
          // "%g" drops trailing zeros, so a quantity of 1 reads "1" and not "1.000000".
          std::snprintf(quantity, sizeof quantity, "%g", static_cast<double>(p->quantity));
          out.push_back(titel->name + ": " + quantity + "|" + p->unit + "|" + p->manufacturer + "|" +
                        p->articleNumber + "|" + p->text);
        }
  return out;
}
