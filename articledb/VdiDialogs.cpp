#include "MarvekLib.h"
#include "MatVdiDialogs.h"

#include "ui/ResourcePictures.h"

#include <algorithm>

namespace {

// Field n (from 1) of the ";"-separated text the table holds under its own handle.
std::string OwnField(CMatTableBody* table, int field) {
  std::string text;
  MatGetTextField(text, table, MatGetTableHandle(table), 0, field, ';');
  return text;
}

std::string DialogTableName(CMatTableBody* table) {
  const char* name = MatHandleToString(MatGetTableHandle(table));
  return name ? name : "";
}

std::string ManufacturerName() {
  CMatTableBody* strings = nullptr;
  std::string name;
  if (MatGetTable(strings, nullptr, "StringTable") != MAT_OK || !strings) return name;
  MATHANDLE key = MatStringToHandle("HERSTELLERNAME");
  if (!key || MatGetString(name, strings, key, 0, 0) != MAT_OK) name.clear();
  return name;
}

void SetHelpIds(ui::CDialog& dialog, ui::DWORD base) {
  dialog.SetWindowContextHelpId(base);
  for (ui::HWND child = ui::GetWindow(dialog.m_hWnd, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT))
    ui::SetWindowContextHelpId(child, base + static_cast<ui::DWORD>(ui::GetDlgCtrlID(child)));
}

void AddBitmap(ui::CImageList& images, ui::UINT id) {
  gfx::Bitmap bitmap;
  if (ui::LoadBitmap(id, bitmap)) images.Add(std::move(bitmap), gfx::RGB(192, 192, 192));
}

bool IsTreeSelChange(ui::UINT message, ui::LPARAM lParam, const ui::CTreeCtrl& tree, ui::HTREEITEM& item) {
  if (message != ui::WM_NOTIFY || !lParam) return false;
  const auto* nm = reinterpret_cast<const ui::NMTREEVIEW*>(lParam);
  if (nm->hdr.code != ui::TVN_SELCHANGED || nm->hdr.hwndFrom != tree.m_hWnd) return false;
  item = nm->itemNew;
  return true;
}

}  // namespace

CGetVdiHauptgruppe::CGetVdiHauptgruppe(ui::CWnd* parent) : ui::CDialog(IDD, parent) {}
CGetVdiHauptgruppe::~CGetVdiHauptgruppe() = default;

ui::BOOL CGetVdiHauptgruppe::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  manufacturers.SubclassDlgItem(kManufacturerId, this);
  tree.SubclassDlgItem(kTreeId, this);
  tree.EnableWindow(ui::FALSE);
  images.Create(16, 16, ui::ILC_COLOR24, 10, 5);
  AddBitmap(images, 2111);
  tree.SetImageList(&images, ui::TVSIL_NORMAL);

  std::string preset;
  if (chosen) {
    MatSelectRecordOfTable(chosen);
    preset = ManufacturerName();
  }
  for (int n = 0;; ++n) {
    MATHANDLE record = MatGetRecordHandle(n);
    if (!record) break;
    MATHANDLE same = 0;
    MatGetRecordOfHandle(same, record);
    CMatTableBody* sheet = nullptr;
    if (sheetName.empty() || MatGetTable(sheet, nullptr, sheetName.c_str()) != MAT_OK || !sheet) continue;
    std::string name = ManufacturerName();
    if (name.empty()) name = getLangText("Unbenannt");
    int at = manufacturers.AddString(name);
    manufacturers.SetItemDataPtr(at, sheet);
    if (!chosen && manufacturers.GetCount() == 1) preset = name;
  }
  if (!preset.empty() && manufacturers.SelectString(-1, preset) >= 0) FillTree();
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, ui::IDOK), chosen != nullptr && tree.GetSelectedItem() != nullptr);
  SetHelpIds(*this, kHelpBase);
  return ui::TRUE;
}

void CGetVdiHauptgruppe::FillTree() {
  int selected = manufacturers.GetCurSel();
  if (selected < 0) return;
  auto* sheet = static_cast<CMatTableBody*>(manufacturers.GetItemDataPtr(selected));
  std::string chosenText = chosen ? OwnField(chosen, 2) : std::string();
  tree.DeleteAllItems();
  MATPOS pos = MatGetSubTablePos(sheet);
  while (pos) {
    CMatTableBody* group = MatGetNextSubTable(pos, sheet);
    if (!group || DialogTableName(group).rfind("100", 0) != 0) continue;
    ui::HTREEITEM groupItem = tree.InsertItem(OwnField(group, 2), 0, 0);
    tree.SetItemData(groupItem, reinterpret_cast<uintptr_t>(group));
    MATPOS inner = MatGetSubTablePos(group);
    while (inner) {
      CMatTableBody* product = MatGetNextSubTable(inner, group);
      if (!product) continue;
      std::string text = OwnField(product, 2);
      ui::HTREEITEM item = tree.InsertItem(text, 1, 1, groupItem);
      tree.SetItemData(item, reinterpret_cast<uintptr_t>(product));
      if (chosen && text == chosenText) tree.SelectItem(item);
    }
    tree.Expand(groupItem, ui::TVE_EXPAND);
  }
  tree.EnableWindow(ui::TRUE);
}

