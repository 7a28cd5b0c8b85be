#pragma once
// Usage units: groups of draw-off points of which only the largest flows count as drawn at once. The
// drawing keeps the list under "TW_NUTZEINH"; a sizing run binds the units to the captured network and
// adds each unit's share to the flows of the segments that supply it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MARVEKVARS;
class mvkNetBauteil;
class mvkNetContainer;
class mvkNetFliessweg;
class mvkNetTeilstrecke;

class Nutzungseinheit {
 public:
  Nutzungseinheit() = default;

  // The smaller of the count and the number of ids, at least 1.
  int getSimultaneousCount() const;
  bool containsBauteil(const mvkNetBauteil* component) const;
  void addBauteil(mvkNetBauteil* component);
  // The installation's flow paths that end at one of the unit's draw-off points, by medium.
  void collectFliesswege(const mvkNetContainer& network);
  // False when the cold or the warm flow paths (when there are any) meet at no segment.
  bool hasJoinSegments() const;
  // Adds the sum of the unit's largest flows below the segment to its cold (or warm) draw-off part,
  // then does the same on each sub-segment.
  void addUnitFlow(bool cold, mvkNetTeilstrecke* segment) const;
  void markColdFliesswege() const;
  void markWarmFliesswege() const;
  // The same under the names the usage-unit sizing calls them by.
  void collectFlowPaths(const mvkNetContainer& network) { collectFliesswege(network); }
  bool liesInOneSubnet() const { return hasJoinSegments(); }
  void addCalculatedFlows(bool cold, mvkNetTeilstrecke* segment) const { addUnitFlow(cold, segment); }
  void markColdPaths() const { markColdFliesswege(); }
  void markWarmPaths() const { markWarmFliesswege(); }

  int16_t simultaneousCount = 2;  // "NO"
  std::string name;               // "BZ"
  std::vector<std::string> ids;   // "ID": handle texts of the draw-off points
  // References into one captured network, never owned.
  std::vector<mvkNetBauteil*> bauteile;
  std::vector<mvkNetFliessweg*> coldFliesswege;
  std::vector<mvkNetFliessweg*> warmFliesswege;
};

class NutzungseinheitContainer {
 public:
  NutzungseinheitContainer();
  ~NutzungseinheitContainer();
  // Copies hold copies of the units (the settings record is copied whole).
  NutzungseinheitContainer(const NutzungseinheitContainer& other);
  NutzungseinheitContainer& operator=(const NutzungseinheitContainer& other);
  NutzungseinheitContainer(NutzungseinheitContainer&&) noexcept;
  NutzungseinheitContainer& operator=(NutzungseinheitContainer&&) noexcept;

  void removeAll();
  // A unit of the handle texts with the defaults at the end of the list; none for no handles.
  Nutzungseinheit* addUnit(const std::vector<std::string>& handles);
  // Writes the list to "TW_NUTZEINH"; false whether or not it was stored.
  bool save(MARVEKVARS& vars) const;
  // Replaces the list by the stored one: true when none is stored or it was read, false (and an empty
  // list) when the text is no unit list.
  bool load(MARVEKVARS& vars);
  // The "NECON" text of the list and its reading (the two halves of save and load).
  std::string writeText() const;
  bool readText(const std::string& text);
  // Binds the units to the captured network through the flow paths and reports faulty units.
  void checkReferences(mvkNetContainer& network, const std::vector<mvkNetFliessweg*>& fliesswege);
  // buildLinkedFliesswege under the name the usage-unit sizing knows it by.
  static void buildCombinedFlowPaths(mvkNetContainer& network,
                                     std::vector<std::unique_ptr<mvkNetFliessweg>>& out);

  size_t size() const { return units_.size(); }
  bool empty() const { return units_.empty(); }
  Nutzungseinheit* getAt(size_t index) const { return index < units_.size() ? units_[index].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<Nutzungseinheit>> units_;
};

// The network walks of the units.
bool isTeilstreckeInUnit(const mvkNetTeilstrecke* segment, int32_t unit);
void collectUnitIndicesBelow(const mvkNetTeilstrecke* segment, std::vector<int32_t>& indices);
inline void collectUsageUnitIndices(const mvkNetTeilstrecke* segment, std::vector<int32_t>& indices) {
  collectUnitIndicesBelow(segment, indices);
}
void collectVerbraucherBelow(const mvkNetTeilstrecke* segment, std::vector<mvkNetBauteil*>& points);
void collectFliesswegeEndingBelow(const mvkNetTeilstrecke* segment,
                                  const std::vector<mvkNetFliessweg*>& paths,
                                  std::vector<mvkNetFliessweg*>& out);
void collectFliesswegeThrough(const mvkNetTeilstrecke* segment, const std::vector<mvkNetFliessweg*>& paths,
                              std::vector<mvkNetFliessweg*>& out);
bool containsFliessweg(const std::vector<mvkNetFliessweg*>& paths, const mvkNetFliessweg* path);
// The segment where the flow paths meet (marking their segments up to it); null for none.
mvkNetTeilstrecke* findJoinTeilstrecke(const std::vector<mvkNetFliessweg*>& paths);
// The complete flow paths from the main network through linked riser inlets; the caller owns them.
void buildLinkedFliesswege(mvkNetContainer& network, std::vector<std::unique_ptr<mvkNetFliessweg>>& out);
inline void NutzungseinheitContainer::buildCombinedFlowPaths(
    mvkNetContainer& network, std::vector<std::unique_ptr<mvkNetFliessweg>>& out) {
  buildLinkedFliesswege(network, out);
}
// Larger flows first.
bool compareDescending(double a, double b);
