#pragma once
// Valves of the riser-valve catalogue: one valve per nominal diameter of a version, either a regulating
// valve (kv per presetting) or a thermostatic valve (kv curves over the water temperature per set
// temperature). Each object reads and writes its part of the catalogue's text form.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CLinearInterpolation;
class CNode;

class mvkArmaturObject {
 public:
  virtual ~mvkArmaturObject() = default;
  virtual bool readFromNode(CNode* node);
  virtual bool writeToNode(CNode* node);

  mvkArmaturObject* owner = nullptr;  // not owning
};

class mvkArmatur : public mvkArmaturObject {
 public:
  bool readFromNode(CNode* node) override;
  bool writeToNode(CNode* node) override;
  // Copies everything but the owner.
  virtual mvkArmatur& assign(const mvkArmatur& other);
  // Asks the processor to fetch what the automatic choice of a valve for kv at water temperature t
  // reads of this valve, in steps: 0 the valve, 1 the objects it owns, 2 and 3 what a new answer
  // reads. Each step reads only what the one before fetched. Changes nothing.
  virtual void prefetchForChoice(int step, double kv, double t) const;

  // The size and kvs first: the automatic choice reads them from every valve of a preselection.
  int dn = 0;                 // #DIM
  double kvs = 0;             // m³/h
  std::string artikelNummer;  // #BSN
  std::string text2;
  double tmx = 0;
  double pmx = 0;
  double dpm = 0;
  double qmx = 0;
};

class mvkArmaturDross : public mvkArmatur {
 public:
  bool readFromNode(CNode* node) override;
  bool writeToNode(CNode* node) override;
  void copyFrom(const mvkArmaturDross& other);

  int getPointCount() const;
  // Valid when the kv is not 0 or the name is not empty.
  bool getPoint(int i, std::string& name, double& kv) const;
  // -1 when the point is missing or invalid.
  double getFirstKv() const;
  double getLastKv() const;
  // The first presetting with exactly that kv; "" when none.
  std::string getEinstellungName(double kv) const;
  // The smallest kv not below the required one, clamped to the first and last presetting.
  bool findNearestEinstellung(double kvSoll, double& kv) const;

  std::string kvListe;           // #KVW, ';'-separated
  std::string einstellungListe;  // #KVE, ';'-separated
};

struct mvkTSTRVKurven;
struct mvkTSTRVMischKurve;

class mvkTSTRVEinstellung : public mvkArmaturObject {
 public:
  mvkTSTRVEinstellung();
  // A copy takes the data, not the curves built from them.
  mvkTSTRVEinstellung(const mvkTSTRVEinstellung& other);
  mvkTSTRVEinstellung& operator=(const mvkTSTRVEinstellung& other);
  ~mvkTSTRVEinstellung() override;

  bool readFromNode(CNode* node) override;
  bool writeToNode(CNode* node) override;

  int getPointCount() const;
  bool getPoint(int i, double& temperatur, double& kv) const;
  // The measured points, extended down to 0 °C and, unless measuredOnly, up to 75 °C.
  bool buildCurve(CLinearInterpolation& curve, bool measuredOnly) const;
  void extendCurve(CLinearInterpolation& curve) const;
  // The water temperature at which the presetting passes kv; -1 when none.
  double getTemperatureForKv(double kv) const;
  // The curves built from the data below (and the owner's kvs) once; rebuilt when those change.
  const mvkTSTRVKurven& getKurven() const;

  // The two lists change through the setters only, so the kept curves need not compare the texts.
  const std::string& getKvListe() const { return kvListe; }
  const std::string& getTempListe() const { return tempListe; }
  void setKvListe(std::string text);
  void setTempListe(std::string text);

  double sollwert = 0;     // °C, #TSE
  double kvThermisch = 0;  // m³/h, #KVT; not above 0: none

  unsigned long long getListenRevision() const { return listenRevision; }

 private:
  friend class mvkArmaturTSTRV;
  void listsChanged();

  // What the choice checks on every question comes first, next to the numbers above.
  // Unique per content of the two lists over the process, a copy's included.
  unsigned long long listenRevision = 0;
  mutable std::unique_ptr<mvkTSTRVKurven> kurven;
  // The owner's kept set-temperature answer this presetting took part in, with its place and data
  // then; a copy starts without.
  struct AntwortMarke {
    unsigned long long antwort = 0;
    unsigned long long listenRevision = 0;
    double sollwert = 0;
    double kvThermisch = 0;
    std::size_t index = 0;
  };
  mutable AntwortMarke antwortMarke;
  std::string kvListe;    // #KVW
  std::string tempListe;  // #TZW, °C
};

class mvkArmaturTSTRV : public mvkArmatur {
 public:
  bool readFromNode(CNode* node) override;
  bool writeToNode(CNode* node) override;
  // Presettings sorted by set temperature when the source's were out of order.
  void copyFrom(const mvkArmaturTSTRV& other);
  mvkTSTRVEinstellung* addEinstellung();
  void prefetchForChoice(int step, double kv, double t) const override;

  double getMinSollwert() const;
  double getMaxSollwert() const;
  bool hasKvThermisch() const;
  // -1 without presettings or when the curve cannot be built.
  double getKvAtTemperature(double t) const;
  double getKvMax() const;
  double getKvAtFirstSollwert() const;
  // The set temperature that passes kv at water temperature t.
  bool findSollwert(double kv, double t, double& sollwertOut, bool strict) const;
  struct SollwertWahl {
    bool found = false;     // findSollwert (not strict)
    double sollwert = -1;   // its set temperature
    double kvOnCurve = -1;  // the kv then passed at t on the curve of the set temperature
    double kvAtFirstSollwert = -1;
  };
  // The answer to the last question is kept while the presettings and kvs stay the same: label
  // refreshes repeat the automatic choice over every valve of the preselection. The reference holds
  // until the next call.
  const SollwertWahl& chooseSollwert(double kv, double t) const;
  // The curve of a presetting, or one blended between the two neighbouring presettings.
  bool buildCurveForSollwert(CLinearInterpolation& curve, double sollwertIn, bool allowBlend) const;
  // The kv at water temperature t on the (blended) curve of the set temperature; -1 when none.
  double getKvOnCurve(double sollwertIn, double t) const;

  std::vector<std::unique_ptr<mvkTSTRVEinstellung>> einstellungen;

 private:
  // The kept curve of the set temperature (the presetting's or the last blended one); ok tells
  // whether it could be built. Owned by this valve or its presettings.
  CLinearInterpolation* curveForSollwert(double sollwertIn, bool allowBlend, bool& ok) const;

  // The last answer of chooseSollwert with what it was found from; each presetting marks itself with
  // the answer's number (unique over the process), so the check reads no list of its own.
  struct SollwertAntwort {
    unsigned long long nummer = 0;  // 0: none
    double kv = 0;
    double t = 0;
    double kvs = 0;
    std::size_t einstellungen = 0;
    SollwertWahl wahl;
  };
  bool sollwertAntwortCurrent(double kv, double t) const;
  mutable SollwertAntwort sollwertAntwort;
  // The last blended curve, kept while its presettings' curves stay the same.
  mutable std::shared_ptr<mvkTSTRVMischKurve> mischKurve;
};
