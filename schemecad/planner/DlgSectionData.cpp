/*
 * Edits one pipe section of the scheme in a working copy, section_, and writes it back on OK or
 * before a step to a neighbouring symbol. The target is the symbol at the shared position when no
 * riser is set, otherwise the section OwnerSection finds. RefreshMaterial has to run before
 * FillDimensionLists and ShowValues, since it supplies the dimension names and the material text
 * those two show. While stepping, the shared position and part move along the riser, and the
 * parent is told by messages to repaint and to mark the new section.
 */
#include "DlgSectionData.h"

#include "DialogServices.h"
#include "MarvekLib.h"
#include "NumberExchange.h"
#include "StrangSchema.h"
#include "VxRnModuleExports.h"
#include "VxUiInterface.h"

#include <cctype>
#include <cstdlib>

using SchemaData::tSection;
using SchemaData::tSymbol;

namespace {
constexpr int kLengthEdit = 2664;
constexpr int kBendsEdit = 2663;
constexpr int kExplanation = 2556;
constexpr int kDefaultMatCheck = 2716;
constexpr int kMaterialButton = 2561;
constexpr int kMaterialText = 2665;
constexpr int kMediumLabels[3] = {2713, 2714, 2715};
// The order matters: the list at index i edits section_.Dim[i] and stands beside the label at the
// same index of kMediumLabels.
constexpr int kDimCombos[3] = {2710, 2711, 2712};
constexpr int kStepLeft = 2543;
constexpr int kStepUp = 2545;
constexpr int kStepRight = 2544;
// The symbol type that switches the other symbols on its riser side to the flexible default
// material, see IsRigid.
constexpr int kConnectionType = 14;

// The material key of a series: the first '#'-field of the index's entry in the '|'-joined list.
std::string SectionMaterialKey(const std::string& list, int index) {
  if (index < 0) return {};
  // Skips one '|' per index. With "A1#x|B2#y" and index 1 the bar is found at 4, start becomes 5,
  // the next '#' is at 7 and the key is "B2". An index past the last entry gives an empty key.
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = list.find('|', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  // Stopping at '|' as well keeps an entry without '#' from running on into the next one.
  const std::size_t end = list.find_first_of("#|", start);
  return list.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The nominal diameter of a dimension's name: its first run of digits.
int SectionDimensionValue(const std::string& name) {
  // "DN 15x1" gives 15, since atoi stops at the first character that is no digit; a name without
  // digits gives 0, the value for a free dimension.
  const std::size_t digit = name.find_first_of("0123456789");
  return digit == std::string::npos ? 0 : std::atoi(name.c_str() + digit);
}

// A segment whose two ends coincide has no length in the drawing; Step passes over such parts.
bool IsDrawnSegment(const SchemaData::tIntSegment& s) {
  return s.x1 != s.x2 || s.y1 != s.y2;
}

// An empty text for a length of 0; ',' is taken as the decimal point.
void DDX_SectionLength(ui::CDataExchange* dx, int id, double& value) {
  const ui::HWND edit = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate && value == 0.0) {
    ui::SetWindowText(edit, "");
    return;
  }
  // A blank field is caught before the number exchange and read as 0, so the empty text shown for
  // 0 can be read back.
  if (dx->m_bSaveAndValidate && ui::GetWindowText(edit).find_first_not_of(" \t") == std::string::npos) {
    value = 0.0;
    return;
  }
  DDX_BFText(dx, id, value);
}
}  // namespace

SchemaData::tSymbolPos& CurrentSectionPos() {
  static SchemaData::tSymbolPos pos;
  return pos;
}

// Starts at -1, which counts as the horizontal part because only 0 means the vertical one.
int& CurrentSectionPart() {
  static int part = -1;
  return part;
}

CDlgSectionData::CDlgSectionData(CStrangSchema& scheme, ui::CWnd* parent)
    : ui::CDialogUtils(IDD, parent), scheme_(&scheme), focusId_(kLengthEdit) {
  useSchemeDialogServices(*this, "DlgSectionData");
}

// The storey and riser indices are checked before the lookup, as the shared position can outlast
// the cells it was set for. The callers have to expect null.
tSymbol* CDlgSectionData::CurrentSymbol() {
  const SchemaData::tSymbolPos& pos = CurrentSectionPos();
  if (!pos.IsValid() || !scheme_->IsValidStoreyIndex(pos.storey) || !scheme_->IsValidStrangIndex(pos.riser))
    return nullptr;
  return scheme_->FindSymbolPtr(pos);
}

// Section1 is chosen only for part 0 of a symbol without a direct connection. With a direct
// connection both parts lead to Section0, which then stands for the whole run.
tSection& CDlgSectionData::EditedSection(tSymbol& symbol) {
  return CurrentSectionPart() != 0 || symbol.Drawing.DirectConnection ? symbol.Section0 : symbol.Section1;
}

// Compares addresses instead of repeating the condition, so the two functions cannot both name the
// same section.
tSection& CDlgSectionData::OtherSection(tSymbol& symbol) {
  return &EditedSection(symbol) == &symbol.Section0 ? symbol.Section1 : symbol.Section0;
}

tSection* CDlgSectionData::OwnerSection() {
  if (!scheme_->IsValidStrangIndex(Strang)) return nullptr;
  if (Storey < 0) {
    SchemaData::tStrangData& riser = scheme_->GetStrangData(Strang);
    return StrangPart == 1 ? &riser.ManifoldSection : &riser.Section;
  }
  if (!scheme_->IsValidStoreyIndex(Storey)) return nullptr;
  return &scheme_->GetStrang(Storey, Strang).Section;
}

// Answers false in one case: the symbol's side holds a symbol of type 14 and the edited symbol is
// not of that type itself. Risers, cells and a position without a symbol count as rigid.
bool CDlgSectionData::IsRigid() {
  if (!IsSymbolOwner()) return true;
  tSymbol* symbol = CurrentSymbol();
  if (!symbol) return true;
  const SchemaData::tStrangSide& side = scheme_->GetStrangSide(CurrentSectionPos());
  return !(side.HasSymbolOfType(kConnectionType) && !symbol->Is(kConnectionType));
}

int CDlgSectionData::DefaultMatIndex() {
  const SchemaData::tSchemeSettings& settings = scheme_->Settings;
  // A cell's riser pipe follows the riser material of the settings if that has its own; a riser's
  // collecting pipe (Storey below 0) skips this and takes the rigid default.
  if (!IsSymbolOwner() && Storey >= 0 && settings.StrangMaterial.UseDefaultMat == 0)
    return settings.StrangMaterial.MatInd;
  return IsRigid() ? settings.MatIndStarr : settings.MatIndFlex;
}

void CDlgSectionData::RefreshMaterial() {
  // Emptied first, so that a net type without exports leaves no text or dimensions of the previous
  // material behind.
  materialText_.clear();
  dimensions_.SetSize(0);
  CVxRnModuleExports* exports = CVxUiInterface::GetImplPtr()->GetExports(scheme_->GetNetType());
  if (!exports) return;
  // MatInd is kept in the section while the default is in use, so unticking the box brings the
  // earlier choice back.
  const int index = section_.UseDefaultMat ? DefaultMatIndex() : section_.MatInd;
  const std::string key = SectionMaterialKey(scheme_->Settings.MaterialList, index);
  exports->GetPipeSeriesName(key, index, materialText_);
  exports->GetPipeSeriesDimensions(key, index, dimensions_);
}

void CDlgSectionData::FillDimensionLists() {
  // Only the drinking-water net has three media with a diameter each; the other nets use Dim[0]
  // alone.
  const int lists = scheme_->GetNetType() == CStrangSchema::kSanitary ? 3 : 1;
  for (int i = 0; i < lists; ++i) {
    ui::CComboBox& combo = dimCombos_[i];
    if (dimensions_.GetSize() == 0 && combo.GetCount() == 1) break;
    combo.SendMessage(ui::WM_SETREDRAW, ui::FALSE);
    combo.ResetContent();
    combo.AddString(getLangText("@DN@frei"));
    int chosen = 0;
    for (int d = 0; d < dimensions_.GetSize(); ++d) {
      const int value = SectionDimensionValue(dimensions_[d]);
      const int at = combo.AddString(std::to_string(value));
      // Index 0 is the "frei" entry, so 0 also serves as "nothing found yet", and the first of
      // several names with the same number wins. With Dim 20 and the names 15, 20, 25 in an
      // unsorted list, chosen becomes 2.
      if (value == section_.Dim[i] && chosen == 0) chosen = at;
    }
    // A diameter the material does not offer falls back to free, so that the section agrees with
    // what the list shows.
    if (chosen == 0) section_.Dim[i] = 0;
    combo.SetCurSel(chosen);
    combo.SendMessage(ui::WM_SETREDRAW, ui::TRUE);
  }
}

void CDlgSectionData::ShowValues() {
  // Writing the edits raises EN_CHANGE just as typing does; the flag keeps OnCmdMsg from taking
  // that for input and moving focusId_.
  showing_ = true;
  UpdateData(ui::FALSE);
  showing_ = false;
}

ui::BOOL CDlgSectionData::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  RestoreWndPos(0, 0, 0);
  if (IsSymbolOwner()) {
    if (CurrentSymbol()) LoadSymbolSection();
  } else if (tSection* owner = OwnerSection()) {
    section_ = *owner;
    SetDlgItemText(kExplanation, getLangText(Storey < 0 ? "Für die Strecke zwischen den Strängen."
                                                        : "Für die Strecke zwischen den Etagen."));
    RefreshMaterial();
    FillDimensionLists();
    ShowValues();
  }
  static const char* const kMediumNames[3][3] = {
      {"Kaltwasser", "Warmwasser", "Zirkulation"}, {"Vorlauf/Rücklauf", "-", "-"}, {"Gas", "-", "-"}};
  const int net = scheme_->GetNetType();
  // The net type is the row of the name table, so a value outside 0 to 2 leaves the template's
  // labels alone.
  if (net >= 0 && net <= 2)
    for (int i = 0; i < 3; ++i) SetDlgItemText(kMediumLabels[i], getLangText(kMediumNames[net][i]));
  if (net != CStrangSchema::kSanitary) EnableItems(ui::FALSE, {kDimCombos[1], kDimCombos[2]});
  if (!IsSymbolOwner()) EnableItems(ui::FALSE, {kStepLeft, kStepUp, kStepRight});
  return ui::TRUE;
}

