#include "SetArtDlg.h"

#include "ArticleDbImport.h"
#include "DllDialog.h"
#include "Format.h"
#include "GridNotify.h"
#include "MarvekLib.h"
#include "MatArticles.h"
#include "MatDialogs.h"
#include "RohrNetzSystem.h"
#include "WndUtil.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSupplyVariantCombo = 1054;
constexpr int kInstallKindCombo = 1053;
constexpr int kSystemCombo = 1052;
constexpr int kConsumerSetList = 1049;
constexpr int kPictureFrame = 21029;
constexpr int kArticleGrid = 1050;
constexpr int kAddArticleButton = 3;
constexpr int kRemoveArticleButton = 4;
constexpr int kResetSetButton = 21233;
constexpr int kAnbindeButton = 1432;
constexpr int kSetArtHelpBase = 0x8400000;
constexpr uint32_t kBoldCell = 0x400000;
constexpr int kMostInstallKinds = 1000;

const char* const kSupplyVariantTexts[8] = {"Einzelzuleitung kalt",
                                            "Reihenzuleitung kalt",
                                            "Einzelzuleitung warm",
                                            "Reihenzuleitung warm",
                                            "Einzelzuleitung kalt + warm",
                                            "Reihenzuleitung kalt + warm",
                                            "Reihenzul. kalt + Einzelzul. warm",
                                            "Einzelzul. kalt + Reihenzul. warm"};
const char* const kAnbindeTypes[3] = {"ANBINDE_FORMSTUECK_T", "ANBINDE_FORMSTUECK_B", "ANBINDE_FORMSTUECK_R"};

CMatTableBody* setArtTable(CMatTableBody* parent, const std::string& path) {
  CMatTableBody* table = nullptr;
  return matdb::MatGetTable(table, parent, path.c_str()) == MAT_OK ? table : nullptr;
}

std::string setArtText(MATHANDLE handle) {
  const char* text = handle ? matdb::MatHandleToString(handle) : nullptr;
  return text ? text : "";
}

// The part of a consumer-set name before its first "!"; empty for a name without one.
std::string consumerSetPrefix(const std::string& name) {
  size_t mark = name.find('!');
  return mark == std::string::npos ? std::string() : name.substr(0, mark);
}

// A text handed to the grid, which frees it.
char* gridText(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The leading decimal number of a quantity typed into the grid (a comma counts as the point); 0 when
// the text starts with none.
float typedQuantity(const char* text) {
  std::string number = text ? text : "";
  for (char& c : number)
    if (c == ',') c = '.';
  size_t start = number.find_first_not_of(" \t");
  if (start == std::string::npos) return 0;
  if (number[start] == '+') ++start;
  double value = 0;
  std::from_chars(number.data() + start, number.data() + number.size(), value);
  return static_cast<float>(value);
}

}  // namespace

CSetArtDlg::CSetArtDlg(ui::CWnd* parent) : ui::CDialog(IDD, parent) {}

CSetArtDlg::~CSetArtDlg() = default;

intptr_t CSetArtDlg::DoModal() {
  CLangResourceScope resources;
  return ui::CDialog::DoModal();
}

void CSetArtDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialog::DoDataExchange(dx);
  ui::DDX_Control(dx, kSupplyVariantCombo, supplyVariants);
  ExchangeControls(dx, kSystemCombo, kInstallKindCombo, kPictureFrame);
}

void CSetArtDlg::ExchangeControls(ui::CDataExchange* dx, int systemCombo, int installKindCombo,
                                  int pictureFrame) {
  ui::DDX_Control(dx, installKindCombo, installKinds);
  ui::DDX_Control(dx, systemCombo, systems);
  ui::DDX_Control(dx, kConsumerSetList, consumerSets);
  ui::DDX_Control(dx, pictureFrame, picture);
  if (!grid.m_hWnd)
    if (ui::HWND control = ui::GetDlgItem(m_hWnd, kArticleGrid)) grid.SubclassGrid(control);
}

