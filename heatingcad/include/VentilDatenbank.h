#pragma once
// The valve preselection data base: the manufacturers' valve files (".pvf") of the "MMD" folders of the
// manufacturer data folders, per valve kind a list of manufacturers with their types, sizes, articles
// and presetting tables; the look-ups and the automatic choice from the settings' preselection lists.

#include "VentilDaten.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class CComboBox;
class CWnd;
}  // namespace ui

struct VentilArtikel {
  const VoreinstellTabelle* tabelle = nullptr;  // the type's; null when none
  std::string bestellNummer;                    // at most 20 characters
  std::string ausfuehrung;                      // at most 128 characters
  bool differenzdruck = false;                  // the table holds differential pressures (mbar)
};

struct VentilDimension {
  int dn = 0;  // 0: the article does not depend on the size
  std::vector<std::unique_ptr<VentilArtikel>> artikel;
  VentilArtikel* AddArtikel(const std::string& bestellNummer);
  void ClearArtikel() { artikel.clear(); }
};

struct VentilTyp {
  std::string name;  // at most 80 characters
  std::vector<std::unique_ptr<VoreinstellTabelle>> tabellen;
  std::vector<std::unique_ptr<VentilDimension>> dimensionen;
  std::vector<std::string> ausfuehrungen;
  VoreinstellTabelle* AddTabelle();
  VentilDimension* FindOrAddDimension(int dn);
  // Adds the version unless an equal text is there.
  void AddAusfuehrung(const std::string& text);
  void Clear();
};

struct VentilHersteller {
  std::string name;  // at most 10 characters
  std::vector<std::unique_ptr<VentilTyp>> typen;
  VentilTyp* AddTyp(const std::string& name);
  void ClearTypen() { typen.clear(); }
};

class VentilDatenbank {
 public:
  VentilDatenbank();
  ~VentilDatenbank();
  VentilDatenbank(const VentilDatenbank&) = delete;
  VentilDatenbank& operator=(const VentilDatenbank&) = delete;

  // Reads the valve files of the manufacturer data folders (appending): 5100 when a section of a
  // valve kind was read, else -5001.
  int Load();
  // The same for given folders (each ending in a separator), as Load walks the manufacturer folders.
  int LoadFolders(const std::vector<std::string>& folders);
  // The valve files of the heating valve catalogues (hzValveCatalogueFiles): 5100 when a section of a
  // valve kind was read, else -5001.
  int LoadKataloge();
  // One valve file; the number of sections of a valve kind it held (0 when it cannot be read).
  int LoadFile(const std::string& path);
  bool HasData() const;
  void Clear();

  // 5100 when the kind's list (16: all, "USE_ALLEVENTILE" too) holds the record's manufacturer (any
  // case), type (exact) and version: the record takes order number, table and size; else -5001. A
  // record without manufacturer or type is handed to ChooseVorwahlVentil.
  int FindVentil(VentilDaten& record, int kind);
  // The sizes of the record's valve (type and version in any case) as "%d" items; 1 when one was
  // offered or an article of size 0 exists.
  int FillSerienListe(const VentilDaten* record, ui::CComboBox* combo) const;
  // The valve choice dialog for the kind (0-3, 16: all), preset from the record when given: 1 when a
  // valve was chosen and found again (the record completed, FindVentil), else 2 with the record as it
  // was. A kind without loaded valves is told so first; another kind gives 2 without a word.
  int AutoAuswahl(VentilDaten* record, int kind, ui::CWnd* parent = nullptr);

  // The automatic choice from the settings' preselection list of the kind (0-2) for a required kv (0:
  // any): the best fit, or the first range covering it (else the one starting nearest above); the
  // record brings the required size and takes the chosen valve. 5100 or -5001.
  int ChooseVorwahlVentil(VentilDaten& record, float required, int kind);
  int ChooseVorwahlVentilBereich(VentilDaten& record, float required, int kind);

  const std::vector<std::unique_ptr<VentilHersteller>>& hersteller(int kind) const { return lists_[kind]; }

  // The record of a running valve choice; none otherwise.
  VentilDaten* arbeitsDaten = nullptr;

 private:
  struct Kandidat;
  struct KandidatenListe;
  // The preselection's valves found for the record's size; kept until the data or the list change
  // (every consumer asks on every recalculation of a run).
  const std::vector<Kandidat>& kandidaten(const VentilDaten& record, int kind);
  std::vector<std::unique_ptr<VentilHersteller>> lists_[4];
  void forgetKandidaten();  // after the data changed
  std::vector<KandidatenListe> kandidatenListen_;
};

// The valve files of every catalogue of kind "PVF:PVF_HZ" (leaf "PVFFile_HZ", else "PvfFile", else
// "PVF"), in the catalogue manager's order.
std::vector<std::string> hzValveCatalogueFiles();

// The module's data base; null before the manufacturer data are loaded (HeatingServices.h).
VentilDatenbank* getHzVentilDatenbank();

// The valve choice dialog (CVentilWahlDialog) the windows install: runs on the working record for the
// kind (16: all kinds), 1 on OK with its names in the record, else 2. Without one nothing is chosen.
using HzVentilWahlDialog = int (*)(VentilDatenbank& data, VentilDaten& working, int kind, ui::CWnd* parent);
void setHzVentilWahlDialog(HzVentilWahlDialog dialog);
