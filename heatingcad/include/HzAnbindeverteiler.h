#pragma once
// The connection manifold (type 51): one feeding pipe to up to 35 outgoing ones in a cabinet. It passes
// its outlet loss into every outgoing segment, takes its size from its connections and its material
// from a cabinet set of the article database plus the fittings of its pipes (supply side only). Its
// 16-byte block holds the inlet and outlet loss coefficients, a fixed loss and the chosen set's index
// in the connection systems' name list.

#include "HzNetBauteil.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CMatArtikelSet;
class CMatTableBody;
namespace ui {
class CWnd;
}

namespace heating {

class Anbindeverteiler;
// The manifold's dialog behind `edit` (the windows install it): its result; on OK the two coefficients.
using HzManifoldEditor = int (*)(Anbindeverteiler& manifold, float& zetaInlet, float& zetaOutlet,
                                 ui::CWnd* parent);
// The article database's set choice for a set table (the windows install it): 1 when a set was chosen
// into the set.
using HzManifoldSetChooser = int (*)(CMatArtikelSet* set, CMatTableBody* table, const std::string& caption,
                                     int outlets, ui::CWnd* parent);
// The ones installed before.
HzManifoldEditor setHzManifoldEditor(HzManifoldEditor editor);
HzManifoldSetChooser setHzManifoldSetChooser(HzManifoldSetChooser chooser);

class Anbindeverteiler : public mvkNetBauteil {
 public:
  Anbindeverteiler(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
                   const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);

  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // The dialog of the two coefficients; on OK the block is written and the outlet segments prepared
  // again.
  int edit(ui::CWnd* parent) override;
  // The 16-byte block (or the older 12-byte one: no set), then the stored cabinet set.
  bool readXData() override;
  bool storeXData();
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte&) override {}
  // The outlet loss into every outgoing segment whose other end is no manifold.
  void resetCalcValues() override;
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) override;
  int adoptDimension() override;
  void addBillOfMaterials(StLList& list, double factor) override;
  int getDimensionText(std::string& text) override;
  void determineMaterial() override;
  // The cabinet set's choice (supply side only): 1 when a set was chosen and stored, else 2.
  int editConnections(ui::CWnd* parent) override;
  bool getLabelValue(const std::string&, std::string&) override { return false; }
  std::string getBlockName() const override { return {}; }

  float zetaInlet = 0;
  float zetaOutlet = 0;
  float dpManifold = 0;  // Pa
  int32_t setIndex = -1;
  std::array<HzRohrDimension, kHzNeighbourSlots> dimensions;
  std::array<mvkNetTeilstrecke*, kHzNeighbourSlots> segments{};  // not owned

 private:
  bool isManifold(size_t connection) const;
  size_t connectionCount() const;
  bool validInlet() const;
};

}  // namespace heating