ui::BOOL CSetArtDlg::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  grid.SetRowHeaderWidth(3);
  grid.SetBkColor(ui::RGB(255, 255, 255));
  grid.SetContextMenu(0, ui::FALSE, ui::FALSE);
  grid.AddColumn(GK_TEXT, getLangText("Anz."), nullptr, 3, 0x800, 0);
  grid.AddColumn(GK_TEXT, getLangText("Art-Nr."), nullptr, 5, 0x1000, 0);
  grid.AddColumn(GK_TEXT, getLangText("Artikeltext"), nullptr, 10, 0x1200, 0);
  grid.AddColumn(GK_CHECK, getLangText("@Alternativ@A"), nullptr, 3, 0x800, 0);
  if (!title.empty()) SetWindowText(title);
  picture.SetAlignment(ALIGN_CENTER);
  picture.SetEraseMode(ERASE_BUTTONFACE);
  picture.SetStretchMode(4);
  picture.SetFrameColor(ui::GetSysColor(ui::COLOR_BTNFACE));

  CMatTableBody* systemList = setArtTable(nullptr, name + ".Systeme");
  if (systemList) matdb::MatSelectRecordOfTable(systemList);
  if (!systemTable && systemList) {
    MATHANDLE item = 0;
    if (matdb::MatGetDefaultItem(item, systemList) == MAT_OK)
      systemTable = setArtTable(systemList, setArtText(item));
  }
  if (systemList)
    for (MATPOS pos = matdb::MatGetFirstTablePos(systemList); pos;) {
      CMatTableBody* system = matdb::MatGetNextTable(pos, systemList);
      std::string display;
      matdb::MatGetTableDisplayName(display, system);
      int index = systems.AddString(display);
      systems.SetItemDataPtr(index, system);
      if (system == systemTable) systems.SetCurSel(index);
    }

  installKinds.ResetContent();
  std::string text;
  for (int kind = 0; kind < kMostInstallKinds && !(text = InstallKindText(kind)).empty(); ++kind) {
    int index = installKinds.AddString(text);
    installKinds.SetItemData(index, static_cast<uintptr_t>(kind));
    if (kind == initialInstallKind) installKinds.SetCurSel(index);
  }
  if (installKinds.GetCurSel() < 0) installKinds.SetCurSel(0);

  definitionTable = setArtTable(nullptr, name + ".ArtikelSetGruppen");
  if (DefinitionMode()) {
    if (definitionTable)
      for (MATPOS pos = matdb::MatGetFirstKeyPos(definitionTable); pos;) {
        auto owned = std::make_unique<matdb::ArtikelSet>();
        CMatArtikelSet* set = owned->get();
        set->table = definitionTable;
        set->setKey = matdb::MatGetNextKey(definitionTable, pos);
        float quantity = 0;
        for (int row = 0; matdb::MatGetValueFloat(quantity, definitionTable, set->setKey, row, 0) == MAT_OK;
             ++row) {
          uint32_t article = 0, flags = 0;
          matdb::MatGetValue(article, definitionTable, set->setKey, row, 1);
          if (!article) continue;
          matdb::MatGetValue(flags, definitionTable, set->setKey, row, 2);
          matdb::MatSet_AddArticle(set, quantity, article, 0)->flags = flags;
        }
        definitions.push_back(std::move(owned));
      }
  } else {
    enableDlgItem(this, kRemoveArticleButton, false);
  }

  FillVerbraucherSets();
  FillSupplyVariants();
  if (!DefinitionMode() && !callerSet->IsEmpty()) ownSet = *callerSet;
  if (DefinitionMode()) showDlgItem(this, kResetSetButton, false);
  if (lock) {
    enableDlgItem(this, kSupplyVariantCombo, false);
    enableDlgItem(this, kSystemCombo, false);
    if (!prefixFilter) enableDlgItem(this, kConsumerSetList, false);
  }
  if (hideAnbinde) showDlgItem(this, kAnbindeButton, false);
  SetChildsHelpIds(this, kSetArtHelpBase);
  UpdateAnbindeControls();
  return ui::TRUE;
}

