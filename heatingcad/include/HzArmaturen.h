#pragma once
// The heating valve catalogue: container > manufacturer > type > version > one valve per nominal
// diameter, read from the manufacturers' valve files (".pvf") of the catalogues of kind "PVF:PVF_HZ".
// The module keeps five: the catalogue and the preselection of each valve kind, the preselections
// stored in the drawing ("HEIZUNG_STRV", "HEIZUNG_ASTRV", "HEIZUNG_THKV", "HEIZUNG_RLV").
// The classes are named as the drinking-water module's and live in namespace heating.

#include <memory>
#include <string>
#include <vector>

class CNode;

namespace heating {

class mvkArmaturObject {
 public:
  virtual ~mvkArmaturObject() = default;
  // The tree form of the drawing's settings.
  virtual bool readFromNode(const CNode* node);
  virtual bool writeToNode(CNode* node) const;

  mvkArmaturObject* owner = nullptr;  // not owning
};

class mvkArmatur : public mvkArmaturObject {
 public:
  bool readFromNode(const CNode* node) override;
  bool writeToNode(CNode* node) const override;
  // Copies the fields (not the owner); a subclass its own too, when the other is of its class.
  virtual void assign(const mvkArmatur& other);

  std::string bestellNummer;  // #BSN
  std::string text2;
  int dn = 0;      // #DIM
  double tmx = 0;  // #TMX
  double pmx = 0;  // #PMX
  double dpm = 0;  // #DPM
  double qmx = 0;  // #QMX
  double kvs = 0;  // #KVS, m³/h
};

// Radiator valve body ("HK2R"): two presetting groups of kv list, name list and Xp list.
class mvkArmaturTHKV : public mvkArmatur {
 public:
  bool readFromNode(const CNode* node) override;
  bool writeToNode(CNode* node) const override;
  void assign(const mvkArmatur& other) override;

  // Group 1 or 2; 0 fields for an empty list or another group.
  int getXpCount(int group) const;
  bool getXp(int group, int n, double& xp) const;
  // Field n of the group's kv and name lists, xp its Xp (the only one, else field n); false when kv
  // is 0 and the name empty.
  bool getSetting(int group, int n, std::string& name, double& kv, double& xp) const;
  // "%1.1f" for one Xp value, else "%1.1f...%1.1f" from the smallest to the largest; empty without.
  std::string getXpText(int group) const;

  std::string kvListe[2];
  std::string nameListe[2];
  std::string xpListe[2];
};

// Return fitting ("RLV") and strand regulating valve ("STRV"): kv list and name list.
class mvkArmaturDross : public mvkArmatur {
 public:
  bool readFromNode(const CNode* node) override;
  bool writeToNode(CNode* node) const override;
  void assign(const mvkArmatur& other) override;
  bool getSetting(int n, std::string& name, double& kv) const;

  std::string kvListe;
  std::string nameListe;
};

// Automatic strand regulating valve ("ASTRV"): differential-pressure list (mbar), its names, kv list.
class mvkArmaturASTRV : public mvkArmatur {
 public:
  bool readFromNode(const CNode* node) override;
  bool writeToNode(CNode* node) const override;
  void assign(const mvkArmatur& other) override;
  bool getDpSetting(int n, std::string& name, double& dp) const;

  std::string dpListe;
  std::string dpNameListe;
  std::string kvListe;
};

class mvkArmaturenAusf : public mvkArmaturObject {
 public:
  bool readFromNode(const CNode* node) override;
  bool writeToNode(CNode* node) const override;
  // A new valve of the kind's class (0 THKV, 1 and 2 Dross, 3 ASTRV); null for any other kind.
  mvkArmatur* addArmatur(int kind);
  // Empties the version, then copies the other's valves (class kept) and name.
  void assign(const mvkArmaturenAusf& other);
  std::string getHerstellerName() const;
  std::string getModellName() const;

  std::vector<std::unique_ptr<mvkArmatur>> armaturen;
  std::string name;
};

class mvkArmaturenModell : public mvkArmaturObject {
 public:
  bool readFromNode(const CNode* node) override;
  bool writeToNode(CNode* node) const override;
  mvkArmaturenAusf* addAusf(const std::string& ausfName);
  mvkArmaturenAusf* findAusf(const std::string& ausfName) const;
  void copyFrom(const mvkArmaturenModell& other);

  std::vector<std::unique_ptr<mvkArmaturenAusf>> ausfuehrungen;
  std::string name;
  int art = -1;  // valve kind
};

class mvkArmaturenHersteller : public mvkArmaturObject {
 public:
  bool readFromNode(const CNode* node) override;
  bool writeToNode(CNode* node) const override;
  mvkArmaturenModell* addModell(const std::string& modellName, int art);
  void copyFrom(const mvkArmaturenHersteller& other);

  std::vector<std::unique_ptr<mvkArmaturenModell>> modelle;
  std::string quelle;  // path of the valve file
  std::string name;
  std::string mmd;  // at most four characters
};

class mvkArmaturenContainer : public mvkArmaturObject {
 public:
  bool readFromNode(const CNode* node) override;
  bool writeToNode(CNode* node) const override;

  // The valve files of every catalogue of kind "PVF:PVF_HZ" (leaf "PVFFile_HZ", else "PvfFile", else
  // "PVF"), appended; the number of files that added a manufacturer.
  int loadKataloge();
  // One valve file appended as a manufacturer; false when it cannot be read or holds no type.
  bool readPvfFile(const std::string& path);

  bool hasOnlyKind(int kind) const;
  void keepOnlyKind(int kind);

  // The drawing's setting: the tree form as bracket text; an empty text is an empty container.
  bool saveToSetting(const std::string& key) const;
  bool loadFromSetting(const std::string& key);
  std::string toText() const;
  bool fromText(const std::string& text);

  mvkArmaturenAusf* findArmatur(const std::string& hersteller, const std::string& modell,
                                const std::string& ausf) const;
  // A copy of the version with its type and manufacturer (added where missing).
  bool addAusfuehrung(const mvkArmaturenAusf* ausf);
  // Removes the version, then a type and a manufacturer left empty.
  void removeAusfuehrung(mvkArmaturenAusf* ausf);
  // The version at a running index over all manufacturers and types; null outside.
  mvkArmaturenAusf* getArmaturAt(int index) const;
  void copyFrom(const mvkArmaturenContainer& other);
  void clear() { hersteller.clear(); }

  std::vector<std::unique_ptr<mvkArmaturenHersteller>> hersteller;
};

// The module's containers, each made on first request.
mvkArmaturenContainer& getArmaturenKatalog();
mvkArmaturenContainer& getVorwahlSTRV();
mvkArmaturenContainer& getVorwahlASTRV();
mvkArmaturenContainer& getVorwahlTHKV();
mvkArmaturenContainer& getVorwahlRLV();
// The four preselections from and into the drawing's settings.
void loadArmaturenVorwahlen();
void saveArmaturenVorwahlen();
// Deletes the five (the module's services release them).
void releaseArmaturenKataloge();

}  // namespace heating
