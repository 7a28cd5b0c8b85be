// The scheme assistant's context menus and their commands, and its modal options.
#include "AssistentGrid.h"
#include "BlockOps.h"
#include "BqRnModuleExports.h"
#include "CmdLineInput.h"
#include "DataTree.h"
#include "DlgSchemaAssistent.h"
#include "DlgSchemaOptions.h"
#include "DlgStoreyOptions.h"
#include "DlgStrangOptions.h"
#include "DlgSymbolData.h"
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "FHManifoldRecord.h"
#include "Format.h"
#include "HeatingProjectData.h"
#include "MarvekLib.h"
#include "PlannerDialogs.h"
#include "StrangSchema.h"
#include "StrangSymbolButton.h"
#include "SymbolGroups.h"
#include "VxHeatingDesk.h"
#include "VxRnModuleExports.h"
#include "VxUiInterface.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace SchemaData;

namespace {
constexpr const char* kMenuSource = "DlgSchemaAssistent";
constexpr ui::UINT kMenuChecked = ui::MF_CHECKED;
// Show compares marks with the two constants as whole values, so a disabled mark has to be exactly
// this combination.
constexpr ui::UINT kMenuDisabled = ui::MF_GRAYED | ui::MF_DISABLED;

// A keyword as the menu answers it: characters other than letters, digits, '-', ',' and '%' become '-'.
std::string MenuWord(const std::string& keyword) {
  // "ConnType_Ring" becomes "ConnType-Ring". Bytes from 0x80 up stay as they are, and the cast to
  // unsigned char is needed because isalnum is undefined for negative values.
  std::string word = keyword;
  for (char& c : word)
    if (static_cast<unsigned char>(c) < 0x80 && !std::isalnum(static_cast<unsigned char>(c)) && c != '-' &&
        c != ',' && c != '%')
      c = '-';
  return word;
}

// Block names that also serve as menu keywords. ShowSymbolMenu offers them and RunSymbolCommand
// goes through the same list to get from the menu's answer back to the block name.
constexpr const char* kMenuConnTypes[] = {"ConnType_Einzel", "ConnType_Ring", "ConnType_Reihe",
                                          "ConnType_TStueck"};

// A keyword menu as one text: "<keyword||display>" items (with "|bitmap" when given) and separators,
// never two separators in a row and never one first.
class AssistentMenuText {
 public:
  // Translates the display text, unlike ItemText, which takes text that is already in the user's
  // language. "RemoveStorey" with bitmap 2014 gives "<RemoveStorey||Geschoss entfernen|2014>"
  // before translation; bitmap 0 leaves the last part out.
  void Item(const std::string& keyword, const char* display, int bitmap = 0) {
    text_ += "<" + keyword + "||" + getLangText(display) + (bitmap ? "|" + std::to_string(bitmap) : "") + ">";
    separated_ = false;
  }
  void ItemText(const std::string& keyword, const std::string& display) {
    text_ += "<" + keyword + "||" + display + ">";
    separated_ = false;
  }
  void Separator() {
    if (text_.empty() || separated_) return;
    text_ += " SEPARATOR ";
    separated_ = true;
  }
  // Shows the menu at the pointer, its top left corner there, with the marks; the chosen keyword,
  // empty when dismissed. A separator that nothing follows is left off.
  std::string Show(const std::vector<std::pair<std::string, ui::UINT>>& marks) const {
    // Works on a copy, so the trailing separator is cut from what is shown and not from the menu
    // text itself.
    std::string text = text_;
    if (separated_) text.erase(text.size() - std::string(" SEPARATOR ").size());
    CCmdLineInput input;
    input.SetKeywords("|CMD|" + text, false);
    // Each mark sets one of the two states and passes -1 for the other. The keyword goes through
    // MenuWord first, because the menu knows it only in that form.
    for (const auto& [keyword, flag] : marks)
      input.AddMenuKeyword(MenuWord(keyword), flag == kMenuChecked ? static_cast<int>(flag) : -1,
                           flag == kMenuDisabled ? static_cast<int>(flag) : -1);
    return input.ShowMenuAtPointer();
  }