std::string CSetArtDlg::InstallKindText(int kind) const {
  CMatTableBody* texts = setArtTable(nullptr, name + ".Texte");
  MATHANDLE key = matdb::MatStringToHandle(CStringFormat("Einbauart%d", kind).c_str());
  std::string text;
  if (!texts || !key || matdb::MatGetString(text, texts, key, 0, 0) != MAT_OK) return {};
  return text;
}

CMatTableBody* CSetArtDlg::ChosenConsumerSets() const {
  const char* systemName = systemTable ? matdb::MatGetTableNameStr(systemTable) : nullptr;
  if (!systemName) return nullptr;
  return setArtTable(nullptr, name + ".Systeme." + systemName + ".VerbraucherSets");
}

bool CSetArtDlg::CellEmpty(int kind, int variant) const {
  uint32_t key = 0;
  return matdb::MatGetValue(key, ChosenConsumerSets(), consumerSetKey, kind, variant) != MAT_OK || key == 0;
}

void CSetArtDlg::FillVerbraucherSets() {
  int chosen = systems.GetCurSel();
  if (chosen < 0) return;
  auto* system = static_cast<CMatTableBody*>(systems.GetItemDataPtr(chosen));
  if (system != systemTable) {
    systemTable = system;
    modified = 1;
  }
  definitionTable = setArtTable(nullptr, name + ".ArtikelSetGruppen");
  consumerSetTable = systemTable ? setArtTable(systemTable, "VerbraucherSets") : nullptr;
  if (!consumerSetTable) {
    // A system without consumer sets offers none, and so no set.
    consumerSets.ResetContent();
    supplyVariants.ResetContent();
    consumerSetKey = 0;
    UpdateCurrentSet();
    return;
  }
  CMatTableBody* texts = setArtTable(nullptr, name + ".Texte");
  std::string preferred, firstListed;
  MATHANDLE defaultItem = 0;
  bool hasDefault = matdb::MatGetDefaultItem(defaultItem, consumerSetTable) == MAT_OK;
  if (hasDefault) preferred = setArtText(defaultItem);
  bool current = false;
  consumerSets.ResetContent();
  for (MATPOS pos = matdb::MatGetFirstKeyPos(consumerSetTable); pos;) {
    MATHANDLE key = matdb::MatGetNextKey(consumerSetTable, pos);
    std::string keyName = setArtText(key);
    if (prefixFilter && !consumerSetName.empty() &&
        consumerSetPrefix(keyName) != consumerSetPrefix(consumerSetName))
      continue;
    std::string display;
    if (!texts || matdb::MatGetString(display, texts, key, 0, 0) != MAT_OK || display.empty())
      display = keyName;
    int index = consumerSets.AddString(display);
    consumerSets.SetItemData(index, key);
    if (consumerSets.GetCount() == 1) firstListed = display;
    if (!current && !consumerSetName.empty() && keyName == consumerSetName) {
      preferred = display;
      current = true;
    }
  }
  if (!current && consumerSetName.empty() && !hasDefault) preferred = firstListed;
  int selection = 0;
  for (int i = 0; i < consumerSets.GetCount(); ++i)
    if (os::EqualNoCase(consumerSets.GetText(i), preferred)) {
      selection = i;
      break;
    }
  consumerSets.SetCurSel(selection);
  OnConsumerSetChosen();
}

void CSetArtDlg::OnConsumerSetChosen() {
  int chosen = consumerSets.GetCurSel();
  if (chosen < 0) return;
  consumerSetKey = static_cast<MATHANDLE>(consumerSets.GetItemData(chosen));
  consumerSetName = setArtText(consumerSetKey);
  FillSupplyVariants();
  FillInstallKinds();
}

