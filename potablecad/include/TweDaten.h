#pragma once
// The sizing data of a central water heater for dwellings: the fixture table, the dwelling types and
// from them the demand figure N, the heat demands, the storage volume and the heating power. Kept by
// the water-heater component as its "TWE" text (bracket form of a "TWE" node).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLinearInterpolation;
class TweDaten;

// A draw-off fixture of the table.
struct Zapfstelle {
  std::string text;    // translated description
  std::string key;     // short code ("NB 1")
  int16_t volume = 0;  // litres per draw-off
  int16_t heat = 0;    // Wh per draw-off
  uint16_t id = 0;     // 1 to 11
  void Set(uint16_t id, const std::string& text, const std::string& key, int16_t volume, int16_t heat);
};

class Wohnungstyp {
 public:
  struct Index {
    uint16_t id = 0;
    int16_t count = 0;
  };

  std::string name;
  float rooms = 0;
  float persons = 0;        // <= 0: not given
  float demandFigure = -1;  // N of one dwelling entered by hand; <= 0: not given
  int16_t count = 0;
  std::vector<std::unique_ptr<Index>> fixtures;

  void Set(int16_t count, const std::string& name, float rooms, float persons, float demandFigure);
  // Store the value, or -1 when it is <= 0.
  void SetPersonen(float value);
  void SetBedarfskennzahl(float value);
  bool IsPersonenUnset() const { return persons <= 0; }
  bool IsBedarfskennzahlUnset() const { return demandFigure <= 0; }
  // Occupancy: the persons when given, else by the number of rooms.
  float GetBelegung() const;
  // N of one such dwelling: the figure given, else occupancy × fixture heat / 20370.
  float GetBedarfskennzahl(const TweDaten& data) const;
  int FindZapfstelle(uint16_t id) const;  // -1 when absent
  int16_t GetZapfstellenAnzahl(uint16_t id) const;
  // Count >= 1 sets (appending a missing entry), count < 1 removes the entry.
  void SetZapfstellenAnzahl(uint16_t id, int16_t count);
  // The counts of the table's fixtures summed (16-bit).
  int16_t GetZapfstellenSumme(const TweDaten& data) const;
};

class TweDaten {
 public:
  std::vector<Zapfstelle> fixtures;
  std::vector<std::unique_ptr<Wohnungstyp>> dwellingTypes;
  std::unique_ptr<CLinearInterpolation> erfTable;
  float demandFigureGiven = -1;  // <= 0: N is computed
  float demandFigureComputed = 0;
  float argSpanN = 0, argSpanRoot = 0, arg10N = 0, arg10Root = 0, arg60N = 0;
  float periodHours = 0;
  float heatSpan = 0, heat10Min = 0, heat60Min = 0, heatPeriod = 0;  // Wh
  float spanHours = 1.0f;
  float storageVolume = 0;  // litres
  float heatingPower = 0;   // W
  float warmTemp = 60;      // °C
  float coldTemp = 10;      // °C

  TweDaten();
  ~TweDaten();
  TweDaten(const TweDaten&) = delete;
  TweDaten& operator=(const TweDaten&) = delete;

  // Replaces the dwelling types and the two stored values from a TWE text; false when it is none.
  bool ReadXml(const std::string& text);
  // The TWE text; empty without dwelling types and without a given N.
  void WriteXml(std::string& text) const;
  void SetTemperaturen(float cold, float warm);
  void Calculate();
  float GetBedarfskennzahl() const {
    return demandFigureGiven > 0 ? demandFigureGiven : demandFigureComputed;
  }
  bool IsBedarfskennzahlComputed() const { return demandFigureGiven <= 0; }
  void SetBedarfskennzahl(float value) { demandFigureGiven = value; }
  void ComputeBedarfskennzahl();
  void ClearWohnungstypen() { dwellingTypes.clear(); }
  // The distribution table at x clamped into [0, 1.81].
  float LookupErf(float x) const;

 private:
  void InitTables();
};
