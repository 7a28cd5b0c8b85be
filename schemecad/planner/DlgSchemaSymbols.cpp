/*
 * Fills a tool bar with the symbols of a group and lets the user remove symbols from their own
 * page. Reload collects the group's files and lists their pages up to the user's file, which is
 * remembered by index in userFile_. RebuildButtons then lays out the selected page followed by the
 * user's first page, reusing a growing pool of buttons. The vectors buttons_ and symbols_ run in
 * parallel, so a control id less kFirstButtonId leads to the symbol node. Those nodes belong to
 * the symbol files, so a removal must clear its pointer before the buttons are rebuilt.
 */
#include "DlgSchemaSymbols.h"

#include "CmdLineInput.h"
#include "CtrString.h"
#include "DataTree.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "Path.h"
#include "RadiatorRecord.h"
#include "SchemeNodes.h"
#include "SymbolFiles.h"
#include "WndUtil.h"
#include "ui/WindowQuery.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr int kSchemeSymbolButtonSize = 36;
constexpr ui::UINT kSchemeSymbolBitmapFlags = 3840;

// The first ':'-separated value of a leaf, empty without the leaf.
std::string SchemeSymbolFirstValue(const CNode& node, const char* name) {
  const CLeaf* leaf = node.FindLeaf(name);
  std::string value;
  if (leaf) leaf->GetValue(1, value, ':');
  return value;
}

bool SchemeSymbolContainsNoCase(const std::string& text, const std::string& part) {
  // An empty search text is found in every string, so without this test an unset user folder would
  // make the first file count as the user's page.
  if (part.empty()) return false;
  auto lower = [](std::string s) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which
    // umlauts have where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lower(text).find(lower(part)) != std::string::npos;
}

// The "Page" nodes of a tool-bar file, in order.
std::vector<CNode*> SchemeSymbolPages(const CSymbolFile& file) {
  std::vector<CNode*> pages;
  const CNode* list = file.GetPages();
  for (CNode* page = list ? list->FindChild("Page") : nullptr; page; page = list->FindChild("Page", page))
    pages.push_back(page);
  return pages;
}

std::vector<CNode*> SchemeSymbolNodes(const CNode& page) {
  std::vector<CNode*> symbols;
  // Passing the previous node makes FindChild continue after it, which keeps the file's order.
  for (CNode* s = page.FindChild("Symbol"); s; s = page.FindChild("Symbol", s)) symbols.push_back(s);
  return symbols;
}

// The two lines a radiator of the user's page shows: its make and its size.
bool SchemeSymbolRadiatorText(const CNode& node, std::string& out) {
  SchemaData::tSymbol symbol;
  SchemeNodes::ReadSymbol(node, symbol);
  RadiatorRecord radiator;
  if (symbol.Type != Symbol::kRadiator || !radiator.FromBytes(symbol.Extra)) return false;
  using schemerecord::text;
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%s %s %s\n%d/%d/%d", text(radiator.manufacturer).c_str(),
                text(radiator.model).c_str(), text(radiator.type).c_str(), radiator.height, radiator.length,
                radiator.depth);
  out = buffer;
  return true;
}

}  // namespace

CDlgSchemaSymbols::CDlgSchemaSymbols(ui::CWnd* parent) : CDlgSymbolToolbarBase(kTemplateId, parent) {}

CDlgSchemaSymbols::~CDlgSchemaSymbols() = default;

ui::BOOL CDlgSchemaSymbols::Create(ui::CWnd* parent) {
  CLangResourceScope resources;
  return CDlgSymbolToolbarBase::Create(kTemplateId, parent);
}

ui::BOOL CDlgSchemaSymbols::OnInitDialog() {
  CDlgSymbolToolbarBase::OnInitDialog();
  // Used by RebuildButtons for the radiator texts; buttons keep only a pointer to it, so font_
  // must live as long as they do.
  CreateFontIndirectW(font_, "MS Shell Dlg", 12, 400);
  return ui::TRUE;
}

void CDlgSchemaSymbols::SetGroup(const std::string& group, const std::string& subfolder,
                                 int noRadiatorTexts) {
  const bool changed = group != group_;
  // All three values are stored before Reload, which reads the group and subfolder and whose
  // rebuild reads the text switch. A call with the same group stores them without reloading.
  group_ = group;
  subfolder_ = subfolder;
  noRadiatorTexts_ = noRadiatorTexts;
  if (changed) Reload();
}

CSymbolFile* CDlgSchemaSymbols::GetUserPageFile() const {
  return userFile_ >= 0 && userFile_ < static_cast<int>(files_.size())
             ? files_[static_cast<size_t>(userFile_)]
             : nullptr;
}

