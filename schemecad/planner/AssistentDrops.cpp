// The scheme assistant's selection and drag and drop: tool-bar symbols onto the grid, symbols and
// storey cells within the grid, onto riser buttons and out of the grid.
#include "AdvMsgBox.h"
#include "AssistentGrid.h"
#include "BqRnModuleExports.h"
#include "DataTree.h"
#include "DlgSchemaAssistent.h"
#include "DlgSchemaSymbols.h"
#include "DlgSymbolData.h"
#include "FBHVerteiler.h"
#include "Format.h"
#include "MarvekLib.h"
#include "PlannerDialogs.h"
#include "RadiatorRecord.h"
#include "RegUtil.h"
#include "StrangSchema.h"
#include "StrangSymbolButton.h"
#include "VxUiInterface.h"
#include "os/MessageBox.h"
#include "os/Registry.h"
#include "ui/WindowQuery.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace SchemaData;

namespace {
constexpr const char* kDropSource = "DlgSchemaAssistent";

// Every lookup in selection_ goes through this comparison, so a slot counts as the same only if
// IsSameSide holds and the index matches.
bool SamePosition(const tSymbolPos& a, const tSymbolPos& b) {
  return a.IsSameSide(b) && a.index == b.index;
}

// The cast gives null if module 1 is not there or is of another type. That is why callers test the
// pointer and simply leave out the project update without it.
CBqHeatingDesk* DropHeatingDesk() {
  return dynamic_cast<CBqHeatingDesk*>(CVxUiInterface::GetImplPtr()->GetModule(1));
}

// A missing leaf gives an empty string, so the caller has to judge the result itself, as
// DropToolbarSymbol does with IsValid.
std::string DropLeaf(const CNode& node, const char* name) {
  const CLeaf* leaf = node.FindLeaf(name);
  std::string value;
  if (leaf) leaf->GetValue(1, value, ':');
  return value;
}
}  // namespace

// Ids below kFirstButtonId are refused before ButtonPosition is asked, and pos then stays
// untouched. A true result does not yet name a usable slot: index can be negative and storey can
// be one past the last, so callers test both before they fetch a symbol.
bool CDlgSchemaAssistent::GridPositionOfId(ui::UINT id, tSymbolPos& pos) const {
  return id >= kFirstButtonId && ButtonPosition(id, pos);
}

// The position in riserButtons_ is the riser index, so empty entries and entries without a window
// are skipped but still counted. The result is -1 if no riser button has the id.
int CDlgSchemaAssistent::RiserOfButtonId(ui::UINT id) const {
  for (size_t r = 0; r < riserButtons_.size(); ++r)
    if (riserButtons_[r] && riserButtons_[r]->m_hWnd &&
        riserButtons_[r]->GetDlgCtrlID() == static_cast<int>(id))
      return static_cast<int>(r);
  return -1;
}

// A newly selected slot goes to the end, and ExtendSelection starts from that end, so the order of
// selection_ matters.
void CDlgSchemaAssistent::ToggleSelection(const tSymbolPos& pos) {
  const auto found = std::find_if(selection_.begin(), selection_.end(),
                                  [&pos](const tSymbolPos& p) { return SamePosition(p, pos); });
  if (found != selection_.end())
    selection_.erase(found);
  else
    selection_.push_back(pos);
  Fill();
}

// Adds the run of slots from the last selected one to pos. With index 2 last and pos at 5, i runs
// from 2 to 5, 2 is skipped as already present, and 3, 4 and 5 are appended. From 4 back to 2 the
// step is -1 and the loop stops at 1.
void CDlgSchemaAssistent::ExtendSelection(const tSymbolPos& pos) {
  if (selection_.empty()) {
    selection_.push_back(pos);
  } else {
    // Held by value, because push_back in the loop may reallocate selection_ and would leave a
    // reference dangling.
    const tSymbolPos last = selection_.back();
    // A run exists only along one side of one storey; for another storey or side the selection
    // stays as it is.
    if (last.storey != pos.storey || last.side != pos.side) return;
    const int step = pos.index >= last.index ? 1 : -1;
    for (int i = last.index; i != pos.index + step; i += step) {
      const tSymbolPos p(pos.storey, pos.riser, pos.side, i);
      if (std::none_of(selection_.begin(), selection_.end(),
                       [&p](const tSymbolPos& s) { return SamePosition(s, p); }))
        selection_.push_back(p);
    }
  }
  Fill();
}