void CDlgSectionData::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  for (int i = 0; i < 3; ++i) ui::DDX_Control(dx, kDimCombos[i], dimCombos_[i]);
  DDX_SectionLength(dx, kLengthEdit, section_.Length);
  ui::DDX_Text(dx, kBendsEdit, section_.AddBend90Count);
  ui::DDX_Check(dx, kDefaultMatCheck, section_.UseDefaultMat);
  if (!dx->m_bSaveAndValidate) SetDlgItemText(kMaterialText, materialText_);
  // Runs in both directions. After a click on the check box the flag has just been read, so the
  // button follows at once.
  EnableItems(section_.UseDefaultMat ? ui::FALSE : ui::TRUE, {kMaterialButton});
}

ui::BOOL CDlgSectionData::OnCmdMsg(ui::UINT id, int code) {
  if ((id == kLengthEdit || id == kBendsEdit) && code == ui::EN_CHANGE) {
    // Remembers the field last typed in; after a step LoadSymbolSection puts the focus there, so
    // one kind of value can be entered symbol after symbol.
    if (!showing_) focusId_ = static_cast<int>(id);
    return ui::TRUE;
  }
  for (int i = 0; i < 3; ++i)
    if (id == static_cast<ui::UINT>(kDimCombos[i]) && code == ui::CBN_SELCHANGE) {
      ChooseDimension(i);
      return ui::TRUE;
    }
  if (code == ui::BN_CLICKED) {
    switch (id) {
      case kDefaultMatCheck:
        // Reads the controls first, because ShowValues overwrites them and a length or bend count
        // just typed would be lost.
        if (UpdateData(ui::TRUE)) {
          RefreshMaterial();
          FillDimensionLists();
          ShowValues();
        }
        return ui::TRUE;
      case kMaterialButton:
        ChooseMaterial();
        return ui::TRUE;
      case kStepLeft:
      case kStepUp:
      case kStepRight:
        if (IsSymbolOwner()) Step(static_cast<int>(id));
        return ui::TRUE;
      default:
        break;
    }
  }
  return ui::CDialogUtils::OnCmdMsg(id, code);
}

