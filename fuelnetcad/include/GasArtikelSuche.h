#pragma once
// The article candidates a component offers in its material page: the two passes over the article
// database that the flow monitor, the cocks and the appliance share, and the catalogue a search sets
// for its duration.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CMatTableBody;

namespace fuelnet {

class mvkNetBauteil;

// Candidates as the material page lists them: article texts and their short texts, one for one.
struct GasArtikelListen {
  std::vector<std::string> artikel;
  std::vector<std::string> kurztexte;
  // The article's text and its short text (the set's short texts when it has none).
  void add(uint32_t article);
};

// Pass 1 looks the table up under the component's pipe-system table when that table's manufacturer
// and the catalogue both are the container's catalogue and `underSystem` holds, else in every record;
// pass 2 looks up "<catalogue>\Gas.<table>". `collect` runs on each table found; the first pass that
// adds a candidate ends the search. Nothing without pipe-system data.
void gasArtikelSuche(const mvkNetBauteil& component, const std::string& catalogue, bool underSystem,
                     const char* table, const std::function<void(CMatTableBody*, GasArtikelListen&)>& collect,
                     GasArtikelListen& found);

// Sets a catalogue text for the duration of a search and puts the old one back on every way out.
class GasKatalogScope {
 public:
  GasKatalogScope(std::string& catalogue, const std::string& text)
      : catalogue_(catalogue), saved_(catalogue) {
    catalogue_ = text;
  }
  ~GasKatalogScope() { catalogue_ = saved_; }
  GasKatalogScope(const GasKatalogScope&) = delete;
  GasKatalogScope& operator=(const GasKatalogScope&) = delete;

 private:
  std::string& catalogue_;
  std::string saved_;
};

}  // namespace fuelnet