// Moves or copies what the shown riser (riser_) has in one storey to another storey. The source
// must be a grid button of an existing storey; the target may be the row above the top storey or
// lie outside the grid.
void CDlgSchemaAssistent::DropStoreyCell(ui::UINT source, ui::UINT target, bool copy) {
  try {
    tSymbolPos from, to;
    if (!GridPositionOfId(source, from) || !scheme_->IsValidStoreyIndex(from.storey)) return;
    if (GridPositionOfId(target, to)) {
      // The row above the top storey has the storey count as its index, so a drop there first
      // creates that storey. With 4 storeys (0 to 3), a drop on row 4 inserts storey 4 and the
      // copy below then has a destination.
      if (to.storey == scheme_->GetStoreyCount()) scheme_->InsertStorey(to.storey);
      if (to.storey == from.storey) return;
      scheme_->CopyStoreyCell(from.storey, to.storey, riser_);
      // Clearing comes after copying, since the cell is its own source until then.
      if (!copy) scheme_->ClearCell(from.storey, riser_);
    } else if (!copy) {
      // Out of the grid a move clears the cell; a copy there changes nothing.
      scheme_->ClearCell(from.storey, riser_);
    } else {
      return;
    }
    // The selected positions may now name other symbols or none, so they are dropped before the
    // redraw.
    selection_.clear();
    Changed(true);
    // An inserted storey changes the storey count, so the vertical range is computed again before
    // Fill.
    UpdateVerticalRange();
    Fill();
  } catch (const std::exception& e) {
    ReportException(&e, kDropSource, __LINE__);
  }
}

// Sorts a drop by its source and target. A source outside the grid can only be a tool-bar button;
// a source within the selection takes the whole selection along; any other symbol goes alone to a
// riser button, to a slot or, if the target is neither, is deleted.
void CDlgSchemaAssistent::DropSymbol(ui::UINT source, ui::UINT target, bool copy) {
  try {
    tSymbolPos from, to;
    if (!GridPositionOfId(source, from)) {
      // These tests are the preconditions of DropToolbarSymbol, which uses the button's node and
      // the target slot without checking them again.
      if (toolbar_ && toolbar_->GetButtonSymbol(static_cast<int>(source)) && GridPositionOfId(target, to) &&
          to.index >= 0 && scheme_->IsValidStoreyIndex(to.storey))
        DropToolbarSymbol(source, to);
      return;
    }
    const bool selected = std::any_of(selection_.begin(), selection_.end(),
                                      [&from](const tSymbolPos& p) { return SamePosition(p, from); });
    if (selected) {
      // MoveSelection sets the modified flag and refreshes by itself, so the common ending below
      // is skipped.
      MoveSelection(from, target, copy);
      return;
    }
    tSymbol* symbol = scheme_->FindSymbolPtr(from);
    if (!symbol || !symbol->IsValid()) return;
    if (copy && symbol->Pin > 0) copy = false;  // a linked symbol exists once: a copy moves it
    const int riser = RiserOfButtonId(target);
    if (riser >= 0) {
      DropOnRiser(from, riser, copy);
    } else if (GridPositionOfId(target, to)) {
      if (to.index < 0 || !scheme_->IsValidStoreyIndex(to.storey)) return;
      DropInGrid(from, to, copy);
    } else {
      DeleteSymbols({from});
      for (auto& row : rowButtons_)
        for (auto& button : row)
          if (button && button->m_hWnd && button->GetDlgCtrlID() == static_cast<int>(source))
            button->WaitForModalDialog(0, 100);
    }
    selection_.clear();
    scheme_->SetModified(1);
    UpdateHorizontalRange();
    Fill();
  } catch (const std::exception& e) {
    ReportException(&e, kDropSource, __LINE__);
  }
}