void CDlgSectionData::ChooseDimension(int list) {
  const int selected = dimCombos_[list].GetCurSel();
  if (selected < 0) return;
  // The entries hold bare numbers, so the text itself is the value; entry 0 is "frei" and stored
  // as 0.
  section_.Dim[list] = selected == 0 ? 0 : std::atoi(dimCombos_[list].GetLBText(selected).c_str());
}

void CDlgSectionData::ChooseMaterial() {
  CVxRnModuleExports* exports = CVxUiInterface::GetImplPtr()->GetExports(scheme_->GetNetType());
  if (!exports) return;
  int index = section_.MatInd >= 0 ? section_.MatInd : DefaultMatIndex();
  // The chooser gets the address of the material list and may change it, so the key is taken from
  // the list only after this call.
  if (!exports->ChoosePipeSeries(this, IsRigid(), index, &scheme_->Settings.MaterialList)) return;
  section_.MatInd = index;
  // Without a material there are no dimensions to fix, so all three are freed.
  if (index < 0)
    for (int& dim : section_.Dim) dim = 0;
  const std::string key = SectionMaterialKey(scheme_->Settings.MaterialList, index);
  exports->GetPipeSeriesName(key, section_.MatInd, materialText_);
  exports->GetPipeSeriesDimensions(key, index, dimensions_);
  if (!UpdateData(ui::TRUE)) return;
  FillDimensionLists();
  ShowValues();
}

