/*
 * Keeps the flow and return positions of a connection, each a letter, consistent with a numbered
 * installation kind. The letters are looked up in a pair table, and a V set permits only some
 * kinds and positions. Identifiers, codes, set changes and clicks all end in the same state of
 * flow, ret and kind. place() repairs a pair that has no kind by moving the other side, while
 * refresh() falls back to a default pair.
 */
#include "HzAnschlussLayout.h"

#include "HzConnectionSets.h"

#include <cstdio>
#include <cstring>

namespace heating {
namespace {

// Flow and return letter of each installation kind ("  " for kind 18).
constexpr const char* kLayoutPairs[HzAnschlussLayout::kKinds] = {
    "IL", "OP", "LI", "AH", "HG", "BG", "AG", "CF", "MN", "ED", "HB", "GB", "AB",
    "HA", "DC", "NM", "FE", "CD", "  ", "EF", "LK", "KL", "JI", "IJ", "PO", "LF",
    "FL", "FC", "CI", "IC", "CH", "FA", "LG", "IB", "BH", "BB", "GA", "GG"};

bool layoutVSetKind(int kind) {
  for (int vKind : {7, 8, 14, 15, 16, 17, 19, 26, 28, 30, 31, 34, 35})
    if (kind == vKind) return true;
  return false;
}

// What the other side becomes when a new position leaves a pair without kind, and where it stays.
struct LayoutCorrection {
  char position;
  char returnBecomes;
  const char* returnKept;
  char flowBecomes;
  const char* flowKept;
};
// If A is placed as flow while the return is at C, the pair AC has no kind. The entry for A moves
// the return to B, giving AB, kind 12. Letters in a kept list stay where they are.
constexpr LayoutCorrection kLayoutCorrections[] = {
    {'A', 'B', "", 'H', "GH"}, {'B', 'G', "", 'A', ""},   {'C', 'D', "", 'D', "DI"},
    {'D', 'C', "", 'C', "CJ"}, {'E', 'F', "", 'F', "FK"}, {'F', 'E', "", 'E', "EL"},
    {'G', 'B', "AB", 'H', ""}, {'H', 'G', "", 'A', "AB"}, {'I', 'L', "LC", 'L', ""},
    {'J', 'I', "ID", 'I', ""}, {'K', 'L', "LE", 'L', ""}, {'L', 'I', "IF", 'I', ""},
    {'M', 'N', "", 'N', ""},   {'N', 'M', "", 'M', ""},   {'O', 'P', "", 'P', ""},
    {'P', 'O', "", 'O', ""},
};

const LayoutCorrection* layoutCorrection(char position) {
  for (const LayoutCorrection& c : kLayoutCorrections)
    if (c.position == position) return &c;
  return nullptr;
}

}  // namespace

char HzAnschlussLayout::flowOf(int kind) {
  return kind >= 0 && kind < kKinds && kLayoutPairs[kind][0] != ' ' ? kLayoutPairs[kind][0] : '\0';
}

char HzAnschlussLayout::returnOf(int kind) {
  return kind >= 0 && kind < kKinds && kLayoutPairs[kind][1] != ' ' ? kLayoutPairs[kind][1] : '\0';
}

// The pair ED is refused although the table holds it as kind 9. The test for a set flow letter
// keeps two empty sides from matching the blank kind 18.
int HzAnschlussLayout::kindOf(char flow, char ret, bool vSet) {
  if (flow == 'E' && ret == 'D') return -1;
  for (int kind = 0; kind < kKinds; ++kind)
    if (flowOf(kind) == flow && returnOf(kind) == ret && flow && (!vSet || layoutVSetKind(kind))) return kind;
  return -1;
}

bool HzAnschlussLayout::visible(char position, bool vSet) {
  return position && (std::strchr("CDEFMN", position) || (!vSet && std::strchr("ABGHIJKLOP", position)));
}

// A kind without letters, such as 18 or -1, is stored but leaves flow and return as they were.
void HzAnschlussLayout::setKind(int newKind) {
  kind = newKind;
  if (!flowOf(newKind)) return;
  flow = flowOf(newKind);
  ret = returnOf(newKind);
}

void HzAnschlussLayout::applyCode(const std::string& text) {
  const int found = text.size() >= 2 ? kindOf(text[0], text[1], false) : -1;
  setKind(found < 0 ? 0 : found);
}

void HzAnschlussLayout::applyIdentifier(const std::string& text) {
  const HzSetIdentifier split = hzSplitSetIdentifier(text);
  tablePath = split.tablePath;
  consumerSet = split.consumerSet;
  position = split.position;
  vSet = !consumerSet.empty() && (consumerSet[0] == 'V' || consumerSet[0] == 'v');
  row = split.row;
  setKind(split.kind);
  refresh();
}

// Falls back to MN for a V set and to AB otherwise, both of which have a kind.
void HzAnschlussLayout::refresh() {
  if (kindOf(flow, ret, vSet) >= 0) return;
  flow = vSet ? 'M' : 'A';
  ret = vSet ? 'N' : 'B';
  kind = kindOf(flow, ret, vSet);
}

void HzAnschlussLayout::chooseConsumerSet(const std::string& name) {
  consumerSet = name;
  vSet = !name.empty() && (name[0] == 'V' || name[0] == 'v');
  refresh();
  // A pair can have a kind and still use a position that a V set does not show, such as FL. It is
  // then replaced by FE, or by HG for other sets.
  if (!visible(flow, vSet) || !visible(ret, vSet)) {
    flow = vSet ? 'F' : 'H';
    ret = vSet ? 'E' : 'G';
  }
  place(flow, true);
  place(ret, false);
}

// Clicking an occupied position again clears that side. Half a pair has no kind, so refresh() then
// restores the default pair.
void HzAnschlussLayout::click(char at, bool left) {
  if (!visible(at, vSet)) return;
  if ((left && at == flow) || (!left && at == ret)) {
    (left ? flow : ret) = '\0';
    refresh();
    return;
  }
  place(at, left);
}

void HzAnschlussLayout::place(char at, bool asFlow) {
  char& own = asFlow ? flow : ret;
  char& other = asFlow ? ret : flow;
  // With AB set, placing B as flow first gives BA. That has no kind, so the correction for B moves
  // the return to G, ending at BG, kind 5.
  if (at == other && at) other = own;  // the two swap places
  own = at;
  if (kindOf(flow, ret, vSet) < 0) {
    if (const LayoutCorrection* c = layoutCorrection(at)) {
      const char becomes = asFlow ? c->returnBecomes : c->flowBecomes;
      const char* kept = asFlow ? c->returnKept : c->flowKept;
      if (!other || !std::strchr(kept, other)) other = becomes;
    }
  }
  // Checked after the correction, which may itself have picked a position hidden for a V set. A
  // cleared side makes the kind -1.
  if (!visible(flow, vSet)) flow = '\0';
  if (!visible(ret, vSet)) ret = '\0';
  kind = kindOf(flow, ret, vSet);
}

void HzAnschlussLayout::setQuantityBoxes(bool single, bool twin) {
  quantity = single ? 1.0f : twin ? 2.0f : 3.0f;
}

// For row 1 and kind 12 the middle part reads "#R01#C12#", followed by the position letter.
std::string HzAnschlussLayout::identifier() const {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "#R%02d#C%02d#", row, kind);
  return tablePath + "#" + consumerSet + numbers + position;
}

// Empty until both sides are set. applyCode() reads only the first two letters, so the added O or
// U does not affect it.
std::string HzAnschlussLayout::code() const {
  if (!flow || !ret) return {};
  return std::string{flow, ret} + (consumerSet.find("SHKO") != std::string::npos ? "O" : "U");
}

}  // namespace heating