// Puts the symbol into the slot first and then completes it by kind, with dialogs working on the
// placed symbol. A cancelled radiator or manifold dialog takes it out again through withdraw. The
// caller must have made sure that source has a node and that to is a valid slot.
void CDlgSchemaAssistent::DropToolbarSymbol(ui::UINT source, const tSymbolPos& to) {
  const CNode* node = toolbar_->GetButtonSymbol(static_cast<int>(source));
  tSymbol dropped;
  dropped.SetBlockName(DropLeaf(*node, "BlockName"));
  if (!dropped.IsValid()) return;
  tStrangSide& side = scheme_->GetStrangSide(to);
  // An occupied slot is opened up by an insertion so that its symbol makes way; a free one is used
  // as it stands.
  if (const tSymbol* there = scheme_->FindSymbolPtr(to); there && there->IsValid())
    side.InsertSymbolAt(to.index);
  tSymbol& placed = side.GetSymbol(to.index);
  // Slot belongs to the place and not to the symbol, so it is carried over before the assignment
  // overwrites it.
  dropped.Slot = placed.Slot;
  placed = dropped;
  // Removes the new symbol again (a dialog cancelled).
  auto withdraw = [&]() {
    scheme_->GetStrangSide(to).RemoveSymbol(to.index, true);
    UpdateHorizontalRange();
    Fill();
  };
  const tStrangData& riser = scheme_->GetStrangData(to.riser);
  if (placed.Is(Symbol::kRadiator)) {
    if (!RunRadiatorDialog(placed, riser.VLTemp, riser.RLTemp, this)) return withdraw();
    // Fetched again by position, so the code below does not depend on the symbol having kept its
    // address while the dialog ran.
    tSymbol& radiator = scheme_->GetSymbol(to);
    if (CBqHeatingDesk* desk = DropHeatingDesk()) {
      // The radiator bytes are read in place as a RadiatorRecord, so both layouts must agree.
      const auto* record = reinterpret_cast<const RadiatorRecord*>(radiator.RadiatorBytes());
      const std::string id = desk->CreateDefaultRadiator(to.storey, to.riser, record->height, record->length,
                                                         record->depth, record->heatOutput, record->massFlow);
      // An id that is empty or not numeric becomes 0. The symbol then stays unlinked, because only
      // a Pin above 0 stands for a project element.
      radiator.Pin = std::atoi(id.c_str());
      // Marks the element as used, so DesktopDropTest refuses to have it dropped a second time;
      // DeleteSymbols takes the mark back.
      if (radiator.Pin > 0) desk->SetBuildingFlag(radiator.Pin, 1);
    }
  } else if (placed.Is(Symbol::kFHManifold)) {
    CArrayEx<CNode*> trees;
    if (CBqHeatingDesk* desk = DropHeatingDesk()) desk->GetVerteilerTrees(to.riser, trees);
    std::vector<CFBHVerteiler> manifolds(static_cast<size_t>(trees.GetSize()));
    std::vector<std::string> names;
    for (int i = 0; i < trees.GetSize(); ++i) {
      // The pointers in trees are owned here, and each tree is freed at the end of its pass. A
      // null entry leaves a default manifold, which keeps names and manifolds aligned by index.
      std::unique_ptr<CNode> tree(trees[i]);
      if (tree) CFBHVerteiler::ReadFromNode(*tree, manifolds[static_cast<size_t>(i)]);
      names.push_back(manifolds[static_cast<size_t>(i)].name);
    }
    // A single manifold is taken without asking, and with several the user chooses. With none,
    // chosen stays -1 and the symbol gets its record from EnsureManifoldRecord instead of from the
    // project.
    int chosen = manifolds.size() == 1 ? 0 : -1;
    if (manifolds.size() > 1 && (chosen = RunManifoldListDialog(names, this)) < 0) return withdraw();
    tSymbol& manifold = scheme_->GetSymbol(to);
    if (chosen < 0) {
      EnsureManifoldRecord(manifold);
    } else {
      FHManifoldRecord record;
      CFBHVerteiler::ToManifoldRecord(manifolds[static_cast<size_t>(chosen)], record);
      manifold.Extra = record.ToBytes();
    }
  } else if (placed.Is(Symbol::kHotWaterTank)) {
    placed.HotWaterTank() = tHotWaterTank();
  } else if (placed.Is(Symbol::kGasMeter) && placed.BlockName.find("GasMeter") != std::string::npos) {
    RunGasMeterDialog(placed, this);
  } else if (placed.BlockName == "X_GZZ_AEHDRGGS") {
    placed.GasMeterData() = tGasMeterData{1, 1, 0, 0};
  }
  // On failure the rule check has already removed the symbol, so neither the selection nor the
  // modified flag is touched.
  if (CheckManifoldRule(to)) {
    selection_.clear();
    scheme_->SetModified(1);
  }
  UpdateHorizontalRange();
  Fill();
}

