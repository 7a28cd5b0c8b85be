#pragma once
// The project's settings record: construction limits and cladding, the standard floor build-up of
// new walls and the output options, kept in the project element's extension "VIDEDUD".

#include "groundwork/Project.h"

#include <array>

namespace videdud {

class CVidedudProjektDaten : public gw::CProElex {
 public:
  // The thirteen integers of the node, in the node's order.
  enum Field {
    kBeplankungFliese,
    kMaxStablaenge,
    kVormontage,
    kMaxNettoLaenge,
    kMaxNettoBreite,
    kMaxGewicht,
    kVerkleidung,
    kProdukttexte,
    kSchienen,
    kVerbinder,
    kBeplankungAusgabe,
    kSpachtel,
    kListenform,
    kFieldCount
  };
  CVidedudProjektDaten();

  double GetFussbodenaufbau() const { return fussbodenaufbau_; }
  int Get(Field f) const { return values_[f]; }
  // The floor build-up (0 to 250) and the seven construction values mark the project modified when
  // they change; false for a value out of range. The cladding also sets every wall's cladding.
  bool SetFussbodenaufbau(double value);
  void SetConstruction(Field f, int value);
  // The output options store without marking.
  void SetOutput(Field f, int value);

  bool ReadData(ProNodePtr node) override;
  ProNodePtr WriteData() override;
  void OnEvent(int event) override;

 private:
  double fussbodenaufbau_ = 100;
  std::array<int, kFieldCount> values_{20, 5000, 0, 2600, 1500, 80, 0, 1, 1, 3, 1, 1, 0};
};

// The project's settings (null when the project element has none).
CVidedudProjektDaten* ProjektDaten();

// What the settings pages do with an entry: the cladding (Aqua KS shows its information box once);
// the standard floor build-up (false out of range; when it changed and the project has walls, asks
// whether every wall takes it); an output option (rails, connectors, cladding output and filler
// mark the project modified).
void ChooseVerkleidung(CVidedudProjektDaten& data, int value);
// The information box of the Aqua KS cladding.
void ShowAquaKsHinweis();
bool ChangeStandardAufbau(CVidedudProjektDaten& data, double value);
void ChooseDruckOption(CVidedudProjektDaten& data, CVidedudProjektDaten::Field field, int value);

}  // namespace videdud