void CSetArtDlg::OnInstallKindChosen() {
  int chosen = installKinds.GetCurSel();
  if (chosen < 0) return;
  int kind = static_cast<int>(installKinds.GetItemData(chosen));
  if (kind != currentInstallKind) modified = 1;
  currentInstallKind = std::max(kind, 0);
  FillSupplyVariants();
}

void CSetArtDlg::UpdateSet() {
  CMatTableBody* table = ChosenConsumerSets();
  if (!table) return;
  supplyVariantCount = std::max(matdb::MatGetColumnCount(table, 0), 0);
  emptyCells.assign(static_cast<size_t>(supplyVariantCount), 1);
  for (int variant = 0; variant < supplyVariantCount; ++variant)
    emptyCells[static_cast<size_t>(variant)] = CellEmpty(currentInstallKind, variant) ? 1 : 0;
}

bool CSetArtDlg::SetMarkedEmpty(int index) const {
  return index < 0 || index >= supplyVariantCount || emptyCells[static_cast<size_t>(index)];
}

void CSetArtDlg::FillSetGroups() {
  if (!supplyVariants.m_hWnd) return;
  const int before = supplyVariants.GetCurSel();
  const int previous = before >= 0 ? static_cast<int>(supplyVariants.GetItemData(before)) : -1;
  supplyVariants.ResetContent();
  int initialEntry = -1, previousEntry = -1;
  for (int variant = 0; variant < 8; ++variant) {
    if (SetMarkedEmpty(variant)) continue;
    int index = supplyVariants.AddString(getLangText(kSupplyVariantTexts[variant]));
    supplyVariants.SetItemData(index, static_cast<uintptr_t>(variant));
    if (variant == initialSupplyVariant) initialEntry = index;
    if (variant == previous) previousEntry = index;
  }
  supplyVariants.SetCurSel(initialEntry >= 0 ? initialEntry : previousEntry >= 0 ? previousEntry : 0);
}

void CSetArtDlg::FillSupplyVariants() {
  if (!systemTable || !consumerSetKey || !ChosenConsumerSets()) return;
  UpdateSet();
  FillSetGroups();
  if (SetMarkedEmpty(currentSupplyVariant))
    for (int variant = 0; variant < supplyVariantCount; ++variant)
      if (!SetMarkedEmpty(variant)) {
        currentSupplyVariant = variant;
        break;
      }
  UpdateCurrentSet();
}

void CSetArtDlg::FillInstallKinds() {
  installKinds.ResetContent();
  std::string text;
  for (int kind = 0; kind < kMostInstallKinds && !(text = InstallKindText(kind)).empty(); ++kind) {
    bool offered = false;
    for (int variant = 0; variant < supplyVariantCount && !offered; ++variant)
      offered = !CellEmpty(kind, variant);
    if (!offered) continue;
    int index = installKinds.AddString(text);
    installKinds.SetItemData(index, static_cast<uintptr_t>(kind));
    if (kind == currentInstallKind) installKinds.SetCurSel(index);
  }
  if (installKinds.GetCurSel() >= 0) return;
  currentInstallKind = installKinds.GetCount() > 0 ? static_cast<int>(installKinds.GetItemData(0)) : -1;
  installKinds.SetCurSel(0);
  FillSupplyVariants();
}