// Appends the symbol to the other riser, on the same storey and side. A move then removes the
// original, while a copy first loses its project reference so that the element is not linked
// twice.
void CDlgSchemaAssistent::DropOnRiser(const tSymbolPos& from, int riser, bool copy) {
  tSymbol moved = scheme_->GetSymbol(from);
  moved.SetConnMode(1);
  if (copy) moved.RemoveBqRef();
  // Index 0 only completes the position: GetStrangSide needs the side, and AppendSymbol finds the
  // place itself.
  const tSymbolPos end(from.storey, riser, from.side, 0);
  const int at = scheme_->GetStrangSide(end).AppendSymbol(moved);
  if (copy) return;
  scheme_->GetStrangSide(from).RemoveSymbol(from.index, true);
  // Only a linked symbol that really changes riser has to be linked anew in the project, and only
  // then can the temperatures differ.
  if (moved.Pin > 0 && riser != from.riser) {
    if (CBqHeatingDesk* desk = DropHeatingDesk()) desk->LinkElementToRiser(moved.Pin, riser);
    (void)at;
    TemperatureHint(from.riser, riser);
  }
}

// Moves or copies one symbol to a slot. Occupied neighbours change places; otherwise an occupied
// target is opened up, the symbol is written there and, for a move, the source is removed last.
void CDlgSchemaAssistent::DropInGrid(const tSymbolPos& from, tSymbolPos to, bool copy) {
  if (SamePosition(from, to)) return;
  tSymbol moved = scheme_->GetSymbol(from);
  // A radiator stays in its storey, so a drop on another one changes nothing.
  if (moved.Is(Symbol::kRadiator) && from.storey != to.storey) return;
  // Left and right are mirror images, so the connection mode has to turn with the side.
  if (from.side != to.side) moved.SetConnMode(MirrorConnMode(moved.ConnMode));
  if (copy) moved.RemoveBqRef();
  tStrangSide& target = scheme_->GetStrangSide(to);
  tSymbol* there = scheme_->FindSymbolPtr(to);
  tSymbolPos source = from;
  if (!copy && there && there->IsValid() && from.IsSameSide(to) && std::abs(from.index - to.index) == 1) {
    std::swap(scheme_->GetSymbol(from), *there);
    // The first swap exchanged the Slot values too; this one puts them back, so each place keeps
    // its own.
    std::swap(scheme_->GetSymbol(from).Slot, there->Slot);
    return;
  }
  if (there && there->IsValid()) {
    target.InsertSymbolAt(to.index);
    // An insertion at or before the source on the same side pushes the source up by one. Moving
    // index 4 onto an occupied 1 leaves the original at 5, and that is the one to remove.
    if (from.IsSameSide(to) && from.index >= to.index) ++source.index;
  }
  tSymbol& placed = target.GetSymbol(to.index);
  moved.Slot = placed.Slot;
  placed = moved;
  if (!copy) scheme_->GetStrangSide(source).RemoveSymbol(source.index, false);
  CheckManifoldRule(to);
}