void CDlgSectionData::LoadSymbolSection() {
  tSymbol* symbol = CurrentSymbol();
  if (!symbol) return;
  const char* explanation = nullptr;
  if (CurrentSectionPart() == 0)
    explanation = "Für die Strecke der Stich- und Anbindeleitung";
  else if (symbol->Drawing.DirectConnection)
    explanation = "Für die gesamte Strecke zwischen dem Bauteil und dem T-Stück.";
  else if (scheme_->GetNetType() == CStrangSchema::kHeating)
    explanation = "Für die Strecke zwischen den Heizflächen\n(ohne Stich- und Anbindeleitung)";
  else
    explanation = "Für die Strecke zwischen den Einrichtungsgegenständen\n(ohne Stich- und Anbindeleitung)";
  SetDlgItemText(kExplanation, getLangText(explanation));
  section_ = EditedSection(*symbol);
  const tSection& other = OtherSection(*symbol);
  // The last symbol of a group shares its limits between both parts: what the other part has set
  // is taken over here, and StoreSection copies it back the other way.
  if (symbol->Drawing.LastOfGroup && other.IsSet(0)) section_.CopyLimits(other);
  RefreshMaterial();
  FillDimensionLists();
  ShowValues();
  if (ui::CWnd* focus = GetDlgItem(focusId_)) {
    GotoDlgCtrl(focus);
    // Selects the whole text, so that typing replaces the value.
    focus->SendMessage(ui::EM_SETSEL, 0, -1);
    focus->SendMessage(ui::EM_SCROLLCARET);
  }
}

void CDlgSectionData::StoreSection(tSection& target, tSection* other) {
  // If neither the stored section nor the working copy holds anything, nothing is written and
  // Modified stays 0; stepping past empty sections thus leaves no mark.
  if (!target.IsSet(0) && !section_.IsSet(0)) return;
  target = section_;
  if (other && other->IsSet(0)) other->CopyLimits(section_);
  Modified = 1;
}

