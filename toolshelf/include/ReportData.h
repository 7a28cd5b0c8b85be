#pragma once

#include "ToolshelfApi.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct PRINTOBJ;
class CPagePart;

// One named value of a report tree; the extra text is a second fill text (see fillObjectText).
struct VARIABLE {
  std::string name;
  std::string value;
  std::string extra;
};

// The data of a report: named text values and ordered children. A root's children are documents,
// their children the records of the first list level, and so on.
class TOOLSHELF_API CDataTree {
 public:
  CDataTree();
  ~CDataTree();
  CDataTree(const CDataTree&) = delete;
  CDataTree& operator=(const CDataTree&) = delete;

  // Sets a value; names compare without case. Returns 1 when the name existed (its value replaced),
  // 0 when a new variable was appended.
  int AddValue(const std::string& name, const std::string& value);
  // As above; a new variable gets the extra text, an existing one keeps its own.
  int AddValue(const std::string& name, const std::string& value, const std::string& extra);
  int AddValue(const std::string& name, const int& value);
  // The value formatted with format (one floating-point conversion), "%f" when format is null.
  int AddValue(const std::string& name, const double& value, const char* format);
  CDataTree* AddChild();
  void cleanUp();

  const std::vector<VARIABLE>& GetValues() const { return m_values; }
  const std::vector<std::unique_ptr<CDataTree>>& GetChildren() const { return m_children; }

  // 0: the engine does not lay the node out as a document of its own (a node that only carries values).
  int layoutFlag = 1;

 private:
  std::vector<VARIABLE> m_values;
  std::vector<std::unique_ptr<CDataTree>> m_children;
};

// A running sum of a document, declared by a layout object whose variable is SUM(name;decimals).
struct SUM {
  std::string name;
  double total = 0.0;
  int decimals = 0;
};

// The value of a variable: the built-in names (DATE, TIME, CURRENTUSER, ...) first, then the tree's
// own values without regard to case; empty when not found. Only tree itself is searched.
TOOLSHELF_API std::string lookupValue(const CDataTree& tree, const std::string& name);
// The extra text of the first variable named exactly name (case counts); empty when none.
TOOLSHELF_API std::string lookupExtra(const CDataTree& tree, const std::string& name);
// Fills an object's text from its variable.
TOOLSHELF_API void fillObjectText(const CDataTree& tree, PRINTOBJ& object);
// Shows and adds up the running sums of a band as it is written to a page.
TOOLSHELF_API void updateSums(CPagePart& band, std::vector<SUM>& sums);
// "%f" output in the German form: 1234567.891000 with 2 decimals gives "1.234.567,89" (cut, not rounded).
TOOLSHELF_API std::string formatGermanNumber(const std::string& text, int decimals);
// "%f" without regard to the locale, and the leading number of a text (0 when there is none).
TOOLSHELF_API std::string formatFixed(double value);
TOOLSHELF_API double readLeadingDouble(const std::string& text);
// Parses SUM(name;decimals); false for any other variable.
TOOLSHELF_API bool parseSumVariable(const std::string& variable, std::string& name, int& decimals);