void CGetVdiHauptgruppe::OnSelChanged(ui::HTREEITEM item) {
  auto* table = reinterpret_cast<CMatTableBody*>(tree.GetItemData(item));
  bool product = table && DialogTableName(table).find("110") != std::string::npos;
  if (product) chosen = table;
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, ui::IDOK), product);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kVariantsId), product);
}

ui::BOOL CGetVdiHauptgruppe::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  int id = ui::LOWORD(wParam);
  if (id == kManufacturerId && ui::HIWORD(wParam) == ui::CBN_SELCHANGE) {
    FillTree();
    return ui::TRUE;
  }
  if (id == kVariantsId && ui::HIWORD(wParam) == ui::BN_CLICKED) {
    // The codes are not kept; the default records chosen stay in the tag tree.
    CVdiProdVarianten variants(MatVdiGetTagTree(nullptr, chosen), this);
    variants.DoModal();
    return ui::TRUE;
  }
  return ui::CDialog::OnCommand(wParam, lParam);
}

ui::LRESULT CGetVdiHauptgruppe::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  ui::HTREEITEM item = nullptr;
  if (IsTreeSelChange(message, lParam, tree, item)) {
    OnSelChanged(item);
    return 0;
  }
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

CVdiProdVarianten::CVdiProdVarianten(Cvdi3805Tag* root, ui::CWnd* parent)
    : ui::CDialog(IDD, parent), root(root) {}
CVdiProdVarianten::~CVdiProdVarianten() = default;

ui::BOOL CVdiProdVarianten::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  tree.SubclassDlgItem(kTreeId, this);
  BuildTree();
  checks.SubclassDlgItem(kCodesId, this);
  checks.SetCheckStyle(ui::BS_AUTOCHECKBOX);
  checks.ResetContent();
  entryCodes_.clear();
  CMatTableBody* product = root ? root->table : nullptr;
  MATPOS pos = product ? MatGetSubTablePos(product) : nullptr;
  while (pos) {
    CMatTableBody* sub = MatGetNextSubTable(pos, product);
    if (!sub) continue;
    std::string name = DialogTableName(sub);
    // A path-like prefix does not count: only the part after the first backslash.
    size_t slash = name.find('\\', 1);
    if (slash != std::string::npos) name = name.substr(slash + 1);
    if (name.rfind("160", 0) != 0) continue;
    int at = checks.AddString(OwnField(sub, 1));
    checks.SetItemDataPtr(at, sub);
    std::string code = name.size() > 4 ? name.substr(4) : std::string();
    entryCodes_.insert(entryCodes_.begin() + at, code);
    if (std::find(codes.begin(), codes.end(), code) != codes.end()) checks.SetCheck(at, 1);
  }
  SetHelpIds(*this, kHelpBase);
  return ui::TRUE;
}

void CVdiProdVarianten::BuildTree() {
  CLangResourceScope scope;
  tree.DeleteAllItems();
  if (!imagesMade_) {
    images.Create(16, 16, ui::ILC_COLOR24, 0, 8);
    AddBitmap(images, 372);
    imagesMade_ = true;
  }
  tree.SetImageList(&images, ui::TVSIL_NORMAL);
  const char* kGroups[] = {"Druckstufen", "Oberflächen", "Anschlussarten", "Verfügbarkeiten"};
  const char* kTypes[] = {"200", "300", "400", "500"};
  ui::HTREEITEM groups[4];
  for (int g = 0; g < 4; ++g) groups[g] = tree.InsertItem(getLangText(kGroups[g]), 0, 0);
  if (!root) return;
  // Items of an earlier run are gone.
  auto forget = [](auto& self, Cvdi3805Tag& tag) -> void {
    tag.treeItem = 0;
    for (auto& child : tag.children) self(self, *child);
  };
  forget(forget, *root);
  for (auto& child : root->children) {
    Cvdi3805Tag* tag = child.get();
    int g = 0;
    while (g < 4 && tag->type != MatVdiRecordType(kTypes[g])) ++g;
    if (g == 4) continue;
    std::string text;
    int image = tag->isDefault ? 3 : 2;
    ui::HTREEITEM item = tree.InsertItem(tag->GetFieldText(text, 0, 1), image, image, groups[g]);
    tree.SetItemData(item, reinterpret_cast<uintptr_t>(tag));
    tag->treeItem = reinterpret_cast<uintptr_t>(item);
    if (tag->isDefault) AddChildren(tag);
  }
  for (ui::HTREEITEM group : groups)
    if (tree.ItemHasChildren(group)) tree.Expand(group, ui::TVE_EXPAND);
}