// Takes the selected symbols as a group to a slot, to a riser button or out of the grid. chosen
// and symbols run in parallel by index, so neither may be sorted or filtered alone after this
// setup.
void CDlgSchemaAssistent::MoveSelection(const tSymbolPos& dragged, ui::UINT targetId, bool copy) {
  const bool heating = scheme_->GetNetType() == CStrangSchema::kHeating;
  // Symbols of a heating scheme are only moved here, never duplicated.
  if (heating) copy = false;
  std::vector<tSymbolPos> chosen = selection_;
  std::sort(chosen.begin(), chosen.end(),
            [](const tSymbolPos& a, const tSymbolPos& b) { return a.index < b.index; });
  // A stale selection may name slots that hold no symbol any more: they are left out.
  std::erase_if(chosen, [this](const tSymbolPos& p) {
    const tSymbol* symbol = scheme_->IsValidStoreyIndex(p.storey) && scheme_->IsValidStrangIndex(p.riser)
                                ? scheme_->FindSymbolPtr(p)
                                : nullptr;
    return !symbol || !symbol->IsValid();
  });
  std::vector<tSymbol> symbols;
  // The symbols are copied out before anything is removed, since the positions in chosen no longer
  // lead to them afterwards.
  for (const tSymbolPos& p : chosen) symbols.push_back(scheme_->GetSymbol(p));
  tSymbolPos to;
  const int riser = RiserOfButtonId(targetId);
  if (GridPositionOfId(targetId, to)) {
    // Both refusals come before the first change, so the scheme is then neither altered nor marked
    // as modified.
    if (to.index < 0 || !scheme_->IsValidStoreyIndex(to.storey)) return;
    if (heating && to.storey != dragged.storey) return;
    // Removal runs from the highest index down, so that slots closing up cannot shift a position
    // still to be removed.
    if (!copy)
      for (auto p = chosen.rbegin(); p != chosen.rend(); ++p)
        scheme_->GetStrangSide(*p).RemoveSymbol(p->index, true);
    tStrangSide& side = scheme_->GetStrangSide(to);
    std::vector<tSymbolPos> placed;
    for (size_t i = 0; i < symbols.size(); ++i) {
      // The group lands in consecutive slots in index order: three symbols dropped on index 2 take
      // 2, 3 and 4.
      const int index = to.index + static_cast<int>(i);
      side.InsertSymbolAt(index);
      tSymbol& slot = side.GetSymbol(index);
      tSymbol symbol = symbols[i];
      symbol.Slot = slot.Slot;
      if (to.side != dragged.side) symbol.SetConnMode(MirrorConnMode(symbol.ConnMode));
      if (copy) symbol.RemoveBqRef();
      // The former riser comes from chosen[i], the position before the move; a symbol that stays
      // on its riser needs no new link.
      if (!copy && symbol.Pin > 0 && to.riser != chosen[i].riser)
        if (CBqHeatingDesk* desk = DropHeatingDesk()) desk->LinkElementToRiser(symbol.Pin, to.riser);
      slot = symbol;
      placed.emplace_back(to.storey, to.riser, to.side, index);
    }
    // The selection follows the symbols, so the same group can be dragged again at once.
    selection_ = placed;
  } else if (riser >= 0) {
    for (size_t i = 0; i < symbols.size(); ++i) {
      tSymbol symbol = symbols[i];
      if (!symbol.IsValid()) continue;
      if (chosen[i].side != dragged.side) symbol.SetConnMode(MirrorConnMode(symbol.ConnMode));
      if (copy) symbol.RemoveBqRef();
      // Each symbol keeps its own storey and side and changes only the riser.
      scheme_->GetStrangSide(tSymbolPos(chosen[i].storey, riser, chosen[i].side, 0)).AppendSymbol(symbol);
      if (!copy && symbol.Pin > 0)
        if (CBqHeatingDesk* desk = DropHeatingDesk()) desk->LinkElementToRiser(symbol.Pin, riser);
    }
    // Appending puts symbols behind those already there, so the old positions still hold when the
    // originals are removed, even if the target is their own riser.
    if (!copy)
      for (auto p = chosen.rbegin(); p != chosen.rend(); ++p)
        scheme_->GetStrangSide(*p).RemoveSymbol(p->index, true);
    selection_.clear();
  } else {
    DeleteSymbols(chosen);
    selection_.clear();
  }
  scheme_->SetModified(1);
  UpdateHorizontalRange();
  Fill();
}