void CSetArtDlg::UpdateCurrentSet() {
  if (supplyVariants.m_hWnd) {
    int chosen = supplyVariants.GetCurSel();
    currentSupplyVariant = chosen >= 0 ? static_cast<int>(supplyVariants.GetItemData(chosen)) : -1;
  }
  MATHANDLE key = 0;
  if (installKinds.GetCurSel() >= 0 && currentSupplyVariant >= 0) {
    int systemPosition = systems.GetCurSel(), consumerSetPosition = consumerSets.GetCurSel();
    for (auto made = newSets.rbegin(); made != newSets.rend() && !key; ++made)
      if ((*made)->supplyVariant == currentSupplyVariant && (*made)->installKind == currentInstallKind &&
          (*made)->systemPosition == systemPosition && (*made)->consumerSetPosition == consumerSetPosition)
        key = (*(*made)->set)->setKey;
    uint32_t cell = 0;
    if (!key && consumerSetTable &&
        matdb::MatGetValue(cell, consumerSetTable, consumerSetKey, currentInstallKind,
                           currentSupplyVariant) == MAT_OK)
      key = cell;
  }
  if (key != currentSetKey) {
    if (!DefinitionMode()) {
      ownSet->table = definitionTable;
      if (ownSet->setKey != key) {
        matdb::MatSet_RemoveEmpty(ownSet.get(), 0);
        matdb::MatSet_LoadSet(ownSet.get(), key);
      }
    }
    currentSetKey = key;
    UpdateAnbindeControls();
    grid.RedrawCells(-1, -1);
    ShowPicture(key);
  }
  if (!currentSetKey) ShowPicture(0);
  grid.RedrawCells(-1, -1);
}

CMatArtikelSet* CSetArtDlg::GetCurrentSet() {
  if (!DefinitionMode()) return ownSet.get();
  for (const auto& made : newSets)
    if (made->installKind == currentInstallKind && made->supplyVariant == currentSupplyVariant &&
        made->consumerSets == consumerSetTable && made->consumerSet == consumerSetKey)
      return made->set->get();
  for (const auto& definition : definitions)
    if (currentSetKey && (*definition)->setKey == currentSetKey) return definition->get();
  return nullptr;
}

CArtikelSetItem* CSetArtDlg::RowItem(CMatArtikelSet* set, int row) const {
  if (!set || row < 0) return nullptr;
  for (MATLISTPOS pos = set->GetHeadPosition(); pos;) {
    CArtikelSetItem* item = set->GetNext(pos);
    if (item->flags & kSetItemNotApplicable) continue;
    if (row-- == 0) return item;
  }
  return nullptr;
}

void CSetArtDlg::UpdateAnbindeControls() {
  CMatArtikelSet* set = GetCurrentSet();
  if (!set) return;
  const bool mode0 = !mode1 && !mode2;
  set->amount = mode0 && (modeFlags & 1) ? 3.0f : 1.0f;
  fittingT = fittingB = fittingR = 0;
  MATHANDLE* fittings[3] = {&fittingT, &fittingB, &fittingR};
  MATHANDLE types[3];
  for (int i = 0; i < 3; ++i) types[i] = matdb::MatStringToHandle(kAnbindeTypes[i]);
  CMatTableBody* componentTypes = setArtTable(nullptr, "Bauteiltypen");
  for (MATLISTPOS pos = set->GetHeadPosition(); pos;) {
    CArtikelSetItem& item = *set->GetNext(pos);
    bool hidden = ((item.flags & kSetItemNotAtAmount3) && set->amount == 3.0f) ||
                  ((item.flags & kSetItemOnlyAtAmount3) && set->amount != 3.0f);
    uint32_t type = 0;
    if (componentTypes && matdb::MatGetValue(type, componentTypes, item.article, 0, 0) == MAT_OK && type)
      for (int i = 0; i < 3; ++i)
        if (type == types[i]) *fittings[i] = item.article;
    // The mode bits overrule the amount.
    switch (item.flags & kSetItemModeBits) {
      case kSetItemMode2:
        hidden = !mode2;
        break;
      case kSetItemMode1:
        hidden = !mode1;
        break;
      case kSetItemModeBits:
        hidden = !mode0;
        break;
      default:
        break;
    }
    if (hidden)
      item.flags |= kSetItemNotApplicable;
    else
      item.flags &= ~kSetItemNotApplicable;
  }
  if (!DefinitionMode()) enableDlgItem(this, kAnbindeButton, fittingT || fittingB || fittingR);
}