void CVdiProdVarianten::AddChildren(Cvdi3805Tag* tag) {
  auto* parent = reinterpret_cast<ui::HTREEITEM>(tag->treeItem);
  if (!parent || tree.ItemHasChildren(parent)) return;  // shown already
  static const char* kKinds[] = {"250", "350", "450", "550", "260", "360", "460", "560"};
  for (auto& child : tag->children) {
    bool shown = std::any_of(std::begin(kKinds), std::end(kKinds),
                             [&](const char* kind) { return child->type == MatVdiRecordType(kind); });
    if (!shown) continue;
    std::string text;
    int image = child->isDefault ? 3 : 2;
    ui::HTREEITEM item = tree.InsertItem(child->GetFieldText(text, 0, 1), image, image, parent);
    tree.SetItemData(item, reinterpret_cast<uintptr_t>(child.get()));
    child->treeItem = reinterpret_cast<uintptr_t>(item);
    tree.Expand(item, ui::TVE_EXPAND);
  }
  tree.Expand(parent, ui::TVE_EXPAND);
}

void CVdiProdVarianten::OnSelChanged(ui::HTREEITEM item) {
  auto* tag = reinterpret_cast<Cvdi3805Tag*>(tree.GetItemData(item));
  if (!tag || tag->isDefault) return;
  if (Cvdi3805Tag* parent = tag->parent) {
    for (auto& sibling : parent->children) {
      if (sibling.get() == tag || sibling->type != tag->type || !sibling->isDefault) continue;
      sibling->isDefault = false;
      if (sibling->treeItem) tree.SetItemImage(reinterpret_cast<ui::HTREEITEM>(sibling->treeItem), 2, 2);
    }
  }
  tag->isDefault = true;
  if (tag->children.empty())
    tree.SetItemImage(item, 3, 3);
  else
    AddChildren(tag);
}

ui::LRESULT CVdiProdVarianten::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  ui::HTREEITEM item = nullptr;
  if (IsTreeSelChange(message, lParam, tree, item)) {
    OnSelChanged(item);
    return 0;
  }
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

void CVdiProdVarianten::OnOK() {
  for (int i = 0; i < checks.GetCount() && static_cast<size_t>(i) < entryCodes_.size(); ++i) {
    const std::string& code = entryCodes_[static_cast<size_t>(i)];
    auto at = std::find(codes.begin(), codes.end(), code);
    if (checks.GetCheck(i) && at == codes.end())
      codes.push_back(code);
    else if (!checks.GetCheck(i) && at != codes.end())
      codes.erase(at);
  }
  ui::CDialog::OnOK();
}

CMatTableBody* MatVdiChooseMainGroup(int sheet) {
  static const char* kSheets[] = {"VDI-Waermeerzeuger-2", "VDI-Pumpen", "VDI-Luftdurchlaesse",
                                  "VDI-Heizkoerper-2"};
  CLangResourceScope scope;
  CGetVdiHauptgruppe dialog;
  if (sheet >= 3 && sheet <= 6) dialog.sheetName = kSheets[sheet - 3];
  return dialog.DoModal() == 1 ? dialog.chosen : nullptr;
}

CMatTableBody* MatVdiChooseMainGroupOf(CMatTableBody* table) {
  CLangResourceScope scope;
  CGetVdiHauptgruppe dialog;
  dialog.chosen = table;
  CMatTableBody* sheet = MatGetParentTable(MatGetParentTable(table));
  if (sheet) dialog.sheetName = DialogTableName(sheet);
  return dialog.DoModal() == 1 ? dialog.chosen : nullptr;
}

void MatVdiChooseVariants(Cvdi3805Tag* root, std::vector<std::string>* codes) {
  CLangResourceScope scope;
  CVdiProdVarianten dialog(root);
  if (codes) dialog.codes = *codes;
  if (dialog.DoModal() == 1 && codes) *codes = dialog.codes;
}