 private:
  std::string text_;
  // True only while text_ ends in a separator, which is what lets Show cut off exactly that many
  // characters.
  bool separated_ = false;
};

// The first entry is both the menu keyword and the riser's medium key. It consists of letters
// only, so MenuWord leaves it alone and the answer can go straight to ToggleMedium.
const char* const kMenuMedia[][2] = {
    {"TWK", "@Strang@Kaltwasser"}, {"TWW", "@Strang@Warmwasser"}, {"TWZ", "@Strang@Zirkulation"}};

bool HasMediumKey(const tStrangData& riser, const std::string& key) {
  for (const std::string& k : riser.MediumKeys)
    if (k == key) return true;
  return false;
}

// Adding circulation brings hot water, hot water brings cold; removing cold takes the others, hot
// water takes circulation. The keys end sorted.
void ToggleMedium(tStrangData& riser, const std::string& key) {
  // Works on a copy of the keys and writes the riser's list back in one go at the end.
  std::vector<std::string> keys(riser.MediumKeys.begin(), riser.MediumKeys.end());
  auto has = [&keys](const char* k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
  auto drop = [&keys](const char* k) { std::erase(keys, std::string(k)); };
  if (!has(key.c_str())) {
    keys.push_back(key);
    if (key == "TWZ" && !has("TWW")) keys.push_back("TWW");
    // Runs after the line above because that one may just have added TWW. Adding TWZ to an empty
    // riser thus brings TWW and then TWK, and the sort leaves TWK, TWW, TWZ.
    if (has("TWW") && !has("TWK")) keys.push_back("TWK");
  } else {
    drop(key.c_str());
    if (key == "TWK") {
      drop("TWW");
      drop("TWZ");
    } else if (key == "TWW") {
      drop("TWZ");
    }
  }
  // "SW" ranks behind the other three, so it comes first in the list only when the riser has none
  // of them; Fill picks the riser's colour by that first key.
  static const char* const order[] = {"TWK", "TWW", "TWZ", "SW"};
  auto rank = [](const std::string& k) {
    for (int i = 0; i < 4; ++i)
      if (k == order[i]) return i;
    return 4;
  };
  // Unknown keys all get rank 4, and the stable sort keeps them at the end in the order they had.
  std::stable_sort(keys.begin(), keys.end(),
                   [&rank](const auto& a, const auto& b) { return rank(a) < rank(b); });
  riser.MediumKeys.RemoveAll();
  for (const std::string& k : keys) riser.MediumKeys.Add(k);
}

// The clipboard of the symbol menu: the last copied or cut symbol.
tSymbol& MenuClipboard() {
  // One static symbol shared by all assistant windows for as long as the module is loaded. It
  // starts out as a default symbol, which is why pasting first asks whether it is valid.
  static tSymbol clipboard;
  return clipboard;
}

// Null when the net's module is not a heating desk, so callers have to test it.
CBqHeatingDesk* MenuHeatingDesk(int netType) {
  return dynamic_cast<CBqHeatingDesk*>(CVxUiInterface::GetImplPtr()->GetModule(netType));
}

}  // namespace

void CDlgSchemaAssistent::RunOptions() {
  // Declared before the dialog so that it is destroyed after it; the language resources stay in
  // force for the dialog's whole life.
  CLangResourceScope resources;
  std::unique_ptr<CDlgSchemaOptionsBase> dialog(MakeSchemeOptionsDialog(*scheme_, false, this));
  if (dialog && dialog->DoModal() == ui::IDOK) Fill();
}

void CDlgSchemaAssistent::NotifySchemeChanged() {
  if (CBqRnModuleExports* module = CVxUiInterface::GetImplPtr()->GetModule(scheme_->GetNetType()))
    module->SelectProjectElement();
}

// The common end of an edit: marks the scheme as modified, tells the module if the change is
// structural, and redraws. It does not touch the vertical range or the riser buttons, so commands
// that change the number of storeys or risers update those themselves.
void CDlgSchemaAssistent::Changed(bool structural) {
  scheme_->SetModified(1);
  if (structural) NotifySchemeChanged();
  UpdateHorizontalRange();
  Fill();
}

// Goes through both sides on every storey. The menus use it to grey out the riser's removal, and
// RunRiserCommand asks again before removing.
bool CDlgSchemaAssistent::RiserHasRadiator(int riser) {
  for (int s = 0; s < scheme_->GetStoreyCount(); ++s) {
    const tStrang& cell = scheme_->GetStrang(s, riser);
    for (int side : {kLeft, kRight})
      if (cell.GetSide(side).HasSymbolOfType(Symbol::kRadiator)) return true;
  }
  return false;
}

void CDlgSchemaAssistent::OnGridClick(const tSymbolPos& pos) {
  // The high bit of GetKeyState tells whether the key is down. With both keys held, Ctrl wins, as
  // it is tested first below.
  const bool control = ui::GetKeyState(ui::VK_CONTROL) & 0x8000;
  const bool shift = ui::GetKeyState(ui::VK_SHIFT) & 0x8000;
  // A negative index is the riser column. It takes no part in selecting, so a click with Ctrl or
  // Shift does nothing there.
  if (pos.index < 0) {
    if (!control && !shift) {
      if (pos.storey < scheme_->GetStoreyCount())
        ShowStoreyMenu(pos.storey);
      else
        ShowTopRowMenu();
    }
    return;
  }
  if (control)
    ToggleSelection(pos);
  else if (shift)
    ExtendSelection(pos);
  else
    ShowSymbolMenu(pos);
}

void CDlgSchemaAssistent::OnContextMenu(ui::HWND control) {
  // Riser buttons are recognised by window handle, grid buttons by control id through
  // ButtonPosition. A riser menu opens for the button under the pointer, which need not be the
  // current riser.
  for (size_t r = 0; r < riserButtons_.size(); ++r)
    if (riserButtons_[r] && riserButtons_[r]->m_hWnd == control) {
      ShowRiserMenu(static_cast<int>(r));
      return;
    }
  tSymbolPos pos;
  if (!control || !ButtonPosition(static_cast<ui::UINT>(ui::GetDlgCtrlID(control)), pos)) return;
  // In contrast to a plain click, the context menu offers nothing in the top row.
  if (pos.index < 0) {
    if (pos.storey < scheme_->GetStoreyCount()) ShowStoreyMenu(pos.storey);
    return;
  }
  if (pos.storey < scheme_->GetStoreyCount()) ShowSymbolMenu(pos);
}

void CDlgSchemaAssistent::ShowStoreyMenu(int storey) {
  try {
    // The loop lets several media be switched in a row: after each one the menu is built anew with
    // the new check marks. Any other command runs once and ends it. Both indices are checked and
    // the references fetched again in every round.
    for (;;) {
      if (!scheme_->IsValidStoreyIndex(storey) || !scheme_->IsValidStrangIndex(riser_)) return;
      const int net = scheme_->GetNetType();
      tStrangData& riser = scheme_->GetStrangData(riser_);
      const tStrang& cell = scheme_->GetStrang(storey, riser_);
      AssistentMenuText menu;
      std::vector<std::pair<std::string, ui::UINT>> marks;
      if (net == CStrangSchema::kSanitary) {
        for (const auto& medium : kMenuMedia) {
          menu.Item(medium[0], medium[1]);
          if (HasMediumKey(riser, medium[0])) marks.emplace_back(medium[0], kMenuChecked);
        }
        menu.Separator();
      }
      menu.Item("InsertStorey", "Geschoss einfügen");
      menu.Item("RemoveStorey", "Geschoss entfernen", 2014);
      menu.Item("CopyStorey", "Geschossinhalt kopieren...", 2013);
      menu.Item("RemoveSymbols", "Geschossinhalt löschen");
      // Mirroring is not offered for heating, and elsewhere only for a side that has symbols.
      if (net != CStrangSchema::kHeating) {
        if (cell.GetSide(kLeft).Symbols.GetSize() > 0)
          menu.Item("MirrorLeftSide", "Linke Geschossseite spiegeln", 2000);
        if (cell.GetSide(kRight).Symbols.GetSize() > 0)
          menu.Item("MirrorRightSide", "Rechte Geschossseite spiegeln", 2001);
      }
      menu.Item("StoreyOptions", "Geschossoptionen...");
      menu.Separator();
      if (net != CStrangSchema::kGas) menu.Item("StrangOptions", "Strangoptionen...");
      menu.Item("StrangMaterial", "Strangmaterial...");
      menu.Item("CopyStrang", "Strang kopieren...");
      menu.Item("RemoveStrang", "Strang entfernen");
      // The entry stays in the menu but greyed, since a riser that still has radiators must not be
      // removed.
      if (RiserHasRadiator(riser_)) marks.emplace_back("RemoveStrang", kMenuDisabled);
      const std::string chosen = menu.Show(marks);
      if (chosen.empty() || chosen == "CloseMenu") return;
      if (chosen == "TWK" || chosen == "TWW" || chosen == "TWZ") {
        ToggleMedium(riser, chosen);
        Fill();
        scheme_->SetModified(1);
        continue;  // the menu opens again until dismissed
      }
      RunRiserCommand(chosen, storey, riser_);
      return;
    }
  } catch (const std::exception& e) {
    ReportException(&e, kMenuSource, __LINE__);
  }
}

void CDlgSchemaAssistent::ShowTopRowMenu() {
  try {
    if (!scheme_->IsValidStrangIndex(riser_)) return;
    tStrangData& riser = scheme_->GetStrangData(riser_);
    // An empty block name cannot serve as a keyword, so "NoVent" takes its place in the menu and
    // is turned back into an empty name when chosen.
    const std::string vent = riser.VentBlockName.empty() ? "NoVent" : riser.VentBlockName;
    AssistentMenuText menu;
    menu.Item("InsertStorey", "Geschoss einfügen");
    const std::string display = DisplayNameOf(riser.VentBlockName);
    menu.ItemText(vent, display.empty() ? vent : display);
    const std::string chosen = menu.Show({{vent, kMenuChecked}});
    // The menu answers the vent's block name in its keyword form.
    if (chosen == "InsertStorey") {
      // The storey count is the index just past the last storey, so the new one is added on top.
      scheme_->InsertStorey(scheme_->GetStoreyCount());
      Changed(true);
      UpdateVerticalRange();
      // Changed has already filled the grid, but UpdateVerticalRange can move the first visible
      // storey afterwards, so the rows are drawn again.
      Fill();
    } else if (!chosen.empty() && chosen == MenuWord(vent)) {
      riser.VentBlockName = chosen == "NoVent" ? std::string() : chosen;
      Changed(false);
    }
  } catch (const std::exception& e) {
    ReportException(&e, kMenuSource, __LINE__);
  }
}

void CDlgSchemaAssistent::ShowRiserMenu(int riser) {
  try {
    if (!scheme_->IsValidStrangIndex(riser)) return;
    const int net = scheme_->GetNetType();
    AssistentMenuText menu;
    if (net != CStrangSchema::kGas) menu.Item("StrangOptions", "Strangoptionen...");
    menu.Item("CopyStrang", "Strang kopieren...", 2013);
    menu.Item("RemoveStrang", "Strang entfernen", 2014);
    if (net == CStrangSchema::kHeating) {
      menu.Separator();
      menu.Item("ManifoldSection", "Abzweig im Verteiler...");
    }
    std::vector<std::pair<std::string, ui::UINT>> marks;
    if (RiserHasRadiator(riser)) marks.emplace_back("RemoveStrang", kMenuDisabled);
    const std::string chosen = menu.Show(marks);
    // No storey belongs to a riser button, hence the -1; none of the commands offered in this menu
    // reads it.
    if (!chosen.empty()) RunRiserCommand(chosen, -1, riser);
  } catch (const std::exception& e) {
    ReportException(&e, kMenuSource, __LINE__);
  }
}

// Carries out the commands of both the storey and the riser menu. True means that the keyword is
// known, also when the user declined or cancelled; only an unknown keyword gives false.
bool CDlgSchemaAssistent::RunRiserCommand(const std::string& keyword, int storey, int riser) {
  if (keyword == "InsertStorey") {
    scheme_->InsertStorey(storey);
    Changed(true);
    UpdateVerticalRange();
    Fill();
  } else if (keyword == "RemoveStorey") {
    // Asks first because the storey's data from other trades go with it; on No nothing is changed
    // and the command still counts as handled.
    if (os::MessageBox(
            m_hWnd,
            getLangText("Wollen Sie das Geschoss wirklich löschen?\nEventuell vorhandene Daten aus "
                        "anderen Gewerken\nwerden dabei auch gelöscht."),
            "", os::MB_YESNO | os::MB_ICONQUESTION) == os::IDNO)
      return true;
    scheme_->RemoveStorey(storey);
    Changed(false);
    UpdateVerticalRange();
    Fill();
  } else if (keyword == "RemoveSymbols") {
    scheme_->ClearCell(storey, riser);
    Changed(false);
  } else if (keyword == "MirrorLeftSide" || keyword == "MirrorRightSide") {
    scheme_->MirrorSide(storey, riser, keyword == "MirrorLeftSide" ? kLeft : kRight);
    Changed(false);
  } else if (keyword == "StoreyOptions") {
    CLangResourceScope resources;
    CDlgStoreyOptions dialog(*scheme_, this);
    // The dialog works on a whole position, but the command concerns a storey, so the left side
    // and slot 0 merely fill it up.
    dialog.Pos = tSymbolPos(storey, riser, kLeft, 0);
    if (dialog.DoModal() == ui::IDOK) Changed(false);
  } else if (keyword == "StrangOptions") {
    CLangResourceScope resources;
    tStrangData& data = scheme_->GetStrangData(riser);
    // Starts as cancelled, so a net type that has no options dialog here passes through without a
    // change.
    intptr_t result = ui::IDCANCEL;
    if (scheme_->GetNetType() == CStrangSchema::kSanitary) {
      CDlgStrangOptionsSanitary dialog(data, this);
      result = dialog.DoModal();
    } else if (scheme_->GetNetType() == CStrangSchema::kHeating) {
      CDlgStrangOptionsHeating dialog(data, this);
      result = dialog.DoModal();
    }
    if (result == ui::IDOK) {
      // The riser buttons' tooltips describe the riser data just edited, and Changed does not
      // renew them.
      UpdateRiserButtons();
      Changed(false);
    }
  } else if (keyword == "CopyStorey") {
    if (RunCopyStoreyDialog(*scheme_, storey, riser, this)) Changed(true);
  } else if (keyword == "StrangMaterial") {
    if (RunSectionDialog(*scheme_, storey, riser, 0, this)) Changed(false);
  } else if (keyword == "ManifoldSection") {
    // Opens the same dialog as "StrangMaterial", but with -1 in place of the storey and 1 in place
    // of 0 as the last number.
    if (RunSectionDialog(*scheme_, -1, riser, 1, this)) Changed(false);
  } else if (keyword == "CopyStrang") {
    if (RunCopyStrangDialog(*scheme_, riser, this)) {
      UpdateRiserButtons();
      Changed(true);
    }
  } else if (keyword == "RemoveStrang") {
    // The menu entry is greyed in this case, but the rule is enforced here too, at the point where
    // the riser would be lost.
    if (RiserHasRadiator(riser)) return true;
    RemoveRiser(riser);
  } else {
    return false;
  }
  return true;
}

// Brings scheme, module and window back in step after a removal. The last part ends in
// SetCurrentRiser, which fills the grid and renews the horizontal range.
void CDlgSchemaAssistent::RemoveRiser(int riser) {
  scheme_->RemoveStrang(riser);
  scheme_->SetModified(1);
  NotifySchemeChanged();
  const int count = scheme_->GetStrangCount();
  // Selected places name risers by index, and those indices may mean other risers after the
  // removal.
  selection_.clear();
  // With no riser left, FullRefresh puts the window in its empty state; the steps below need a
  // valid index.
  if (count == 0) {
    FullRefresh();
    return;
  }
  // Keeps the index inside the list: if riser 3 of 4 was the current one, 3 remain and it becomes
  // 2.
  if (riser_ >= count) riser_ = count - 1;
  scheme_->Settings.ActualStrangInd = riser_;
  ResetRiserColumn();
  UpdateRiserButtons();
  SetCurrentRiser(riser_);
}

// Builds the menu from the net type, the symbol's type and the selection. A place without a valid
// symbol is allowed; then only entries that need no symbol can appear.
void CDlgSchemaAssistent::ShowSymbolMenu(const tSymbolPos& pos) {
  try {
    const int net = scheme_->GetNetType();
    const tSymbol* symbol = scheme_->FindSymbolPtr(pos);
    const bool valid = symbol && symbol->IsValid();
    // A radiator with a pin is also shown in the heating desk before the menu opens, if the net's
    // module is one.
    if (valid && symbol->Is(Symbol::kRadiator) && symbol->Pin > 0)
      if (CBqHeatingDesk* desk = MenuHeatingDesk(net)) desk->ShowElement(symbol->Pin);
    AssistentMenuText menu;
    std::vector<std::pair<std::string, ui::UINT>> marks;
    // With more than one place selected, the entries for one component's data are left out.
    const bool single = selection_.size() <= 1;
    if (single && valid && !symbol->Is(Symbol::kRadiator) && !symbol->Is(Symbol::kTPiece)) {
      menu.Item("NetCalcProps", "Bauteildaten...");
      // Only a heating scheme's heat generator carries a pump; a gas appliance has none.
      if (net == CStrangSchema::kHeating && IsHeatGenerator(*symbol))
        menu.Item("PumpProps", "Pumpendaten...");
    }
    if (net == CStrangSchema::kSanitary) {
      // A separator at the very start is ignored by AssistentMenuText, so it may be asked for
      // without checking whether anything precedes it.
      menu.Separator();
      if (!selection_.empty()) menu.Item("CreateUnit", "Nutzungseinheit anlegen");
      if (valid && symbol->ConsumUnitId > 0) menu.Item("RemoveUnit", "Nutzungseinheit löschen");
    }
    if (valid) {
      menu.Separator();
      switch (symbol->Type) {
        case Symbol::kTPiece:
          menu.Item("ConnMode3", "Abzweig (links)", 2009);
          menu.Item("ConnMode4", "Abzweig (gegenstrom)", 2010);
          menu.Item("ConnMode5", "Abzweig (rechts)", 2011);
          break;
        case Symbol::kRadiator:
          menu.Item("RadiatorProps", "Heizkörperdaten...");
          menu.Separator();
          menu.Item("ConnMode0", "Letzter Heizkörper (links)", 2004);
          menu.Item("ConnMode1", "Heizkörper in Reihe", 2005);
          menu.Item("ConnMode2", "Letzter Heizkörper (rechts)", 2006);
          break;
        case Symbol::kHotWaterTank:
          menu.Item("HotWaterTankProps", "Warmwasserspeicher...");
          break;
        case Symbol::kFHManifold:
          break;
        default:
          if (symbol->Is(Symbol::kConnType) && net == CStrangSchema::kSanitary) {
            for (const char* type : kMenuConnTypes) {
              const std::string display = DisplayNameOf(type);
              // A type without a display name is listed under its block name, so the entry is
              // never blank.
              menu.ItemText(type, display.empty() ? type : display);
            }
            marks.emplace_back(symbol->BlockName, kMenuChecked);
          } else if (symbol->Is(Symbol::kGasMeter) &&
                     symbol->BlockName.find("GasMeter") != std::string::npos) {
            menu.Item("GasMeterProps", "Gaszähler...");
          } else if (net != CStrangSchema::kGas && SymbolGroups::IsGroupable(*symbol)) {
            // Groupable symbols use the same modes 0 to 2 as radiators, while T-pieces have 3 to
            // 5. RunSymbolCommand reads the number from the keyword, so one branch serves them
            // all.
            menu.Item("ConnMode0", "Letzter Verbraucher (links)");
            menu.Item("ConnMode1", "Verbraucher in Reihe");
            menu.Item("ConnMode2", "Letzter Verbraucher (rechts)");
          }
          break;
      }
      // A negative mode means that none has been set and is shown as mode 1, in series.
      marks.emplace_back("ConnMode" + std::to_string(symbol->ConnMode < 0 ? 1 : symbol->ConnMode),
                         kMenuChecked);
    }
    const std::string chosen = menu.Show(marks);
    if (!chosen.empty()) RunSymbolCommand(chosen, pos);
  } catch (const std::exception& e) {
    ReportException(&e, kMenuSource, __LINE__);
  }
}

// Branches that change the symbol run on to the Changed call at the end. Those that change
// nothing, were cancelled or refresh the window themselves return early, so the scheme is not
// marked as modified without cause.
void CDlgSchemaAssistent::RunSymbolCommand(const std::string& keyword, const tSymbolPos& pos) {
  if (!scheme_->IsValidStoreyIndex(pos.storey) || !scheme_->IsValidStrangIndex(pos.riser)) return;
  tStrangSide& side = scheme_->GetStrangSide(pos);
  // Null for an empty place. Commands that need a symbol test for it; creating a unit and
  // inserting do not.
  tSymbol* symbol = scheme_->FindSymbolPtr(pos);
  if (keyword.rfind("ConnMode", 0) == 0 && symbol) {
    // "ConnMode" has 8 characters, so the number starts at offset 8: "ConnMode4" gives 4.
    symbol->SetConnMode(std::atoi(keyword.c_str() + 8));
  } else if (keyword.rfind("ConnType-", 0) == 0 && symbol) {
    // The menu answers "ConnType-Ring" for "ConnType_Ring", so each block name is brought into
    // keyword form and compared; the symbol gets the real name, not the answer.
    for (const char* type : kMenuConnTypes)
      if (MenuWord(type) == keyword) symbol->SetBlockName(type);
  } else if (keyword == "CreateUnit") {
    // One new unit takes in the clicked symbol and all selected ones, also if the clicked one is
    // not part of the selection. The selection has then served its purpose and is emptied.
    const int unit = scheme_->AddConsumUnit("");
    if (symbol) symbol->ConsumUnitId = unit;
    for (const tSymbolPos& selected : selection_)
      if (tSymbol* other = scheme_->FindSymbolPtr(selected)) other->ConsumUnitId = unit;
    selection_.clear();
  } else if (keyword == "RemoveUnit" && symbol) {
    scheme_->RemoveConsumUnit(symbol->ConsumUnitId);
  } else if (keyword == "RadiatorProps" && symbol) {
    if (CBqHeatingDesk* desk = MenuHeatingDesk(scheme_->GetNetType())) desk->ShowElement(symbol->Pin);
    return;
  } else if (keyword == "HotWaterTankProps" && symbol) {
    if (!RunHotWaterTankDialog(*symbol, this)) return;
  } else if (keyword == "GasMeterProps" && symbol) {
    if (!RunGasMeterDialog(*symbol, this)) return;
  } else if (keyword == "FHManifoldProps" && symbol) {
    // Makes sure that the symbol has a record before its bytes are read into the dialog's copy.
    EnsureManifoldRecord(*symbol);
    FHManifoldRecord record;
    record.FromBytes(symbol->Extra);
    const FHManifoldRecord before = record;
    const tStrangData& riser = scheme_->GetStrangData(pos.riser);
    // A dialog that was confirmed without any difference counts as no change, which is why the
    // copy in before is kept.
    if (!OpenManifoldDialog(this, record, riser.VLTemp, riser.RLTemp) || record == before) return;
    symbol->Extra = record.ToBytes();
  } else if (keyword == "NetCalcProps" || keyword == "PumpProps") {
    EditComponentData(pos, keyword == "PumpProps");
    return;
  } else if (keyword == "CopySymbol" || keyword == "CutSymbol") {
    if (!symbol) return;
    // The copy must be taken before the symbol is removed, since afterwards the pointer may no
    // longer refer to it.
    MenuClipboard() = *symbol;
    if (keyword == "CopySymbol") return;
    side.RemoveSymbol(pos.index, true);
  } else if (keyword == "InsertSymbol") {
    side.InsertSymbolAt(pos.index);
  } else if (keyword == "RemoveSymbol") {
    if (!symbol) return;
    side.RemoveSymbol(pos.index, true);
  } else if (keyword == "PasteSymbol") {
    if (!MenuClipboard().IsValid()) return;
    // A record the clipboard symbol lacks is made with its defaults first.
    if (MenuClipboard().Is(Symbol::kRadiator)) EnsureRadiatorRecord(MenuClipboard());
    if (MenuClipboard().Is(Symbol::kFHManifold)) EnsureManifoldRecord(MenuClipboard());
    if (MenuClipboard().Is(Symbol::kHotWaterTank)) MenuClipboard().HotWaterTank();
    // On an occupied place a new one is inserted first, so the symbol there is not overwritten; an
    // empty place is filled directly.
    if (symbol && symbol->IsValid()) side.InsertSymbolAt(pos.index);
    tSymbol& target = side.GetSymbol(pos.index);
    // The assignment copies the clipboard symbol's slot as well. The target's own slot is put
    // back, because FillCell works out the column from it.
    const int slot = target.Slot;
    target = MenuClipboard();
    target.Slot = slot;
  } else {
    return;  // a command of a dialog this window does not have
  }
  Changed(false);
}

// The component data of a symbol live in the network module: the symbol is drawn, its entity gets the
// symbol's text as extended data and the module's component dialog edits it.
void CDlgSchemaAssistent::EditComponentData(const tSymbolPos& pos, bool pump) {
  tSymbol* symbol = scheme_->FindSymbolPtr(pos);
  if (!symbol || !CVxUiInterface::GetImplPtr()->GetExports(scheme_->GetNetType())) return;
  // The pump is a sub-element of the symbol; without one there is nothing to edit and nothing is
  // drawn.
  if (pump && !(symbol->SubElements && symbol->SubElements->GetSymbolOfTypePtr(Symbol::kPump))) return;
  // The symbol's record of the scheme's drawing stays as it was; the moment's drawing has its own.
  tSymbolDrawing kept;
  // The swap leaves the symbol with an empty drawing record, so what DrawSingleSymbol creates is
  // kept apart from the scheme's own drawing.
  std::swap(kept, symbol->Drawing);
  DrawSingleSymbol(scheme_, pos);
  const cad::ObjectId entity = ComponentEntity(*symbol, pump);
  if (!entity.isNull())
    EditComponentEntity(entity, pos, pump ? *symbol->SubElements->GetSymbolOfTypePtr(Symbol::kPump) : *symbol,
                        pump);
  // Whatever the routine drew goes again, also when it drew nothing to edit.
  EraseSymbolDrawing(*symbol);
  // Only after the temporary drawing has been erased may the old record return; in the reverse
  // order the erasing would hit the scheme's drawing.
  symbol->Drawing = std::move(kept);
  Fill();
}

void CDlgSchemaAssistent::EditComponentEntity(cad::ObjectId entity, const tSymbolPos& pos, tSymbol& edited,
                                              bool pump) {
  // Relies on EditComponentData having checked both the symbol and the module's exports. The
  // symbol at pos is the owner, while edited is either that same symbol or its pump.
  const tSymbol& symbol = *scheme_->FindSymbolPtr(pos);
  CVxRnModuleExports* exports = CVxUiInterface::GetImplPtr()->GetExports(scheme_->GetNetType());
  schemecad::setXDataFromText(entity, edited.xData);
  // A heat generator without any data yet is first given the riser's two temperatures, so the
  // dialog does not open on an empty component.
  if (!pump && IsHeatGenerator(symbol) && symbol.xData.empty())
    if (auto* heating = dynamic_cast<CVxHeatingDesk*>(CVxUiInterface::GetImplPtr()->GetExports(1))) {
      const tStrangData& riser = scheme_->GetStrangData(pos.riser);
      heating->SaveKessel(entity, riser.VLTemp, riser.RLTemp);
    }
  void* tree = nullptr;
  const bool changed = exports->EditComponent(entity, &tree, 0);
  // Takes ownership at once, so the tree is freed on every path, also when the dialog reports no
  // change.
  std::unique_ptr<CNode> owned(static_cast<CNode*>(tree));
  if (changed && owned) {
    std::string text;
    owned->WriteToString(text, false, false, false, 0, ':');
    // A confirmed edit of the symbol itself is always stored; for a pump only a text that differs
    // counts as a change.
    if (!pump || text != edited.xData) {
      edited.xData = text;
      scheme_->SetModified(1);
    }
    // A linked floor-heating manifold takes its record back from the block, its name to the element.
    if (!pump && edited.Is(Symbol::kFHManifold) && edited.Pin > 0 &&
        edited.Extra.size() == kManifoldRecordSize) {
      FHManifoldRecord record;
      record.FromBytes(edited.Extra);
      const FHManifoldRecord before = record;
      // Reads into the record already decoded from the symbol, and the copy in before shows
      // whether the block brought anything new.
      readManifoldXData(entity, record);
      if (!(record == before)) {
        // SetModified is not needed again: for anything but a pump the branch above has already
        // called it.
        edited.Extra = record.ToBytes();
        if (CBqHeatingDesk* desk = MenuHeatingDesk(scheme_->GetNetType()))
          desk->SetElementText(edited.Pin, schemerecord::text(record.name));
      }
    }
  }
}