void CSetArtDlg::MakePrivateSet() {
  if (!DefinitionMode()) return;
  CMatArtikelSet* current = GetCurrentSet();
  if (!current) return;
  std::string keyText = CStringFormat("ARTS%02d%02d%02d%02d", systems.GetCurSel(), consumerSets.GetCurSel(),
                                      currentSupplyVariant, currentInstallKind);
  if (definitionTable) matdb::MatSelectRecordOfTable(definitionTable);
  MATHANDLE key = matdb::MatStringToHandle(keyText.c_str());
  bool known = key != 0;
  if (!known) key = matdb::MatAddString(keyText.c_str());
  if (known && current->setKey == key) return;
  auto made = std::make_unique<_nasitemHelper>();
  made->set = std::make_unique<matdb::ArtikelSet>(*current);
  (*made->set)->setKey = key;
  made->consumerSets = consumerSetTable;
  made->consumerSet = consumerSetKey;
  made->systemPosition = systems.GetCurSel();
  made->consumerSetPosition = consumerSets.GetCurSel();
  made->supplyVariant = currentSupplyVariant;
  made->installKind = currentInstallKind;
  newSets.push_back(std::move(made));
}

void CSetArtDlg::ShowPicture(MATHANDLE article) {
  std::string file;
  matdb::MatGetArticlePicture(file, 0, article);
  if (!file.empty() && picture.m_hWnd) picture.Load(file);
}

void CSetArtDlg::ShowRow(int row) {
  if (DefinitionMode()) return;
  const CArtikelSetItem* item = RowItem(ownSet.get(), row);
  enableDlgItem(this, kRemoveArticleButton, item && (item->flags & kSetItemByHand));
  if (item) ShowPicture(item->article);
}

void CSetArtDlg::AddArticle() {
  MATHANDLE found = currentSetKey;
  if (matdb::MatSearchArticle(found, getLangText("Artikelauswahl"), systemTable) != 1 || !currentSetKey)
    return;
  MakePrivateSet();
  CMatArtikelSet* set = GetCurrentSet();
  if (!set) return;
  CArtikelSetItem* item = matdb::MatSet_AddArticle(set, 1, found, 0);
  if (!DefinitionMode()) item->flags |= kSetItemByHand;
  modified = 1;
  grid.RedrawCells(-1, -1);
}

void CSetArtDlg::RemoveArticle() {
  int row = grid.GetCurRow();
  if (row < 0 || !GetCurrentSet()) return;
  // A definition keeps its items: the change goes into the combination's own set.
  MakePrivateSet();
  CMatArtikelSet* set = GetCurrentSet();
  CArtikelSetItem* item = RowItem(set, row);
  if (!item) return;
  if (item->flags & kSetItemGivesConnections)
    ui::MessageBeep(os::MB_ICONEXCLAMATION);
  else
    set->RemoveAt(set->Find(item));
  modified = 1;
  grid.RedrawCells(-1, -1);
  ShowRow(grid.GetCurRow());
}

void CSetArtDlg::ResetSet() {
  if (DefinitionMode()) return;
  matdb::MatSet_RemoveAll(ownSet.get());
  matdb::MatSet_LoadSet(ownSet.get(), ownSet->setKey);
  ownSet->unchanged = 1;
  modified = 1;
  UpdateAnbindeControls();
  grid.RedrawCells(-1, -1);
}

ui::LRESULT CSetArtDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_NOTIFY && lParam && grid.m_hWnd &&
      reinterpret_cast<const ui::NMHDR*>(lParam)->hwndFrom == grid.m_hWnd) {
    OnGridNotify(*reinterpret_cast<NMGRIDCELL*>(lParam));
    return 0;
  }
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

