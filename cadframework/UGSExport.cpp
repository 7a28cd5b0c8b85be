/*
 * Exports positions as text lines with fixed columns: a dated header, then an A line for each
 * position that has an article number. Export gathers the lines in memory before it writes, so a
 * quantity that does not fit ends the export before the file is written. QuantityText reports that
 * case with an empty text. The result is the number of A lines, or -1 when no file name was taken,
 * a quantity did not fit or writing failed.
 */
#include "UGSExport.h"

#include "ExportFileChoice.h"
#include "MarvekLib.h"
#include "MvkStrUtil.h"
#include "ReportUtil.h"
#include "os/Clock.h"
#include "os/MessageBox.h"
#include "ui/FileDialog.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace ugsexport {

std::string QuantityText(float quantity) {
  if (!std::isfinite(quantity)) return {};
  // The shortest decimal text that reads back as this float, shifted by three places as text.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, quantity, std::chars_format::fixed);
  if (result.ec != std::errc()) return {};
  std::string text(buffer, result.ptr);
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  const size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  // Pads or cuts to three decimals without rounding: 2.5 becomes 00002500 and 1.2349 becomes
  // 00001234.
  fraction.resize(3, '0');
  std::string digits = whole + fraction;
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty()) return "00000000";
  // The sign takes one of the eight places: 99999 still fits as 99999000, but -10000 needs eight
  // digits and yields an empty text.
  const size_t width = negative ? 7 : 8;
  if (digits.size() > width) return {};
  return (negative ? "-" : "") + std::string(width - digits.size(), '0') + digits;
}

}  // namespace ugsexport

int CUGSExport::Export(const std::string& name) {
  if (!asciiexport::TakeFileName(fileName, name, "UGS", ".UGS",
                                 "UGS-Datei (*.UGS)|*.UGS|Alle Dateien (*.*)|*.*||",
                                 ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, nullptr))
    return -1;
  std::tm today{};
  os::LocalTime(os::GetSystemTime(), today);
  char header[64];
  std::strftime(header, sizeof header, "V %y%m%d Artikel aus Rohrnetzberechnung", &today);
  std::vector<std::string> lines{header};
  bool tooBig = false;
  asciiexport::ForEachPosition(*this, [&](const exportPosition& p) {
    // The callback has no way to end the loop, so the flag makes it pass over the remaining
    // positions.
    if (p.articleNumber.empty() || tooBig) return;
    const std::string quantity = ugsexport::QuantityText(p.quantity);
    if (quantity.empty()) {
      tooBig = true;
      return;
    }
    lines.push_back("A " + asciiexport::FixedField(p.manufacturer, 4, false) +
                    asciiexport::FixedField(p.articleNumber, 17, true) + quantity +
                    asciiexport::FixedField(p.unit, 4, false));
  });
  if (tooBig) {
    asciiexport::ShowBigNumber();
    return -1;
  }
  if (!mvkStrUtil::writeStringlistToFile(lines, fileName.c_str(), kCodePageOneByte)) {
    mvkMessageBox(getLangText("Dateifehler !"), os::MB_OK);
    return -1;
  }
  return static_cast<int>(lines.size()) - 1;
}
