// Label definition files of the CAD modules: read into definitions, and every definition's format
// built and used on a number and a text.
#include "fuzz/FuzzEntry.h"

#include "NetLabel.h"

MVK_FUZZ_TARGET(labelfile) {
  mvkfuzz::QuietMessages();
  mvkNetLabel label;
  if (label.readDefinitionFile(mvkfuzz::ScratchFile(data, size, "tw.label")) !=
          mvkNetLabel::FileResult::kRead ||
      !label.definitions)
    return 0;
  for (const auto& item : *label.definitions) {
    std::string format, shown;
    double factor = -1;
    label.formatValue(item->key, format, &factor);
    formatLabelValue(format, 1234.5678 * factor, shown);
    formatLabelValue(format, item->text, shown);
  }
  return 0;
}
