#pragma once
// "Materialien am Bauteil editieren" (template 2112): pipe system, consumer set, installation kind and
// supply variant choose a set definition of the material database; the grid shows the articles of that
// set, the picture window the current article. Component mode edits a copy of a component's set and
// writes it back on OK; definition mode (no component set) edits the set definitions themselves.

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "GridCtrl.h"
#include "ImageWnd.h"
#include "MatArtikelSet.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct NMGRIDCELL;

// A set made in definition mode for one combination of the choices.
struct _nasitemHelper {
  std::unique_ptr<matdb::ArtikelSet> set;
  CMatTableBody* consumerSets = nullptr;
  MATHANDLE consumerSet = 0;
  int systemPosition = -1;
  int consumerSetPosition = -1;
  int supplyVariant = -1;
  int installKind = -1;
};

class CSetArtDlg : public ui::CDialog {
 public:
  enum { IDD = 2112 };
  explicit CSetArtDlg(ui::CWnd* parent = nullptr);
  ~CSetArtDlg() override;

  // Runs inside the module's language resources: the template is the module's own 2112.
  intptr_t DoModal() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  virtual void FillSupplyVariants();
  virtual void FillInstallKinds();
  // The empty marks of the consumer set's cells (here per supply variant at the current installation
  // kind); a consumer-set table that cannot be opened leaves them as they were.
  virtual void UpdateSet();
  // The set list redrawn with the marks: the supply variants whose cell is not empty.
  void FillSetGroups();
  // Whether the cell of a set index is marked empty (an index beyond the marks counts as empty).
  bool SetMarkedEmpty(int index) const;
  void UpdateCurrentSet();
  void FillVerbraucherSets();
  void UpdateAnbindeControls();
  CMatArtikelSet* GetCurrentSet();
  void MakePrivateSet();

  ui::CComboBox supplyVariants;  // 1054
  ui::CComboBox installKinds;    // 1053
  ui::CComboBox systems;         // 1052
  ui::CListBox consumerSets;     // 1049
  int mode1 = 0;
  int mode2 = 0;
  uint32_t modeFlags = 0;  // bit 0: the set amount 3 in mode 0
  bool hideAnbinde = false;
  bool lock = false;
  bool prefixFilter = false;
  ClinImageWnd picture;  // 21029
  CMvkGridCtrl grid;     // 1050
  uint8_t modified = 0;
  std::string name;
  std::string title;
  MATHANDLE consumerSetKey = 0;
  CMatTableBody* consumerSetTable = nullptr;
  CMatTableBody* definitionTable = nullptr;
  MATHANDLE currentSetKey = 0;
  MATHANDLE fittingT = 0;
  MATHANDLE fittingB = 0;
  MATHANDLE fittingR = 0;
  CMatArtikelSet* callerSet = nullptr;
  matdb::ArtikelSet ownSet;
  CMatTableBody* systemTable = nullptr;
  std::string consumerSetName;
  int initialInstallKind = 0;
  int initialSupplyVariant = 0;
  int supplyVariantCount = 0;
  std::vector<uint8_t> emptyCells;  // per set index, left by UpdateSet
  int currentInstallKind = -1;
  int currentSupplyVariant = -1;
  std::vector<std::unique_ptr<matdb::ArtikelSet>> definitions;
  std::vector<std::unique_ptr<_nasitemHelper>> newSets;

 protected:
  bool DefinitionMode() const { return callerSet == nullptr; }
  // The systems, installation kinds, consumer sets (1049), picture and grid (1050) of a template.
  void ExchangeControls(ui::CDataExchange* dx, int systemCombo, int installKindCombo, int pictureFrame);
  // The text of an installation kind ("Einbauart%d" of "<name>.Texte"); empty when there is none.
  std::string InstallKindText(int kind) const;
  // The consumer-set table of the chosen system ("%s.Systeme.%s.VerbraucherSets").
  CMatTableBody* ChosenConsumerSets() const;

 private:
  void OnConsumerSetChosen();
  void OnInstallKindChosen();
  void AddArticle();
  void RemoveArticle();
  void ResetSet();
  void ShowRow(int row);
  void ShowPicture(MATHANDLE article);
  void OnGridNotify(NMGRIDCELL& cell);
  void SupplyCell(NMGRIDCELL& cell);
  void EditCell(NMGRIDCELL& cell);
  // The item shown in a grid row (items hidden by 0x1000 are skipped).
  CArtikelSetItem* RowItem(CMatArtikelSet* set, int row) const;
  bool CellEmpty(int kind, int variant) const;
  void WriteDefinition(CMatTableBody* table, const CMatArtikelSet& set) const;
};
