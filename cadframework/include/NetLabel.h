#pragma once
// The labels of a CAD module's pipe network: the label settings stored in the drawing, the label
// definitions of the module's ".label" file, generated label blocks, the automatic placement along
// the pipes and the labelling command. Each module derives its label class and keeps one instance.

#include "BasePoint.h"
#include "NetObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class mvkNetComponent;
class mvkNetTeilstreckeBase;
namespace ui {
class CWnd;
}

// One unit alternative of a label value.
struct LabelEinheit {
  std::string name;     // "mm", "m³/h"
  double factor = 0.0;  // internal unit to this unit
};

// One label definition: a value a label can show and how it is written.
struct LabelItem {
  std::vector<LabelEinheit> units;  // in file order
  int32_t visible = 0;
  std::string typeName;  // "float", "double", "long", "int" or "CString"
  std::string text;
  std::string key;
  int32_t hasUnits = 0;
  int32_t unitIndex = 0;
  int32_t showUnit = 0;
  std::string unitsText;
  int32_t decimals = 0;
  std::string prefix;
  std::string suffix;
  int32_t alignment = 0;  // 0 centred, 1 left, 2 right, other: away from the segment
  float textHeight = 3.5f;
  int32_t colour = 256;
  std::string layer = "VONBLOCK";
};

struct mvkLabelSettings {
  void reset() { *this = mvkLabelSettings(); }

  int32_t mode = 2;
  int32_t filter = 0;
  double textHeight = 2.5;
  std::string lastSelectedLayer;
  int32_t viewLabels = 0;
  int32_t referenceLine = 1;
  int32_t userBlock = 1;
  std::string blockLeft;
  std::string blockRight;
  std::string dataKey;
};

// Formats one value with a format that formatValue built: text with "%%" and one conversion
// ('-', precision, f, ld, d or s). The value is converted to what the conversion asks. False (and an
// empty text) for any other format: file text never reaches the C library as a format.
bool formatLabelValue(const std::string& format, double value, std::string& out);
bool formatLabelValue(const std::string& format, const std::string& value, std::string& out);

// The side of a label placed in a direction: above 0.51π and up to 1.5π it is the left block, the angle
// turned by π so the text reads from left to right (true); otherwise the right block, the angle kept.
bool labelReadsFromLeft(double& angle);

class mvkNetLabel : public mvkNetObject {
 public:
  using Definitions = std::vector<std::unique_ptr<LabelItem>>;
  using Segments = std::vector<mvkNetTeilstreckeBase*>;

  mvkNetLabel();
  ~mvkNetLabel() override;

  // The labelling command: 1 when the settings are to be saved, 2 on failure; 0 in the base.
  virtual int labelNetwork(ui::CWnd* parent);
  virtual std::string getMediumKey();
  virtual std::string getBlockLeft();
  virtual std::string getBlockRight();
  // The format of one label value; factor is set to the chosen unit's factor when a unit is shown.
  virtual bool formatValue(const std::string& key, std::string& format, double* factor);
  virtual void loadSettings();
  virtual void saveSettings();

  // Reads the module's ".label" file into the definitions; 1 with definitions afterwards, else 0.
  int loadLabelDefinitions();
  // Reads the definitions of one label file; false (definitions kept) when it is no label file.
  enum class FileResult { kRead, kUnreadable, kNoVersion };
  FileResult readDefinitionFile(const std::string& path);

  // Generated label blocks and labels on the drawing.
  void buildLabelBlock(std::string& name, bool right);
  void removeLabel(const std::string& handle);
  void attachLabelToSegment(const std::string& handle, mvkNetTeilstreckeBase* segment,
                            mvkNetComponent* component, bool replace);
  void attachLabelToComponent(const std::string& handle, mvkNetComponent* component, bool replace);
  void labelSegmentsSimple(const std::string& leftBlock, const std::string& rightBlock,
                           const mvkBasePoint3d& normal, double scale, double rotation,
                           const Segments& segments);
  void labelSegmentsLayout(const std::string& leftBlock, const std::string& rightBlock,
                           const mvkBasePoint3d& normal, double scale, double rotation,
                           const Segments& segments);
  void drawLeaderLine(const mvkBasePoint3d& from, const mvkBasePoint3d& to, const std::string& layer);

  // The body of the labelling command: the segments it may label and the network's components.
  void placeLabels(const Segments& segments, const std::vector<mvkNetComponent*>& components);

  // Null until definitions were read.
  std::unique_ptr<Definitions> definitions;
  mvkLabelSettings settings;

 protected:
  // The module's prefix of variable and block names ("TW", "HZ", "GAS").
  virtual std::string getPrefix() const;
  // Whether a segment passes the label filter.
  bool passesFilter(mvkNetTeilstreckeBase* segment) const;
  // The pick loop of mode 2.
  void pickLabels(const Segments& segments, const std::vector<mvkNetComponent*>& components,
                  const std::string& leftBlock, const std::string& rightBlock, const mvkBasePoint3d& normal,
                  double scale, double viewRotation);
};

// The network modules' name for a label's labelling body.
inline void placeLabelsInteractive(mvkNetLabel& label, const mvkNetLabel::Segments& segments,
                                   const std::vector<mvkNetComponent*>& components) {
  label.placeLabels(segments, components);
}
