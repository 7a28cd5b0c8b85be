#pragma once
// Valves of the riser-valve catalogue: one valve per nominal diameter of a version, either a regulating
// valve (kv per presetting) or a thermostatic valve (kv curves over the water temperature per set
// temperature). Each object reads and writes its part of the catalogue's text form.

#include <memory>
#include <string>
#include <vector>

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

  std::string artikelNummer;  // #BSN
  std::string text2;
  int dn = 0;  // #DIM
  double tmx = 0;
  double pmx = 0;
  double dpm = 0;
  double qmx = 0;
  double kvs = 0;  // m³/h
};

class mvkArmaturDross : public mvkArmatur {
 public:
  bool readFromNode(CNode* node) override;
  bool writeToNode(CNode* node) override;
  void copyFrom(const mvkArmaturDross& other);

  std::string kvListe;           // #KVW, ';'-separated
  std::string einstellungListe;  // #KVE, ';'-separated
};

class mvkTSTRVEinstellung : public mvkArmaturObject {
 public:
  bool readFromNode(CNode* node) override;
  bool writeToNode(CNode* node) override;

  double sollwert = 0;     // °C, #TSE
  double kvThermisch = 0;  // m³/h, #KVT; not above 0: none
  std::string kvListe;     // #KVW
  std::string tempListe;   // #TZW, °C
};

class mvkArmaturTSTRV : public mvkArmatur {
 public:
  bool readFromNode(CNode* node) override;
  bool writeToNode(CNode* node) override;
  // Presettings sorted by set temperature when the source's were out of order.
  void copyFrom(const mvkArmaturTSTRV& other);
  mvkTSTRVEinstellung* addEinstellung();

  std::vector<std::unique_ptr<mvkTSTRVEinstellung>> einstellungen;
};