// Deleted radiators free their project elements.
void CDlgSchemaAssistent::DeleteSymbols(std::vector<tSymbolPos> positions) {
  // From the highest index down, so that a removal cannot move a symbol that is still to be
  // deleted. positions is a copy, and the caller's order stays as it was.
  std::sort(positions.begin(), positions.end(),
            [](const tSymbolPos& a, const tSymbolPos& b) { return a.index > b.index; });
  for (const tSymbolPos& p : positions) {
    const tSymbol* symbol = scheme_->FindSymbolPtr(p);
    if (!symbol) continue;
    // The project element is released before the removal, because symbol points into the side and
    // must not be used after it.
    if (symbol->Is(Symbol::kRadiator) && symbol->Pin > 0)
      if (CBqHeatingDesk* desk = DropHeatingDesk()) desk->SetBuildingFlag(symbol->Pin, 0);
    scheme_->GetStrangSide(p).RemoveSymbol(p.index, true);
  }
}

// Checks each "ConnType_Einzel" symbol on the side by counting the valid symbols at higher
// indices. Exactly kMaxManifoldSymbols still passes; one more brings the message, removes the
// symbol at placed and returns false.
bool CDlgSchemaAssistent::CheckManifoldRule(const tSymbolPos& placed) {
  const tStrangSide& side = scheme_->GetStrangSide(placed);
  const int count = side.Symbols.GetSize();
  for (int i = 0; i < count; ++i) {
    if (side.Symbols[i].BlockName != "ConnType_Einzel") continue;
    int fed = 0;
    for (int k = i + 1; k < count; ++k)
      if (side.Symbols[k].IsValid()) ++fed;
    if (fed <= static_cast<int>(kMaxManifoldSymbols)) continue;
    char text[256];
    // The translated text serves as the format string, so every translation has to keep exactly
    // one %d.
    std::snprintf(
        text, sizeof text,
        getLangText("Es dürfen maximal %d Einrichtungsgegenstände an einem Verteiler angeschlossen werden."),
        static_cast<int>(kMaxManifoldSymbols));
    os::MessageBox(m_hWnd, text, "", os::MB_OK | os::MB_ICONEXCLAMATION);
    // Returning straight after the removal matters, as count no longer fits the side.
    scheme_->GetStrangSide(placed).RemoveSymbol(placed.index, true);
    return false;
  }
  return true;
}