CNode* CDlgSchemaSymbols::GetButtonSymbol(int controlId) const {
  // With three added to kFirstButtonId, the index is 3. The result can also be null for a valid
  // button, since its symbol is cleared during a removal.
  const int index = controlId - kFirstButtonId;
  if (!m_hWnd || !ui::GetDlgItem(m_hWnd, controlId) || index < 0 ||
      index >= static_cast<int>(symbols_.size()))
    return nullptr;
  return symbols_[static_cast<size_t>(index)];
}

void CDlgSchemaSymbols::Reload() {
  // The page entries carry node pointers, so the list is emptied before the registry scans again,
  // and both file indices are reset because files_ is collected anew.
  currentFile_ = -1;
  pages_.ResetContent();
  userFile_ = -1;
  CSymbolFiles& registry = GetSymbolFiles();
  registry.Scan();
  registry.CollectFiles(group_, files_, subfolder_);
  registry.SetChanged(0);
  const std::string& userFolder = getModulePaths().userStandardsFolder;
  for (size_t k = 0; k < files_.size(); ++k) {
    // The user's own page ends the list: neither its pages nor those after it are offered.
    if (SchemeSymbolContainsNoCase(files_[k]->GetPath(), userFolder)) {
      userFile_ = static_cast<int>(k);
      break;
    }
    for (CNode* page : SchemeSymbolPages(*files_[k])) {
      // The pointer is attached to the position AddString returns, which holds even if the list
      // sorts its entries.
      const int entry =
          pages_.AddString(CtrString::translate(SchemeSymbolFirstValue(*page, "DisplayName").c_str()));
      pages_.SetItemDataPtr(entry, page);
    }
  }
  // Without pages there is nothing to select, so the buttons left from the previous group are
  // hidden here instead of by a rebuild.
  if (pages_.GetCount() == 0) {
    for (auto& button : buttons_) button->ShowWindow(ui::SW_HIDE);
    return;
  }
  pages_.SetCurSel(0);
  OnPageChange();
}

void CDlgSchemaSymbols::RebuildButtons() {
  if (currentFile_ < 0 || currentFile_ >= static_cast<int>(files_.size())) return;
  const int selected = pages_.GetCurSel();
  std::string slideFolder;
  CNode* page = nullptr;
  if (selected >= 0) {
    slideFolder =
        std::string(CPath(files_[static_cast<size_t>(currentFile_)]->GetPath()).GetFilePath()) + "Slides/";
    UpdateItemToolTip(kPageListId, pages_.GetLBText(selected));
    BeginLayout(kSchemeSymbolButtonSize, kSchemeSymbolButtonSize);
    page = static_cast<CNode*>(pages_.GetItemDataPtr(selected));
  }
  // The pass records the origin, 1 for the selected page and 2 for the user's page; radiator texts
  // depend on it.
  std::vector<std::pair<CNode*, int>> symbols;  // with their pass
  if (page)
    for (CNode* s : SchemeSymbolNodes(*page)) symbols.emplace_back(s, 1);
  if (const CSymbolFile* user = GetUserPageFile()) {
    const CNode* list = user->GetPages();
    if (const CNode* first = list ? list->FindChild("Page") : nullptr)
      for (CNode* s : SchemeSymbolNodes(*first)) symbols.emplace_back(s, 2);
  }
  size_t used = 0;
  for (const auto& [symbol, pass] : symbols) {
    // Skipped before a slot is counted, so it leaves no gap: of three symbols with the second
    // marked, the others take slots 0 and 1.
    if (symbol->FindLeaf("Debug")) continue;
    const size_t index = used++;
    // Both vectors grow by one together, which keeps an index valid for either. Buttons are not
    // destroyed on a page change, just reused or hidden.
    if (index >= buttons_.size()) {
      auto button = std::make_unique<CStrangSymbolButton>();
      button->Create("", ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_MULTILINE, ui::RECT{}, this,
                     static_cast<ui::UINT>(kFirstButtonId + static_cast<int>(index)));
      button->SetNoDefaultButton(1);
      button->SetNoDrop(1);
      button->SetAlwaysCopy(1);
      AddToolTip(button.get(), "");
      buttons_.push_back(std::move(button));
      symbols_.push_back(nullptr);
    }
    CStrangSymbolButton& button = *buttons_[index];
    // Unlike a "Debug" symbol, a hidden one still uses a slot and is passed to PlaceButton below.
    if (symbol->FindLeaf("HideButton")) {
      button.ShowWindow(ui::SW_HIDE);
    } else {
      std::string picture = SchemeSymbolFirstValue(*symbol, "SlideName");
      if (picture.empty()) picture = SchemeSymbolFirstValue(*symbol, "BlockName");
      if (!picture.empty()) {
        CPath file(picture);
        CompleteFileName(file, slideFolder.c_str(), "sld");
        std::string ext = file.GetFileExt();
        // Lower case makes the test below accept BMP as well as bmp.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == "bmp") {
          button.SetBitmapFile(file, kSchemeSymbolBitmapFlags);
          // A reused button may still hold the other kind of picture from its previous symbol, so
          // each branch clears the one it does not set.
          button.SetSlide("");
        } else {
          button.SetSlide(file);
          button.SetBitmapFile("", kSchemeSymbolBitmapFlags);
        }
      }
      const std::string tip = SchemeSymbolFirstValue(*symbol, "DisplayName");
      UpdateToolTip(&button, tip.empty() ? std::string() : std::string(CtrString::translate(tip.c_str())));
      // Only a radiator of the user's page shows text: its make and size in place of the slide.
      std::string text;
      if (pass == 2 && !noRadiatorTexts_ && SchemeSymbolRadiatorText(*symbol, text)) {
        button.SetSlide("");
        button.SetFont(&font_);
      }
      // Set even when empty, because a reused button could otherwise keep the text of an earlier
      // radiator.
      button.SetWindowText(text);
      symbols_[index] = symbol;
      if (!button.IsWindowVisible()) button.ShowWindow(ui::SW_SHOW);
    }
    const ui::RECT at = PlaceButton(*symbol);
    button.MoveWindow(at.left, at.top, at.Width(), at.Height());
    button.Invalidate();
  }
  // With 12 buttons in the pool and 9 used, slots 9 to 11 are hidden.
  for (size_t k = used; k < buttons_.size(); ++k) buttons_[k]->ShowWindow(ui::SW_HIDE);
}

