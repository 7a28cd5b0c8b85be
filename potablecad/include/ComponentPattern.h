#pragma once
// What the component classes share beyond the base: the loss-coefficient record, the type-data block,
// dimension texts, the neighbours' connection records and the steps of a component dialog.

#include <cstdint>
#include <string>

struct AnschlussDaten;
class mvkNetBauteil;
namespace ui {
class CWnd;
}

// A loss coefficient: the user's value (-1 none), the determined one and where that came from (-1 none,
// 0 standard value, 1 the pipe system's data, which the user cannot override).
struct ZetaWert {
  double user = -1;
  double determined = 0;
  int32_t source = -1;

  double effective() const;
  bool isUserSet() const { return user >= 0 && source != 1; }
  // 0 or less clears the user's value.
  void setUser(double value) { user = value > 0 ? value : -1; }
  void resetDetermined() {
    determined = 0;
    source = -1;
  }
  void reset() { *this = ZetaWert(); }
};

// The application of the type-data block on a component's entity.
inline constexpr const char* kTypeXDataApp = "MARVEK_1988";

// Reads the component's type-data block of the length, else of the shorter length (the bytes behind it
// 0; none when shorterLength is 0) into the buffer; 1 when one was found, else 0 with the buffer as it
// was.
int readTypeXDataBlock(const mvkNetBauteil& component, void* buffer, int length, int shorterLength = 0);

// The dimension text of a nominal size (the module's string 15227).
std::string formatDnText(int dn);

// The connection record the neighbour attached at the component's connection offers the component;
// null without neighbour or record.
AnschlussDaten* getNeighbourAnschlussData(mvkNetBauteil& component, int connection);
// The index of the connection that holds the object; -1 when none does.
int findConnectionOf(const mvkNetBauteil& component, const mvkNetBauteil* object);

// The dialog's parent: the one given, else the application's main window.
ui::CWnd* componentDialogParent(ui::CWnd* parent);
// The display name as a window title: each line break (CR LF, or a lone one) becomes a blank.
std::string componentDialogTitle(const std::string& displayName);
// After OK: the component's records BT, ANS and MAT go to its entity in the working drawing; the
// status of the write.
int writeComponentRecords(mvkNetBauteil& component);

// Runs a component dialog modally; after OK store copies the members back and the records are written.
// The dialog's result.
template <typename Dialog, typename Store>
int runComponentDialog(mvkNetBauteil& component, Dialog& dialog, Store&& store) {
  const auto result = dialog.DoModal();
  if (result == 1) {
    store();
    writeComponentRecords(component);
  }
  return static_cast<int>(result);
}
