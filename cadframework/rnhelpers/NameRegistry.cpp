/*
 * Keeps an ordered list of names in memory and mirrors it to one joined text in the drawing
 * through a settings service. load() replaces the list, findOrAdd() and addJoined() extend it in
 * memory, and those additions reach the drawing once save() runs.
 */
#include "NameRegistry.h"

#include "MarvekVars.h"

MARVEKVARS& NameRegistry::vars() const {
  if (vars_) return vars_();
  if (MARVEKVARS* module = getMarvekVars()) return *module;
  // Shared by the registries that have no source of their own while no module service is set.
  static MARVEKVARS followsWorkingDrawing;
  return followsWorkingDrawing;
}

void NameRegistry::load() {
  names_.clear();
  MARVEKVARS& store = vars();
  std::string text;
  if (!store.getString(key_, &text, kVarsDrawing)) {
    const std::string empty;
    store.addString(key_, &empty, kVarsDrawing);
    return;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t bar = text.find('|', start);
    std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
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
  MARVEKVARS& store = vars();
  // An answer of 1 means an entry was already there and may hold the old text, so it is
  // overwritten; 2 means it was just created with this text.
  if (store.addString(key_, &text, kVarsDrawing) == 1) store.setString(key_, &text, kVarsDrawingFirst, 0);
}

int NameRegistry::findOrAdd(const std::string& name) {
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  names_.push_back(name);
  return static_cast<int>(names_.size()) - 1;
}

void NameRegistry::addJoined(const std::string& names) {
  std::size_t start = 0;
  while (start <= names.size()) {
    const std::size_t bar = names.find('|', start);
    // findOrAdd ignores empty parts, so unlike in load() they do not end the list: "a||c" adds
    // both a and c.
    findOrAdd(names.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
}

std::string NameRegistry::getAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= names_.size()) return {};
  return names_[static_cast<std::size_t>(index)];
}