void CSetArtDlg::OnGridNotify(NMGRIDCELL& cell) {
  switch (static_cast<int>(cell.code)) {
    case GN_GETVALUE:
      SupplyCell(cell);
      return;
    case GN_VALUECHANGING:
      EditCell(cell);
      return;
    case GN_ENTERCELL:
      ShowRow(cell.row);
      cell.answer = 1;
      return;
    case GN_ROWSELECTED: {
      cell.answer = 1;
      CMatArtikelSet* set = GetCurrentSet();
      uint32_t article = 0;
      if (set && cell.row >= 0 && static_cast<size_t>(cell.row) < set->GetCount() && definitionTable &&
          matdb::MatGetValue(article, definitionTable, currentSetKey, cell.row, 1) == MAT_OK)
        ShowPicture(article);
      return;
    }
    case GN_ROWBACKWARD:
    case GN_ROWFORWARD:
    case GN_DBLCLICK:
    case GN_CONTEXTMENU:
      cell.answer = 1;
      return;
    case GN_INSERTROW:
    case GN_DELETEROWS:
      cell.answer = 0;
      return;
    default:
      return;
  }
}

void CSetArtDlg::SupplyCell(NMGRIDCELL& cell) {
  cell.answer = 0;
  CArtikelSetItem* item = currentSetKey ? RowItem(GetCurrentSet(), cell.row) : nullptr;
  if (!item || !cell.data) return;
  cell.answer = 1;
  auto* value = static_cast<CGrCellValue*>(cell.data);
  bool byHand = (item->flags & kSetItemByHand) != 0;
  for (int column = 0; column < 4; ++column)
    if (byHand)
      grid.SetCellFlags(column, cell.row, kBoldCell);
    else
      grid.ClearCellFlags(column, cell.row, kBoldCell);
  switch (cell.column) {
    case 0:
      value->text = gridText(CStringFormat("%.4G", static_cast<double>(item->quantity)));
      if (item->flags & kSetItemChanged) grid.SetCellFlags(0, cell.row, kBoldCell);
      break;
    case 1:
      value->text = gridText(setArtText(item->article));
      break;
    case 2: {
      std::string text;
      matdb::MatSetItem_GetText(item, text);
      value->text = gridText(text);
      grid.SetRowHeight(cell.row, 2);
      break;
    }
    case 3:
      value->i = (item->flags & kSetItemAlternative) ? 1 : 0;
      break;
    default:
      break;
  }
}

void CSetArtDlg::EditCell(NMGRIDCELL& cell) {
  cell.answer = 1;
  CArtikelSetItem* item = currentSetKey ? RowItem(GetCurrentSet(), cell.row) : nullptr;
  if (!item || !cell.data) return;
  auto* value = static_cast<CGrCellValue*>(cell.data);
  if (cell.column == 0) {
    float quantity = typedQuantity(value->text);
    if (quantity == item->quantity) return;
    if (DefinitionMode()) {
      // The definition stays as it was: the change goes into the combination's own set.
      MakePrivateSet();
      item = RowItem(GetCurrentSet(), cell.row);
      if (!item) return;
    }
    item->quantity = quantity;
    modified = 1;
    if (!DefinitionMode()) {
      matdb::MatSet_RemoveEmpty(ownSet.get(), 0);
      if (ownSet->IsEmpty()) ownSet->unchanged = 1;
      matdb::MatSet_LoadSet(ownSet.get(), ownSet->setKey);
      UpdateAnbindeControls();
      grid.RedrawCells(-1, -1);
    }
  } else if (cell.column == 3) {
    if (value->i)
      item->flags |= kSetItemAlternative;
    else
      item->flags &= ~kSetItemAlternative;
    modified = 1;
  }
}

void CSetArtDlg::WriteDefinition(CMatTableBody* table, const CMatArtikelSet& set) const {
  matdb::MatDeleteKey(table, set.setKey);
  int row = 0;
  for (MATLISTPOS pos = set.GetHeadPosition(); pos; ++row) {
    const CArtikelSetItem* item = set.GetNext(pos);
    matdb::MatSetValueFloat(item->quantity, table, set.setKey, row, 0);
    matdb::MatSetValue(item->article, table, set.setKey, row, 1);
    // Whether an item applies is decided anew every time: the dialog's mark is not stored.
    matdb::MatSetValue(item->flags & ~kSetItemNotApplicable, table, set.setKey, row, 2);
  }
}

