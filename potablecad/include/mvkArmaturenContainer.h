#pragma once
// The riser-valve catalogue tree: container > manufacturer > model > version > valve per DN. The module
// keeps three: the catalogue read from the valve files and the two preselections of the drawing
// ("TW_STRV" regulating, "TW_TSTRV" thermostatic).

#include "mvkArmatur.h"

#include <memory>
#include <string>
#include <vector>

class MARVEKVARS;

class mvkArmaturenAusf : public mvkArmaturObject {
 public:
  bool readFromNode(CNode* node) override;
  bool writeToNode(CNode* node) override;
  // Kind 0 regulating, 1 thermostatic; null for any other kind.
  mvkArmatur* addArmatur(int kind);
  // Exact: the first of that DN. Else the nearest DN, the earlier one on ties.
  mvkArmatur* findAusfuehrung(int dn, bool exact) const;
  // Asks the processor to fetch the valves findAusfuehrung reads; changes nothing.
  void prefetchArmaturen() const;
  std::string getHerstellerName() const;
  std::string getModellName() const;
  void copyFrom(const mvkArmaturenAusf& other);
  void clear() { armaturen.clear(); }

  std::vector<std::unique_ptr<mvkArmatur>> armaturen;
  std::string name;
};

class mvkArmaturenModell : public mvkArmaturObject {
 public:
  bool readFromNode(CNode* node) override;
  bool writeToNode(CNode* node) override;
  mvkArmaturenAusf* addAusf();
  mvkArmaturenAusf* findAusf(const std::string& ausfName) const;
  void copyFrom(const mvkArmaturenModell& other);
  void clear() { ausfuehrungen.clear(); }

  std::vector<std::unique_ptr<mvkArmaturenAusf>> ausfuehrungen;
  std::string name;
  int art = -1;  // 0 regulating, 1 thermostatic
};

class mvkArmaturenHersteller : public mvkArmaturObject {
 public:
  bool readFromNode(CNode* node) override;
  bool writeToNode(CNode* node) override;
  mvkArmaturenModell* addModell();
  void copyFrom(const mvkArmaturenHersteller& other);
  void clear() { modelle.clear(); }

  std::vector<std::unique_ptr<mvkArmaturenModell>> modelle;
  std::string quelle;  // path of the valve file; not stored in the drawing
  std::string name;
  std::string mmd;
};

class mvkArmaturenContainer : public mvkArmaturObject {
 public:
  // The drawing's settings (scope drawing). False for an empty key.
  bool saveToSetting(MARVEKVARS* vars, const std::string& key) const;
  // Empties first; a missing value gives true, a text that is not a "CON" tree false.
  bool loadFromSetting(MARVEKVARS* vars, const std::string& key);
  // One manufacturer valve file (code page 1252 unless a byte-order mark says otherwise) appended as a
  // manufacturer; false when it cannot be read or holds no model.
  bool readValveFile(const std::string& path);
  // Empties the container and reads the valve files of every catalogue of kind "PVF2"; the count read.
  int loadKataloge();
  std::string toText() const;
  bool fromText(const std::string& text);

  mvkArmaturenAusf* findArmatur(const std::string& hersteller, const std::string& modell,
                                const std::string& ausf) const;
  static mvkArmaturenAusf* getArmaturAt(const mvkArmaturenContainer* container, int index);
  void removeAusf(mvkArmaturenAusf* ausf);
  bool insertAusf(const mvkArmaturenAusf* ausf);
  bool addArmatur(const mvkArmaturenAusf* ausf) { return insertAusf(ausf); }
  void copyFrom(const mvkArmaturenContainer& other);
  void clear() { hersteller.clear(); }

  std::vector<std::unique_ptr<mvkArmaturenHersteller>> hersteller;
};

mvkArmaturenContainer& getArmaturenKatalog();
mvkArmaturenContainer& getTstrvVorwahl();
mvkArmaturenContainer& getStrvVorwahl();
