/*
 * Keeps three copies of the visual colours: applied, edited and loaded. FillColorGroups starts an
 * edit by copying the applied colours into the other two; ApplyVisualColors then puts the edits
 * into effect, or LoadVisualStyle returns to the colours the edit started from.
 */
#include "groundwork/VisualStyle.h"

namespace gw {

namespace {

struct StyleState {
  CVisualColors applied;
  CVisualColors edited;
  CVisualColors loaded;  // the style the edits started from
};

StyleState& VisualStyleState() {
  static StyleState state;
  return state;
}

}  // namespace

CVisualColors& AppliedVisualColors() {
  return VisualStyleState().applied;
}

std::vector<CVisualColorGroup> FillColorGroups() {
  StyleState& s = VisualStyleState();
  s.loaded = s.applied;
  s.edited = s.applied;
  // The groups point into the static edited copy, so the pointers last for the run and writes
  // through them leave the applied colours alone. Another call overwrites edits not yet applied.
  CVisualColors& e = s.edited;
  return {
      {"Fenster", {{"Hintergrund", &e.background}, {"Unterregister", &e.subTabRow}}},
      {"Leisten", {{"Oben", &e.stripTop}, {"Unten", &e.stripBottom}}},
      {"Verlauf", {{"Links", &e.gradientLeft}, {"Rechts", &e.gradientRight}}},
      {"Bildlauf", {{"Spalte", &e.scrollColumn}, {"Schieber", &e.scrollThumb}}},
      {"Überschriften", {{"Anfang", &e.captionFirst}, {"Ende", &e.captionSecond}}},
      {"Tabellen", {{"Schaltfläche", &e.gridButtonFace}, {"Schatten", &e.gridButtonShadow}}},
  };
}

void ApplyVisualColors() {
  VisualStyleState().applied = VisualStyleState().edited;
}

void ResetVisualColors() {
  // The loaded copy is left as it is, so LoadVisualStyle can still undo a reset.
  VisualStyleState().edited = CVisualColors{};
  VisualStyleState().applied = CVisualColors{};
}

void LoadVisualStyle() {
  VisualStyleState().applied = VisualStyleState().loaded;
  VisualStyleState().edited = VisualStyleState().loaded;
}

void GetGridButtonColors(ui::COLORREF& face, ui::COLORREF& shadow) {
  face = VisualStyleState().applied.gridButtonFace;
  shadow = VisualStyleState().applied.gridButtonShadow;
}

}  // namespace gw
