#pragma once
// Where a radiator's flow and return join it: sixteen positions "A" to "P" on the radiator's picture,
// the installation kind (0 to 37) their pair gives, and the texts that store the choice at the
// component: the set identifier "<table path>#<consumer set>#R<row>#C<kind>#<position text>" and the
// connection code (flow letter, return letter, "O" for a consumer set named "SHKO…", else "U").
// What the connection-set dialog shows and changes, without its window.

#include <string>

namespace heating {

class HzAnschlussLayout {
 public:
  static constexpr int kKinds = 38;

  // The position pair of a kind ('\0' for none: kind 18 and kinds outside 0-37).
  static char flowOf(int kind);
  static char returnOf(int kind);
  // The kind of a pair (E-D gives none; for a V-set only the V-set kinds count); -1 for none.
  static int kindOf(char flow, char ret, bool vSet);

  // A kind of 18 or outside 0-37 is stored and leaves the positions.
  void setKind(int kind);
  // The kind of the code's first two letters (0 for any other code) and its pair.
  void applyCode(const std::string& code);
  // The identifier's pipe-system table, consumer set, row and kind (its pair), then the positions
  // refreshed; its position text kept.
  void applyIdentifier(const std::string& identifier);
  // The consumer set chosen: V-set by its first letter; a pair now hidden becomes F-E (V-set) or
  // H-G, and both positions are placed again.
  void chooseConsumerSet(const std::string& name);
  // A left (flow) or right (return) click on a position: on the same position it clears it (the
  // default pair then), else the position is placed.
  void click(char position, bool left);
  // Flow or return to a position: the other moves out of its way or is corrected to a pair with a
  // kind; a hidden position is cleared; the kind follows the pair.
  void place(char position, bool flow);
  // A pair without kind becomes the default pair: M-N for a V-set, A-B otherwise.
  void refresh();
  static bool visible(char position, bool vSet);

  // The check boxes of the single (1395) and the double set (1394): quantity 1, 2, else 3.
  void setQuantityBoxes(bool single, bool twin);

  std::string identifier() const;
  std::string code() const;

  char flow = 'H';
  char ret = 'G';
  int kind = 4;
  int row = 0;
  bool vSet = false;
  float quantity = 3;
  std::string tablePath;
  std::string consumerSet;
  std::string position;
};

}  // namespace heating