// Shown after a linked symbol moves to a riser whose flow or return temperature differs. A ticked
// box is remembered in the registry as the value 1 and silences later hints.
void CDlgSchemaAssistent::TemperatureHint(int fromRiser, int toRiser) {
  if (scheme_->GetNetType() != CStrangSchema::kHeating) return;
  const tStrangData& a = scheme_->GetStrangData(fromRiser);
  const tStrangData& b = scheme_->GetStrangData(toRiser);
  if (a.VLTemp == b.VLTemp && a.RLTemp == b.RLTemp) return;
  const char* company = CRegUtil::getRegCompany();
  const char* application = CRegUtil::getRegApplikation();
  const std::string key = std::string("Software\\") + (company ? company : "") + "\\" +
                          (application ? application : "") + "\\InfoMessages";
  const auto stored = os::RegGetValue(os::HKEY_CURRENT_USER, key, "MovedToStrangTempWarning");
  if (stored && stored->dword == 1) return;
  int quiet = 0;
  advMessageBox(
      getLangText("Heizkörper wurde an Strang mit abweichenden Strangtemperaturen verschoben. Bitte "
                  "Heizkörper ggf. neu auslegen."),
      nullptr, os::MB_OK | os::MB_ICONINFORMATION, "", getLangText("Hinweis nicht mehr anzeigen"), &quiet);
  // Nothing is stored unless the box was ticked, so the hint appears again next time.
  if (!quiet) return;
  os::RegCreateKey(os::HKEY_CURRENT_USER, key);
  os::RegSetValue(os::HKEY_CURRENT_USER, key, "MovedToStrangTempWarning", os::RegValue::Dword(1));
}

// Starts a rubber band only inside the grid and with a riser shown; the result tells the caller
// whether one was begun.
bool CDlgSchemaAssistent::StartBand(ui::POINT point) {
  const ui::RECT grid = GetItemRect(kGridFrame);
  if (riser_ < 0 || !ui::PtInRect(grid, point)) return false;
  banding_ = true;
  bandStart_ = point;
  // An empty rectangle tells TrackBand that there is no earlier band to erase.
  bandShown_ = ui::RECT{point.x, point.y, point.x, point.y};
  // Capturing the mouse keeps its messages coming to this window when the pointer leaves it.
  ui::SetCapture(m_hWnd);
  return true;
}

// The band is drawn inverted: drawing it again takes it away.
void CDlgSchemaAssistent::TrackBand(ui::POINT point) {
  ui::CClientDC dc(this);
  if (bandShown_.right > bandShown_.left && bandShown_.bottom > bandShown_.top) dc.DrawFocusRect(&bandShown_);
  // The corners are put in order, so dragging in any direction works: from (100, 80) to (60, 120)
  // gives left 60, top 80, right 100, bottom 120.
  bandShown_ = ui::RECT{std::min(bandStart_.x, point.x), std::min(bandStart_.y, point.y),
                        std::max(bandStart_.x, point.x), std::max(bandStart_.y, point.y)};
  dc.DrawFocusRect(&bandShown_);
}

void CDlgSchemaAssistent::EndBand(ui::POINT point) {
  TrackBand(point);
  {
    ui::CClientDC dc(this);
    // TrackBand has just drawn the final band, and this second drawing removes it before the
    // buttons are refreshed.
    dc.DrawFocusRect(&bandShown_);
  }
  banding_ = false;
  if (ui::GetCapture() == m_hWnd) ui::ReleaseCapture();
  const ui::RECT band = bandShown_;
  // With the control key held, the band adds to the selection; otherwise it replaces it.
  if (!(ui::GetKeyState(ui::VK_CONTROL) & 0x8000)) selection_.clear();
  const ui::RECT grid = GetItemRect(kGridFrame);
  for (int r = 0; r < rows_; ++r) {
    const int storey = firstStorey_ + r;
    if (!scheme_->IsValidStoreyIndex(storey)) continue;
    for (int k = 0; k < columns_; ++k) {
      if (k == riserColumn_) continue;
      const ui::RECT b = assistent::ButtonRect(grid, r, k);
      // Touching edges do not count as overlap. A band without area still hits the button it lies
      // inside, so a plain click selects as well.
      if (b.right <= band.left || b.left >= band.right || b.bottom <= band.top || b.top >= band.bottom)
        continue;
      int side = 0, index = -1;
      assistent::SlotOfColumn(riserColumn_, k, side, index);
      const tSymbolPos pos(storey, riser_, side, index);
      const tSymbol* symbol = scheme_->FindSymbolPtr(pos);
      if (!symbol || !symbol->IsValid()) continue;
      if (std::none_of(selection_.begin(), selection_.end(),
                       [&pos](const tSymbolPos& p) { return SamePosition(p, pos); }))
        selection_.push_back(pos);
    }
  }
  Fill();
}

