#include "ComponentPattern.h"

#include "DllDialog.h"
#include "NetBauteil.h"
#include "XDataFiler.h"
#include "cad/Database.h"
#include "ui/App.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr unsigned kComponentPatternDnText = 15227;
}

double ZetaWert::effective() const {
  if (source == 1) return determined;
  return user >= 0 ? user : determined;
}

int readTypeXDataBlock(const mvkNetBauteil& component, void* buffer, int length, int shorterLength) {
  const RESBUFCLASS* data = component.getEntityData();
  if (!data || !buffer || length <= 0) return 0;
  std::vector<unsigned char> block(static_cast<size_t>(length), 0);
  if (readXDataBinary(data, length, block.data(), kTypeXDataApp, 1)) {
    std::memcpy(buffer, block.data(), block.size());
    return 1;
  }
  if (shorterLength <= 0 || shorterLength >= length) return 0;
  if (!readXDataBinary(data, shorterLength, block.data(), kTypeXDataApp, 1)) return 0;
  std::memcpy(buffer, block.data(), block.size());  // the bytes the shorter block lacks stay 0
  return 1;
}

std::string formatDnText(int dn) {
  std::string format;
  if (!mvkLoadString(format, kComponentPatternDnText) || format.empty()) format = "DN%d";
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), dn);
  return text;
}

int findConnectionOf(const mvkNetBauteil& component, const mvkNetBauteil* object) {
  if (!object) return -1;
  for (int index = 0; index < component.getConnectionCount(); ++index) {
    mvkNetBauteil* attached = nullptr;
    if (component.getAnschlussObject(index, attached) && attached == object) return index;
  }
  return -1;
}

AnschlussDaten* getNeighbourAnschlussData(mvkNetBauteil& component, int connection) {
  mvkNetBauteil* neighbour = nullptr;
  if (!component.getAnschlussObject(connection, neighbour) || !neighbour) return nullptr;
  return neighbour->getAnschlussData(&component);
}

ui::CWnd* componentDialogParent(ui::CWnd* parent) {
  return parent ? parent : ui::AfxGetMainWnd();
}

std::string componentDialogTitle(const std::string& displayName) {
  std::string title;
  title.reserve(displayName.size());
  for (size_t i = 0; i < displayName.size(); ++i) {
    const char c = displayName[i];
    if (c == '\r' && i + 1 < displayName.size() && displayName[i + 1] == '\n') {
      title += ' ';
      ++i;
    } else {
      title += (c == '\r' || c == '\n') ? ' ' : c;
    }
  }
  return title;
}

int writeComponentRecords(mvkNetBauteil& component) {
  return component.writeToEntity(cad::workingDatabase(), {2, 8, 9});
}
