/*
 * Keeps an ordered list of names and stores it in one drawing variable, joined by bars. Callers
 * hold a name's position as its number, so names are appended and found ones reused, never sorted.
 */
#include "NameRegistry.h"

#include "MarvekVars.h"
#include "PotableVars.h"

void NameRegistry::load() {
  names_.clear();
  MARVEKVARS& vars = getPotableVars();
  std::string text;
  // A drawing without the variable gets it defined as empty, and the list stays empty.
  if (!vars.getString(key_, &text, kVarsDrawing)) {
    const std::string empty;
    vars.addString(key_, &empty, kVarsDrawing);
    return;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t bar = text.find('|', start);
    std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    // An empty part ends the reading: "A|B||C" gives A and B, and C is dropped. A trailing bar
    // does no harm.
    if (part.empty()) break;
    names_.push_back(std::move(part));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
}

std::string NameRegistry::join() const {
  std::string text;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (i > 0) text += '|';
    text += names_[i];
  }
  return text;
}

void NameRegistry::save() const {
  const std::string text = join();
  // Defined when the drawing has no list yet, so a name registered before its set-up is not lost.
  MARVEKVARS& vars = getPotableVars();
  if (vars.addString(key_, &text, kVarsDrawing) == 1) vars.setString(key_, &text, kVarsDrawingFirst, 0);
}

// Returns the position of the name, appending it if new. An empty name gives -1, for which getAt
// returns an empty string. The change is only in memory until save.
int NameRegistry::findOrAdd(const std::string& name) {
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  names_.push_back(name);
  return static_cast<int>(names_.size()) - 1;
}

std::string NameRegistry::getAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= names_.size()) return {};
  return names_[static_cast<std::size_t>(index)];
}

NameRegistry& getPipeSystemRegistry() {
  static NameRegistry registry("HERSTELLER_SYSTEME_1988");
  return registry;
}
