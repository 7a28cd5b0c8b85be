#pragma once
// What the critical-path searches of one sizing run keep between searches: each flow path's gradient
// and done mark, valid until a segment on it changes. A segment's results depend only on its own and
// its neighbouring segments' values, so after a path is sized the segments on it and those following
// them are compared (size, done mark, results, what their neighbours read) and only the paths through
// a changed one are computed again. Where a segment's calculation reads beyond its neighbours, a change
// makes the paths through it and up to two segments upstream of it invalid. Off for rings (two ways)
// and while the calculation log is written (it lists every computation).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fuelnet {

class mvkGasFliessweg;
class mvkGasTeilstrecke;
class mvkNetAnlage;
class mvkNetTeilstrecke;

class GasSuchstand {
 public:
  explicit GasSuchstand(mvkNetAnlage* installation);
  bool aktiv() const { return aktiv_; }
  size_t anzahl() const { return wege_.size(); }
  mvkGasFliessweg* weg(size_t i) const { return wege_[i]; }
  bool gueltig(size_t i) const { return gueltig_[i] != 0; }
  // The paths made invalid since the last call, in list order (all of them at first); a search walks
  // these, not the whole list.
  std::vector<size_t> nimmOffene();
  // The path's result of this search: done, or its gradient (NaN never becomes the smallest).
  void merkeFertig(size_t i);
  void merkeGradient(size_t i, double gradient);
  // The undone path with the smallest gradient, the first in list order among equals; npos when none.
  size_t kleinster() const { return kandidaten_.empty() ? npos : kandidaten_.begin()->second; }
  double gradient(size_t i) const { return gradient_[i]; }
  // Before and after a path is sized: its way's segments compared, the paths they touch made invalid.
  void vorher(const mvkGasFliessweg& sized);
  void nachher(const mvkGasFliessweg& sized);

  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  struct Stand {
    int nennweite = 0;
    int feste = 0;
    uint8_t fertig = 0;
    double innen = 0;
    double rauh = 0;
    bool operator==(const Stand&) const = default;
  };
  static Stand standVon(mvkGasTeilstrecke& segment);
  // A segment's size, done mark, results and the values its neighbours read, compared to the bit.
  struct Ergebnis {
    std::array<double, 26> werte{};
    bool operator==(const Ergebnis& other) const {
      return std::memcmp(werte.data(), other.werte.data(), sizeof werte) == 0;
    }
  };
  static Ergebnis ergebnisVon(mvkGasTeilstrecke& segment);
  void ungueltig(const mvkNetTeilstrecke* segment);
  void vergessen(size_t i);

  bool aktiv_ = false;
  std::vector<mvkGasFliessweg*> wege_;
  std::vector<char> gueltig_;
  std::vector<double> gradient_;
  std::vector<char> imSatz_;
  std::vector<size_t> offen_;
  std::vector<char> inOffen_;
  std::set<std::pair<double, size_t>> kandidaten_;
  std::unordered_map<const mvkNetTeilstrecke*, std::vector<size_t>> halter_;
  std::unordered_map<const mvkNetTeilstrecke*, std::vector<const mvkNetTeilstrecke*>> vorgaenger_;
  std::vector<std::pair<mvkGasTeilstrecke*, Stand>> vorher_;
  bool nachbarnGenuegen_ = false;  // every segment's calculation reads only its neighbours
  std::vector<std::pair<mvkGasTeilstrecke*, Ergebnis>> ergebnisse_;
  size_t aufDemWeg_ = 0;  // the first entries of `ergebnisse_` are the sized way's segments
};

}  // namespace fuelnet