void CSetArtDlg::OnOK() {
  if (modified) {
    int answer =
        MessageBox(getLangText("Änderungen speichern?"), {}, os::MB_YESNOCANCEL | os::MB_ICONQUESTION);
    if (answer == ui::IDCANCEL) return;
    if (answer == ui::IDNO) modified = 0;
  }
  if (modified) {
    if (!DefinitionMode()) {
      matdb::MatSet_RemoveAll(callerSet);
      for (MATLISTPOS pos = ownSet->GetHeadPosition(); pos;) {
        const CArtikelSetItem* item = ownSet->GetNext(pos);
        matdb::MatSet_AddArticle(callerSet, item->quantity, item->article, item->flags)->flags |= item->flags;
      }
      callerSet->amount = ownSet->amount;
      callerSet->setKey = ownSet->setKey;
      callerSet->table = ownSet->table;
    } else if (CMatTableBody* table = setArtTable(nullptr, name + ".ArtikelSetGruppen")) {
      // Each definition goes back under the key it was loaded from: rewriting a key may move it in the
      // table, so keys and definitions are never paired by position.
      for (const auto& definition : definitions) WriteDefinition(table, **definition);
      for (const auto& made : newSets) {
        matdb::MatSetValue((*made->set)->setKey, made->consumerSets, made->consumerSet, made->installKind,
                           made->supplyVariant);
        WriteDefinition(table, **made->set);
      }
    }
  }
  if (callerSet && callerSet->table) matdb::MatSet_CheckModified(callerSet);
  if (modal_) EndDialog(ui::IDOK);
}

void CSetArtDlg::OnCancel() {
  if (modal_) EndDialog(ui::IDCANCEL);
}

ui::BOOL CSetArtDlg::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  int id = ui::LOWORD(wParam), code = ui::HIWORD(wParam);
  if (id == kSystemCombo && code == ui::CBN_SELCHANGE) {
    FillVerbraucherSets();
    return ui::TRUE;
  }
  if (id == kConsumerSetList && code == ui::LBN_SELCHANGE) {
    OnConsumerSetChosen();
    return ui::TRUE;
  }
  if (id == kInstallKindCombo && code == ui::CBN_SELENDOK) {
    OnInstallKindChosen();
    return ui::TRUE;
  }
  if (id == kSupplyVariantCombo && code == ui::CBN_SELENDOK) {
    UpdateCurrentSet();
    return ui::TRUE;
  }
  if (code == ui::BN_CLICKED) {
    if (id == kAddArticleButton) {
      AddArticle();
      return ui::TRUE;
    }
    if (id == kRemoveArticleButton) {
      RemoveArticle();
      return ui::TRUE;
    }
    if (id == kResetSetButton) {
      ResetSet();
      return ui::TRUE;
    }
  }
  return ui::CDialog::OnCommand(wParam, lParam);
}

intptr_t CRohrNetzSystem::editComponentMaterials(CMatArtikelSet* set, void*, std::string& consumerSet,
                                                 int& installKind, int supplyVariant, int mode, bool lock,
                                                 bool prefixFilter) {
  const matdb::Scope scope;
  CSetArtDlg dialog(nullptr);
  dialog.name = name_;
  dialog.systemTable = systemTable_;
  dialog.title = getLangText("Materialien am Bauteil editieren");
  dialog.callerSet = set;
  dialog.consumerSetName = consumerSet;
  dialog.initialInstallKind = dialog.currentInstallKind = installKind;
  dialog.initialSupplyVariant = dialog.currentSupplyVariant = supplyVariant;
  dialog.mode1 = mode == 1 ? 1 : 0;
  dialog.mode2 = mode == 2 ? 1 : 0;
  dialog.lock = lock;
  dialog.prefixFilter = prefixFilter;
  intptr_t result = dialog.DoModal();
  if (result == ui::IDOK) {
    consumerSet = dialog.consumerSetName;
    installKind = dialog.currentInstallKind;
  }
  return result;
}
