#pragma once
// Pump catalogues: manufacturers, series, pumps and pump curves as the manufacturers publish them in
// ".pmp" files (the bracket text form of the data tree, root "PUMPEN"). The process-wide catalogue is
// loaded from every installed catalogue file for one selection and released afterwards; a pump
// component keeps a small catalogue of its own for its one assigned pump, stored as ".pmp" text.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLinearInterpolation;
class CNode;
class mvkPumpe;
class mvkPumpenHersteller;
class mvkPumpenSerie;
struct mvkPumpOperatingPoint;

// One curve: flows and heads as the file gives them, values separated by ';' (point i is the i-th
// entry of both). value1 and value2 are carried unchanged.
class mvkPumpenKennlinie {
 public:
  explicit mvkPumpenKennlinie(mvkPumpe* owner) : pump(owner) {}

  // Points from the first up to the first whose two entries are both missing or empty.
  int getPointCount() const;
  // Flow and head of point i (0 for an empty entry); true when one of them is above 0.
  bool getPoint(int i, double& flow, double& head) const;
  double getFirstHead() const;
  // Empties the table; false without points, else every point as (flow x 2.7777777777e-7, the file's
  // l/h in m³/s, and head x 100).
  bool fillInterpolation(CLinearInterpolation& table) const;

  mvkPumpe* pump;
  std::string flows;
  std::string heads;
  int32_t speed = -1;
  int32_t number = -1;
  double value1 = -1;
  double value2 = -1;
};

class mvkPumpe {
 public:
  // Control modes.
  enum : int32_t {
    kNotSet = -1,
    kCurve = 0,
    kConstantPressure = 1,
    kProportionalPressure = 2,
    kConstantOrProportional = 3
  };

  explicit mvkPumpe(mvkPumpenSerie* owner) : serie(owner) {}
  mvkPumpe(const mvkPumpe&) = delete;
  mvkPumpe& operator=(const mvkPumpe&) = delete;

  // Every field and a copy of every curve, under another series.
  std::unique_ptr<mvkPumpe> copyFor(mvkPumpenSerie* owner) const;

  std::string getHerstellerName() const;
  std::string getHerstellerKuerzel() const;
  std::string getSerienName() const;
  // The control mode's keyword of the file ("KENNLINIE", "KENNLINIE|DEZENTRAL", "KONSTDRUCK",
  // "PROPDRUCK", "KONSTPROPDRUCK"); empty for any other mode.
  std::string getRegelungKey() const;
  // The reverse, without regard to case; "KENNLINIE" leaves decentral as it is, any other text sets
  // the mode -1.
  void setRegelungFromKey(const std::string& key);
  std::string getRegelungText() const;

  mvkPumpenKennlinie* getCurve(int i) const;
  mvkPumpenKennlinie* addCurve();
  // Empties the table; false when there is no curve i, else the curve's points.
  bool getKennlinie(int i, CLinearInterpolation& table) const;
  // The curve whose first head is the largest and above 0 (the first of equal ones); null when none.
  mvkPumpenKennlinie* getMaxKennlinie() const;
  // The effective curve under pressure control with the set head (in the table's unit, file head x
  // 100): the maximum curve held at the set head, for proportional pressure rising from half the set
  // head at no flow. False when the set head lies outside dpMin..dpMax (x 100) or there is no curve.
  bool getControlCurve(double setHead, int proportionalFlag, CLinearInterpolation& table) const;

  mvkPumpenSerie* serie;
  std::string name;
  std::string orderNumber;
  std::string voltage;
  double dpMin = -1;
  double dpMax = -1;
  double pressureRating = -1;
  double tempMin = -273.15;
  double tempMax = -273.15;
  double tempShortTerm = -273.15;
  int32_t controlMode = kNotSet;
  uint8_t decentral = 0;
  int32_t dn = -1;
  std::string dataSheet;
  std::string picture;
  std::vector<std::unique_ptr<mvkPumpenKennlinie>> curves;
};

class mvkPumpenSerie {
 public:
  explicit mvkPumpenSerie(mvkPumpenHersteller* owner) : manufacturer(owner) {}
  mvkPumpe* addPump();

  mvkPumpenHersteller* manufacturer;
  std::string name;
  std::vector<std::unique_ptr<mvkPumpe>> pumps;
};

class mvkPumpenHersteller {
 public:
  mvkPumpenSerie* findSerie(const std::string& serieName) const;
  mvkPumpenSerie* addSerie(const std::string& serieName);
  // The manufacturer's ".pmp" tree; as text it is returned, else it is written to sourceFile (or,
  // without one, to "<name>.pmp" in the module's user-standards folder) and the text is empty.
  std::string toPmpText(bool asText) const;
  std::unique_ptr<CNode> toPmpTree() const;
  std::string pmpFilePath() const;

  std::string name;
  std::string mmdKey;
  std::string sourceFile;
  std::vector<std::unique_ptr<mvkPumpenSerie>> series;
};

class mvkPumpenKatalog {
 public:
  mvkPumpenKatalog() = default;
  mvkPumpenKatalog(const mvkPumpenKatalog&) = delete;
  mvkPumpenKatalog& operator=(const mvkPumpenKatalog&) = delete;

  // The process-wide catalogue, made on first use; releasePumpenKatalog deletes it.
  static mvkPumpenKatalog* getInstance();

  void clear() { manufacturers.clear(); }
  // Every pump catalogue file of the installed catalogues of a kind ("PMP_TW", "PMP_HZ"); files
  // that do not read are passed over.
  void loadAll(const std::string& catalogKind);
  // Merges a ".pmp" file, or ".pmp" text when the file name is empty. False, and nothing changed,
  // when it cannot be read or is no pump catalogue (root "PUMPEN" with "VERSION", "HERSTELLER" and
  // "MMD").
  bool readPmp(const std::string& fileName, const std::string& text);
  // With firstOnly the ".pmp" text of the first manufacturer; else every manufacturer is written to
  // its file and the text is empty.
  std::string toPmpText(bool firstOnly) const;

  mvkPumpenHersteller* findHersteller(const std::string& name) const;
  // The first pump of the first series of the first manufacturer, when it has a curve.
  mvkPumpe* getFirstPump() const;
  // The catalogue becomes a copy of the pump (with its manufacturer and series) when it has a curve,
  // else empty. The pump may be one of this catalogue.
  void assignPump(const mvkPumpe* pump);
  // The pump catalogue dialog over this catalogue (the preferred manufacturer first); the pump chosen
  // when the user confirmed and returnChoice is set, else null.
  mvkPumpe* selectPump(bool returnChoice, bool secondSwitch, const mvkPumpe* currentPump,
                       const mvkPumpOperatingPoint& operatingPointA,
                       const mvkPumpOperatingPoint& operatingPointB);
  // Swaps the first manufacturer named "Corvalt" with the first of all.
  void preferHersteller();

  std::vector<std::unique_ptr<mvkPumpenHersteller>> manufacturers;
};

void releasePumpenKatalog();
