#include "groundwork/VisualStyle.h"

namespace gw {

namespace {

struct StyleState {
  CVisualColors applied;
  CVisualColors edited;
  CVisualColors loaded;  // the style the edits started from
};

StyleState& State() {
  static StyleState state;
  return state;
}

}  // namespace

CVisualColors& AppliedVisualColors() {
  return State().applied;
}

std::vector<CVisualColorGroup> FillColorGroups() {
  StyleState& s = State();
  s.loaded = s.applied;
  s.edited = s.applied;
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
  State().applied = State().edited;
}

void ResetVisualColors() {
  State().edited = CVisualColors{};
  State().applied = CVisualColors{};
}

void LoadVisualStyle() {
  State().applied = State().loaded;
  State().edited = State().loaded;
}

void GetGridButtonColors(ui::COLORREF& face, ui::COLORREF& shadow) {
  face = State().applied.gridButtonFace;
  shadow = State().applied.gridButtonShadow;
}

}  // namespace gw
