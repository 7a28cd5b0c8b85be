#pragma once
// Steps of a sizing run that belong to other calculations: the ring mains, the circulation, the
// hot-water ejection and the flushing volumes, each defined with its calculation. A run calls them in
// their places.

class mvkNetTeilstrecke;

// Circulation records and flow dividers of every circulation installation, before the sizing.
void prepareZirkDaten();
// The ring-main pass, before (true) and after (false) the pipe sizing.
void sizeRingMains(bool firstPass);
void checkVenturiNozzles();
// The water content (m³) of the ring that holds the segment; 0 outside rings.
double getRingWaterVolume(const mvkNetTeilstrecke& segment);
void calculateZirkulation();
void checkEjectionTime();
void storeFlushingVolumes();