void CDlgSectionData::StoreSymbolSection() {
  tSymbol* symbol = CurrentSymbol();
  if (!symbol) return;
  StoreSection(EditedSection(*symbol), symbol->Drawing.LastOfGroup ? &OtherSection(*symbol) : nullptr);
}

void CDlgSectionData::StoreOwnerSection() {
  if (tSection* owner = OwnerSection()) StoreSection(*owner, nullptr);
}

void CDlgSectionData::OnOK() {
  // A refused value keeps the dialog open with the scheme untouched.
  if (!UpdateData(ui::TRUE)) return;
  if (IsSymbolOwner())
    StoreSymbolSection();
  else
    StoreOwnerSection();
  EndDialog(ui::IDOK);
}

void CDlgSectionData::NotifyParent(ui::UINT message) {
  if (m_pParentWnd && m_pParentWnd->m_hWnd) m_pParentWnd->SendMessage(message);
}

// "<" and ">" walk the riser's symbols from the outermost left to the outermost right, each symbol's
// horizontal part before (or after) its vertical one; "^" takes the vertical part.
void CDlgSectionData::Step(int button) {
  if (!UpdateData(ui::TRUE)) return;
  // Has to come before part or position changes, since these decide which section is written to.
  StoreSymbolSection();
  NotifyParent(kMsgRepaintSection);
  NotifyParent(kMsgHighlightSection);
  int& part = CurrentSectionPart();
  SchemaData::tSymbolPos& pos = CurrentSectionPos();
  if (button == kStepUp) {
    part = 0;
    LoadSymbolSection();
    NotifyParent(kMsgHighlightSection);
    return;
  }
  if (!CurrentSymbol()) return;
  // Towards the left the inward side is the right one.
  const int inward = button == kStepLeft ? 1 : 0;
  // Coming from a vertical part on the inward side, the same symbol's horizontal part is next. On
  // the outward side it was already passed, so the walk goes on to the next symbol.
  if (part == 0) {
    part = 1;
    if (pos.side == inward) {
      LoadSymbolSection();
      NotifyParent(kMsgHighlightSection);
      return;
    }
  }
  int side = pos.side;
  // pos.index holds the symbol's Slot, not its place in Symbols; the walk counts places and turns
  // the one it ends on back into a Slot.
  int p = scheme_->GetStrangSide(pos).FindSymbol(pos.index);
  if (p < 0) return;
  for (;;) {
    const CArrayEx<tSymbol>* symbols =
        &scheme_->GetStrangSide(SchemaData::tSymbolPos(pos.storey, pos.riser, side, 0)).Symbols;
    // Places count outward from the riser, so p falls on the inward side and rises on the other.
    // Going left with two symbols on each side and all horizontal parts drawn, from right place 1:
    // right 0, left 0, left 1, then the vertical part of left 1.
    if (side == inward) {
      if (--p < 0) {
        side = 1 - inward;
        p = 0;
        symbols = &scheme_->GetStrangSide(SchemaData::tSymbolPos(pos.storey, pos.riser, side, 0)).Symbols;
        if (symbols->GetSize() == 0) return;
      }
    } else if (p + 1 >= symbols->GetSize()) {
      // Behind the outermost horizontal part only its vertical one is left. The walk ends if that
      // was tried already or if a direct connection leaves no separate vertical section.
      if (part == 0 || symbols->GetSize() == 0 || (*symbols)[p].Drawing.DirectConnection) return;
      part = 0;
    } else {
      ++p;
    }
    const tSymbol& candidate = (*symbols)[p];
    if (IsDrawnSegment(part ? candidate.Drawing.HorzSegment : candidate.Drawing.VertSegment)) {
      pos.Set(pos.storey, pos.riser, side, candidate.Slot);
      LoadSymbolSection();
      NotifyParent(kMsgHighlightSection);
      return;
    }
  }
}
