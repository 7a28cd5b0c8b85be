#pragma once
// A module-wide list of names kept in the drawing under one settings key as one '|'-joined text;
// a name is addressed by its index, which never changes while the list lives. The drinking-water
// module's pipe systems ("HERSTELLER_SYSTEME_1988": pipe-series key texts, their fourth '#'-field the
// series' identifier) are one.

#include <string>
#include <vector>

class MARVEKVARS;

class NameRegistry {
 public:
  // The settings service the list is read from and written to: the module's (getMarvekVars), and while
  // it has none one that follows the working drawing.
  using VarsSource = MARVEKVARS& (*)();
  explicit NameRegistry(std::string key, VarsSource vars = nullptr) : key_(std::move(key)), vars_(vars) {}

  // Empties the list and reads the text of the drawing (created empty when missing): its parts up to
  // the first empty one.
  void load();
  // The names joined with '|'.
  std::string join() const;
  // Overwrites the drawing's text with join() (defining it when missing).
  void save() const;
  // The index of the name (exact comparison), appending it when missing; -1 for an empty name.
  int findOrAdd(const std::string& name);
  // findOrAdd for each of the '|'-joined names.
  void addJoined(const std::string& names);
  // The name at an index; empty out of range.
  std::string getAt(int index) const;
  int getCount() const { return static_cast<int>(names_.size()); }
  void clear() { names_.clear(); }
  const std::string& key() const { return key_; }

 private:
  MARVEKVARS& vars() const;

  std::string key_;
  VarsSource vars_;
  std::vector<std::string> names_;
};