// Radiators of the project always come through the heating desktop module, whatever the scheme's net
// type.
bool CDlgSchemaAssistent::DesktopDropTest(ui::UINT target, const gw::CElement* element) {
  CBqHeatingDesk* desk = DropHeatingDesk();
  tSymbolPos to;
  int storey = -1;
  // The pointers are tested before they are used. The element must still be unused and may only go
  // to its own storey, whichever side or riser; DesktopDrop does not repeat the storey comparison.
  return desk && element && GridPositionOfId(target, to) && !desk->GetBuildingFlag(element) &&
         desk->GetStoreyIndex(element, storey) && storey == to.storey;
}

void CDlgSchemaAssistent::DesktopDrop(ui::UINT target, const gw::CElement* element) {
  try {
    CBqHeatingDesk* desk = DropHeatingDesk();
    tSymbolPos to;
    if (!desk || !element || !GridPositionOfId(target, to) || to.index < 0 ||
        !scheme_->IsValidStoreyIndex(to.storey))
      return;
    if (desk->GetBuildingFlag(element)) {
      os::MessageBox(m_hWnd, getLangText("Dieser Heizkörper ist schon angebunden."), "",
                     os::MB_OK | os::MB_ICONEXCLAMATION);
      return;
    }
    CNode* raw = nullptr;
    // The tree is fetched before any slot is opened, so a failure here leaves the scheme
    // unchanged. It belongs to this method from then on.
    if (!desk->GetElementTree(element, raw) || !raw) return;
    std::unique_ptr<CNode> tree(raw);
    tStrangSide& side = scheme_->GetStrangSide(to);
    if (const tSymbol* there = scheme_->FindSymbolPtr(to); there && there->IsValid())
      side.InsertSymbolAt(to.index);
    // The slot's symbol is filled in place rather than assigned, which leaves its Slot value
    // alone.
    tSymbol& symbol = side.GetSymbol(to.index);
    symbol.SetBlockName("Radiator");
    symbol.ConnMode = 1;
    CVxUiInterface::GetImplPtr()->ReadRadiatorData(symbol, tree.get());
    // The flag goes by Pin, so it can only be set once the radiator data has been read.
    desk->SetBuildingFlag(symbol.Pin, 1);
    scheme_->SetModified(1);
    selection_.clear();
    UpdateHorizontalRange();
    Fill();
  } catch (const std::exception& e) {
    ReportException(&e, kDropSource, __LINE__);
  }
}

// A building handed over by the desktop (heating schemes): the symbols are built from the project's
// tree as from a project file, and every radiator linked then counts as used.
void CDlgSchemaAssistent::TakeOverBuilding(const gw::CElement* element) {
  try {
    CBqHeatingDesk* desk = DropHeatingDesk();
    if (!desk || scheme_->GetNetType() != CStrangSchema::kHeating) return;
    CNode* raw = nullptr;
    if (!desk->GetPlainElementTree(element, raw) || !raw) return;
    const std::unique_ptr<CNode> tree(raw);
    // A failed import ends here, before any radiator is marked as used.
    if (!scheme_->ImportProTree(*tree)) return;
    CArrayEx<int> ids;
    CVxUiInterface::GetImplPtr()->CollectRadiatorIds(*scheme_, ids);
    for (const int id : ids) desk->SetBuildingFlag(id, 1);
    FullRefresh();
  } catch (const std::exception& e) {
    ReportException(&e, kDropSource, __LINE__);
  }
}