bool CDlgSchemaSymbols::OnUserPage(const CNode* symbol) const {
  const CSymbolFile* user = GetUserPageFile();
  const CNode* list = user ? user->GetPages() : nullptr;
  const CNode* first = list ? list->FindChild("Page") : nullptr;
  if (!first || !symbol) return false;
  // Nodes are compared by address, so an identical symbol on another page does not count as the
  // user's. This guards ShowButtonMenu, which removes only from this page.
  const std::vector<CNode*> symbols = SchemeSymbolNodes(*first);
  return std::find(symbols.begin(), symbols.end(), symbol) != symbols.end();
}

void CDlgSchemaSymbols::ShowButtonMenu(int controlId) {
  CNode* symbol = GetButtonSymbol(controlId);
  if (!OnUserPage(symbol)) return;
  CCmdLineInput menu;
  menu.SetKeywords(std::string("|CMD|<RemoveSymbol||") + getLangText("Entfernen") + ">", false);
  if (menu.ShowMenuAtPointer() != "RemoveSymbol") return;
  // Neither pointer needs a test: OnUserPage has just found the symbol on the first page of this
  // file.
  CSymbolFile* user = GetUserPageFile();
  CNode* first = user->GetPages()->FindChild("Page");
  // Cleared before the node is removed, so that no lookup by control id can reach it. The rebuild
  // after saving assigns the remaining symbols to the slots afresh.
  symbols_[static_cast<size_t>(controlId - kFirstButtonId)] = nullptr;
  // The registry forgets the definition with it.
  GetSymbolFiles().RemoveSymbol(*first, symbol);
  user->Save();
  RebuildButtons();
}

ui::BOOL CDlgSchemaSymbols::OnCmdMsg(ui::UINT id, int code) {
  // Code 0 is BN_CLICKED. A click on a button with a symbol gets the default handling first and
  // then the menu, which appears only for symbols of the user's page.
  if (static_cast<int>(id) >= kFirstButtonId && code == 0 && GetButtonSymbol(static_cast<int>(id))) {
    CModelessDialog::OnCmdMsg(id, code);
    ShowButtonMenu(static_cast<int>(id));
    return ui::TRUE;
  }
  return CDlgSymbolToolbarBase::OnCmdMsg(id, code);
}

ui::LRESULT CDlgSchemaSymbols::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_CONTEXTMENU) {
    // For this message wParam holds the window that was right-clicked, from which the control id
    // is taken. Other windows fall through to the base.
    const int id = ui::GetDlgCtrlID(reinterpret_cast<ui::HWND>(wParam));
    if (id >= kFirstButtonId && GetButtonSymbol(id)) {
      ShowButtonMenu(id);
      return 0;
    }
  }
  const ui::LRESULT result = CDlgSymbolToolbarBase::WindowProc(message, wParam, lParam);
  // The base runs first, and the handle test covers sizes that arrive before the list is attached.
  // With the list at 5, a gap of 5 and a client width of 200, it becomes 190 wide.
  if (message == ui::WM_SIZE && pages_.m_hWnd) {
    // The page list reaches to the right edge less the gap; the buttons stay where they are.
    ui::RECT client;
    GetClientRect(&client);
    const ui::RECT list = GetItemRect(kPageListId);
    pages_.MoveWindow(list.left, list.top, client.right - gap_ - list.left, list.Height());
  }
  return result;
}
