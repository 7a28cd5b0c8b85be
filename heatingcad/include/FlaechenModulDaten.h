#pragma once
// The panel-heating module data: the manufacturer's concrete-core modules with their variants, read
// from the scrambled "<manufacturer key>BkModule.defx" of the module's "Support" folder and searched by
// module name and size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One variant of a module.
struct mvkFlaechenModulEintrag {
  std::string text;
  double length = 0;        // m
  double width = 0;         // m
  double moduleFactor = 0;  // heat output per specific heat output
  double pipeLength = 0;    // m
  int32_t number = 0;
};

// One module with its variants in file order.
class mvkFlaechenModulModell {
 public:
  std::string name;
  double value1 = 0;
  double pipeRoughness = 0;      // mm
  double pipeInnerDiameter = 0;  // mm
  std::vector<std::unique_ptr<mvkFlaechenModulEintrag>> entries;

  // The name and the three values (not the variants).
  void copyHeaderFrom(const mvkFlaechenModulModell& other);
};

class mvkFlaechenModulDaten {
 public:
  // The module's store, made empty on first use and kept to the end of the process.
  static mvkFlaechenModulDaten* getInstance();

  // Reads the file of that name in the module's "Support" folder: its plain text goes to a temporary
  // file of its own, which is deleted again. False (store not loaded) when the file is missing (with
  // "Fehler beim Öffnen der Datei %s !") or cannot be unscrambled; true otherwise, also when its first
  // line is no module data header and nothing was read.
  bool load(const std::string& fileName);
  // Reads the plain text of a module data file into the store, which counts as loaded.
  void readText(const std::string& text);
  // The variant of that width and length (within 1e-10) of the first module of the name that has one;
  // false when none has (the model then holds the last module of that name). The store is loaded on
  // first use.
  bool findModule(const std::string& name, double width, double length, mvkFlaechenModulModell& model,
                  mvkFlaechenModulEintrag& variant);

  bool isLoaded() const { return loaded_; }
  const std::vector<std::unique_ptr<mvkFlaechenModulModell>>& models() const { return models_; }
  // Empties the store and marks it unloaded.
  void reset();

 private:
  bool loaded_ = false;
  std::vector<std::unique_ptr<mvkFlaechenModulModell>> models_;
};
