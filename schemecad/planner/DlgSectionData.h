#pragma once
// The data of one pipe section of the scheme (template 4013): length, extra bends, material and fixed
// nominal diameters. The section is a symbol's (at the module-wide CurrentSectionPos, stepping from
// symbol to symbol of the riser), a riser's collecting pipe or a cell's riser pipe.

#include "CArrayEx.h"
#include "SchemaData.h"
#include "ui/DialogUtils.h"

#include <string>

class CStrangSchema;

// The symbol whose section is edited and its part (nonzero the horizontal Section0, 0 the vertical
// Section1); shared with the assistant, which sets them on a preview hit.
SchemaData::tSymbolPos& CurrentSectionPos();
int& CurrentSectionPart();

class CDlgSectionData : public ui::CDialogUtils {
 public:
  enum : ui::UINT { IDD = 4013 };
  // Messages to the parent: draw the preview rows again, mark the section being edited.
  enum : ui::UINT { kMsgHighlightSection = 2424, kMsgRepaintSection = 2425 };
  CDlgSectionData(CStrangSchema& scheme, ui::CWnd* parent);

  // Set by the caller: Strang below 0 edits the symbol at CurrentSectionPos; Storey below 0 the
  // riser's Section (StrangPart 0) or ManifoldSection (1); else the cell's Section.
  int Storey = -1;
  int Strang = -1;
  int StrangPart = 0;
  // 1 once a section was written into the scheme.
  int Modified = 0;

  // The working copy (for the tests).
  const SchemaData::tSection& WorkingSection() const { return section_; }

 protected:
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  void OnOK() override;

 private:
  bool IsSymbolOwner() const { return Strang < 0; }
  // The symbol at CurrentSectionPos; null when the position names none.
  SchemaData::tSymbol* CurrentSymbol();
  SchemaData::tSection& EditedSection(SchemaData::tSymbol& symbol);
  SchemaData::tSection& OtherSection(SchemaData::tSymbol& symbol);
  // The riser's or cell's section; null for invalid indices.
  SchemaData::tSection* OwnerSection();
  bool IsRigid();
  int DefaultMatIndex();
  void RefreshMaterial();
  void FillDimensionLists();
  void ShowValues();
  void LoadSymbolSection();
  void StoreSymbolSection();
  void StoreOwnerSection();
  void StoreSection(SchemaData::tSection& target, SchemaData::tSection* other);
  void ChooseMaterial();
  void ChooseDimension(int list);
  void Step(int button);
  void NotifyParent(ui::UINT message);

  CStrangSchema* scheme_;
  SchemaData::tSection section_;
  int focusId_;
  ui::CComboBox dimCombos_[3];
  std::string materialText_;
  CArrayEx<std::string> dimensions_;
  bool showing_ = false;
};
