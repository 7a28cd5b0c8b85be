#pragma once
// Circulation values of a component, a segment and a flow path, each held twice: for regular operation
// and for thermal disinfection. The module-wide circulation mode says which set the calculation works on.

#include "NetObjectPool.h"

class RohrDimension;

// Module-wide circulation mode; only the thermal-disinfection driver changes it.
enum : int { ZirkModusBeide = 0, ZirkModusBetrieb = 1, ZirkModusDesinfektion = 2 };
extern int ZirkModus;
// Whether the mode works on the regular (modes 0 and 1) or the disinfection set (modes 0 and 2).
bool zirkModusBetriebAktiv();
bool zirkModusDesinfektionAktiv();

// The value set of one operating case of a component or segment.
struct ZirkWerte {
  double dpArmaturen = 0;           // Pa
  double dpEinzelwiderstaende = 0;  // Pa
  double dpRohr = 0;                // Pa
  double dpVentil = 0;              // Pa
  double dpGesamt = 0;              // Pa
  double kv = 0;                    // m³/h
  double massenstrom = 0;           // kg/s
  double waermestrom = 0;           // W
  double waermestromSumme = 0;      // W
  double tEin = 0;                  // K
  double tAus = 0;                  // K
};

// Made from the network's pool (NetPooled): a segment's records and its components' follow each other.
class ZirkDaten : public NetPooled {
 public:
  unsigned char inliner = 0;
  double oeffnungsdruck = 0;  // Pa
  ZirkWerte betrieb;
  ZirkWerte desinfektion;
  unsigned char summeBerechnet = 0;
  double enthalpiestromEinBetrieb = 0;  // W
  double enthalpiestromAusBetrieb = 0;
  double enthalpiestromEinDesinfektion = 0;
  double enthalpiestromAusDesinfektion = 0;

  // Everything 0, temperatures from the settings record (hot water / disinfection, K).
  void Init();
  // Clears the opening pressure, and the losses and kv of the sets the mode works on.
  void Reset();
  // Adds another record in series (losses summed, kv combined as resistances in series).
  void Add(const ZirkDaten& other);
  // The same for the pressure losses and kv of the sets the mode works on, without the opening pressure.
  void addPressureLosses(const ZirkDaten& other);

  double GetDpArmaturen() const { return aktiv().dpArmaturen; }
  void AddDpArmaturen(double v) { aktiv().dpArmaturen += v; }
  double GetDpEinzelwiderstaende() const { return aktiv().dpEinzelwiderstaende; }
  void SetDpEinzelwiderstaende(double v) { aktiv().dpEinzelwiderstaende = v; }
  void AddDpEinzelwiderstaende(double v) { aktiv().dpEinzelwiderstaende += v; }
  double GetDpRohr() const { return aktiv().dpRohr; }
  void SetDpRohr(double v) { aktiv().dpRohr = v; }
  double GetDpVentil() const { return aktiv().dpVentil; }
  void AddDpVentil(double v) { aktiv().dpVentil += v; }
  double GetDpGesamt() const { return aktiv().dpGesamt; }
  void SetDpGesamt(double v) { aktiv().dpGesamt = v; }
  double GetKv() const { return aktiv().kv; }
  double GetMassenstrom() const { return aktiv().massenstrom; }
  void SetMassenstrom(double v) { aktiv().massenstrom = v; }
  void AddMassenstrom(double v) { aktiv().massenstrom += v; }
  void SetWaermestrom(double v) { aktiv().waermestrom = v; }
  double GetTEin() const { return aktiv().tEin; }
  void SetTEin(double v) { aktiv().tEin = v; }
  double GetTAus() const { return aktiv().tAus; }
  void SetTAus(double v) { aktiv().tAus = v; }
  double GetTMittel() const { return (aktiv().tEin + aktiv().tAus) / 2; }
  double GetEnthalpiestromEin() const;
  double GetEnthalpiestromAus() const;
  void SetEnthalpiestromAus(double v);

