#pragma once
// The sub-terminations a terminal component holds: the plain fitting (pressure gauge, thermometer,
// limiters, low-water cut-out), the safety valve and the membrane expansion vessel with their sizing.
// Each keeps its data as leaves of the component's data node ("X": "VER", "END" and its own leaf).
// They work in bar, °C, kW, litres and metres.

#include <cstdint>
#include <memory>
#include <string>

class CNode;

namespace heating {

class Endbauteil;

// The minimum operating pressure, bar: the static pressure of the height (density at densityCelsius)
// and the vapour pressure at vapourCelsius in excess of 1 bar (none without the water table).
double calcMinOperatingPressure(double height, double densityCelsius, double vapourCelsius);
// The smallest admissible response pressure of the safety valve, bar: the minimum operating pressure
// with its closing margin, raised to the next 0.5 bar, at least 2.5 bar up to 900 kW, else 1.0 bar.
double calcSafetyValvePressure(double height, double densityCelsius, double vapourCelsius, double heatOutput);
// The safety valve's size for the output (kW) at the response pressure (bar); 0 beyond the tables.
int hzSafetyValveDn(double heatOutput, double responsePressure);
// The expansion line's size for the output (kW).
int hzExpansionLineDn(double heatOutput);
// The next multiple of 0.5 bar strictly above x (x > 0).
double hzNextHalfBar(double x);
// The vessel's smallest nominal volume for expansion volume and water seal (l) between pre- and final
// pressure (bar); 0 when the final pressure is not above the pre-pressure.
double hzVesselNominalVolume(double expansion, double seal, double prePressure, double finalPressure);
// The lowest and highest initial pressures of a vessel of the nominal volume; false (both 0) when the
// volume leaves no room beside the water seal.
bool hzVesselInitialPressures(double expansion, double seal, double prePressure, double finalPressure,
                              double nominal, double& lowest, double& highest);

class CSubAbschluss {
 public:
  explicit CSubAbschluss(Endbauteil* owner = nullptr, const char* leafName = "BASE")
      : owner(owner), leafName(leafName) {}
  virtual ~CSubAbschluss() = default;
  CSubAbschluss(const CSubAbschluss&) = delete;
  CSubAbschluss& operator=(const CSubAbschluss&) = delete;

  // The owner's system key and third text, then "DN %d".
  virtual void GetDescription(std::string& text) const;
  virtual void InitValues();
  virtual void Calculate(bool /*toList*/) {}
  // InitValues, then "VER" and "END"; false when one is missing.
  virtual bool ReadNode(const CNode& node);
  virtual bool WriteNode(CNode& node) const;

  Endbauteil* owner = nullptr;
  int32_t version = 1;
  const char* leafName;
  int32_t dn = 12;
  double heatOutput = 0;   // kW
  double temperature = 0;  // °C

 protected:
  // A hint of the sizing: into the current system's messages (toList; none without a system) or a box.
  void report(bool toList, int level, const char* title, const std::string& text) const;
};

class CSubSicherheitsventil : public CSubAbschluss {
 public:
  explicit CSubSicherheitsventil(Endbauteil* owner = nullptr) : CSubAbschluss(owner, "Sicherheitsventil") {
    InitValues();
  }
  void GetDescription(std::string& text) const override;
  void InitValues() override;
  // The response pressure and the size from the heat output, or the user's checked.
  void Calculate(bool toList) override;
  bool ReadNode(const CNode& node) override;
  bool WriteNode(CNode& node) const override;

  int32_t fixedPressure = 0;
  int32_t fixedDn = 0;
  double responsePressure = 0;  // bar
  double staticHeight = 10;     // m
};

class CSubAusdehnungsgefaess : public CSubAbschluss {
 public:
  explicit CSubAusdehnungsgefaess(Endbauteil* owner = nullptr) : CSubAbschluss(owner, "MAG") { InitValues(); }
  void GetDescription(std::string& text) const override;
  void InitValues() override;
  // The expansion line, then the minimum vessel or the check of the chosen nominal volume.
  void Calculate(bool toList) override;
  bool ReadNode(const CNode& node) override;
  bool WriteNode(CNode& node) const override;
  void SizeMinimumVessel(bool toList);
  void CheckNominalVolume(bool toList);

  double GetSystemVolume() const { return volumeByUser ? systemVolumeUser : systemVolume; }
  double GetStaticHeight() const { return heightByUser ? staticHeightUser : staticHeight; }
  double GetFlowTemperature() const { return temperatureByUser ? temperatureUser : temperature; }
  double GetPrePressure() const { return prePressureByUser ? prePressureUser : prePressure; }
  double GetNominalVolume() const { return nominalVolume; }
  double GetResponsePressure() const { return responsePressure; }

  int32_t volumeByUser = 0;
  double systemVolume = 100;      // l
  double systemVolumeUser = 100;  // l
  int32_t heightByUser = 0;
  double staticHeight = 10;  // m
  double staticHeightUser = 10;
  int32_t temperatureByUser = 0;
  double temperatureUser = 80;  // °C
  int32_t prePressureByUser = 0;
  double prePressureUser = 0;  // bar
  double prePressure = 0;      // bar
  int32_t checkNominalVolume = 0;
  double nominalVolume = 0;     // l
  double fillTemperature = 12;  // °C
  double maxTemperature = 105;  // °C
  double responsePressure = 2.5;
  double waterSeal = 0;           // l
  double expansionVolume = 0;     // l
  double staticPressure = 0;      // bar
  double initialPressureMin = 0;  // bar
  double initialPressureMax = 0;  // bar
  double finalPressure = 0;       // bar
  double closingDifference = 0;   // bar
  std::string message;

 private:
  // The steps both sizings share; false when they stopped the calculation.
  bool prepare(bool toList, bool checking);
  void initialPressures();
};

// The standard nominal volumes of the vessels, litres.
inline constexpr double kHzVesselVolumes[24] = {8,   12,  18,   25,   32,   35,   50,   80,
                                                100, 120, 140,  200,  250,  300,  400,  500,
                                                600, 800, 1000, 1500, 2000, 3000, 4000, 5000};

}  // namespace heating