  double GetDpArmaturenBetrieb() const { return betrieb.dpArmaturen; }
  double GetDpEinzelwiderstaendeBetrieb() const { return betrieb.dpEinzelwiderstaende; }
  double GetDpRohrBetrieb() const { return betrieb.dpRohr; }
  double GetDpVentilBetrieb() const { return betrieb.dpVentil; }
  double GetDpGesamtBetrieb() const { return betrieb.dpGesamt; }
  double GetMassenstromBetrieb() const { return betrieb.massenstrom; }
  double GetWaermestromBetrieb() const { return betrieb.waermestrom; }
  double GetTEinBetrieb() const { return betrieb.tEin; }
  double GetTAusBetrieb() const { return betrieb.tAus; }
  double GetTMittelBetrieb() const { return (betrieb.tEin + betrieb.tAus) / 2; }
  double GetTDifferenzBetrieb() const { return betrieb.tEin - betrieb.tAus; }
  // Volume flows (m³/s) at the density of the mean temperature, and the regular velocity (m/s) in the
  // dimension's flow area (0 when it has none).
  double GetVolumenstrom() const;
  double GetVolumenstromDesinfektion() const;
  double GetGeschwindigkeitBetrieb(const RohrDimension& dimension) const;

 private:
  // Regular operation in mode 1, thermal disinfection in every other mode.
  ZirkWerte& aktiv() { return ZirkModus == ZirkModusBetrieb ? betrieb : desinfektion; }
  const ZirkWerte& aktiv() const { return ZirkModus == ZirkModusBetrieb ? betrieb : desinfektion; }
};

// The value set of one operating case of a flow path.
struct ZirkFliesswegWerte {
  double dpArmaturen = 0;           // Pa
  double dpEinzelwiderstaende = 0;  // Pa
  double dpRohr = 0;                // Pa
  double dpVentil = 0;              // Pa
  double dpGesamt = 0;              // Pa
  double massenstrom = 0;           // kg/s
  double kv = 0;                    // m³/h
};

class ZirkFliesswegDaten {
 public:
  ZirkFliesswegWerte betrieb;
  ZirkFliesswegWerte desinfektion;
  double oeffnungsdruck = 0;  // Pa

  void Init();
  void Reset();

  double GetDpArmaturen() const { return aktiv().dpArmaturen; }
  void AddDpArmaturen(double v) { aktiv().dpArmaturen += v; }
  double GetDpEinzelwiderstaende() const { return aktiv().dpEinzelwiderstaende; }
  void AddDpEinzelwiderstaende(double v) { aktiv().dpEinzelwiderstaende += v; }
  double GetDpRohr() const { return aktiv().dpRohr; }
  void AddDpRohr(double v) { aktiv().dpRohr += v; }
  double GetDpVentil() const { return aktiv().dpVentil; }
  void AddDpVentil(double v) { aktiv().dpVentil += v; }
  void SetDpGesamt(double v) { aktiv().dpGesamt = v; }
  double GetMassenstrom() const { return aktiv().massenstrom; }
  void SetMassenstrom(double v) { aktiv().massenstrom = v; }
  void SetKv(double v) { aktiv().kv = v; }

  double GetDpArmaturenBetrieb() const { return betrieb.dpArmaturen; }
  double GetDpEinzelwiderstaendeBetrieb() const { return betrieb.dpEinzelwiderstaende; }
  double GetDpRohrBetrieb() const { return betrieb.dpRohr; }
  double GetDpVentilBetrieb() const { return betrieb.dpVentil; }
  double GetDpGesamtBetrieb() const { return betrieb.dpGesamt; }
  double GetMassenstromBetrieb() const { return betrieb.massenstrom; }
  double GetKvBetrieb() const { return betrieb.kv; }

 private:
  ZirkFliesswegWerte& aktiv() { return ZirkModus == ZirkModusBetrieb ? betrieb : desinfektion; }
  const ZirkFliesswegWerte& aktiv() const { return ZirkModus == ZirkModusBetrieb ? betrieb : desinfektion; }
};

// Two kv values in series; a value not above 1e-10 means no valve was met yet.
double zirkKvInSerie(double kv, double other);
