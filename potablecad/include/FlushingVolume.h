#pragma once
// The flushing volume of automatic flushing points: the water content of the run that feeds the point,
// from the point back upstream until the run meets a branch.

class mvkNetFliessweg;
class mvkNetTeilstreckeIterator;

// Appends the segments of the flushing run of a flow path that ends at a draw-off point.
void collectFlushingSegments(mvkNetFliessweg& path, mvkNetTeilstreckeIterator& segments);
// The water content of the flushing run (m³).
float getFlushingVolume(mvkNetFliessweg& path);
// Stores the determined volume on every automatic flushing point unless the user entered one, and
// writes the point to its drawing entity (declared with the run's steps).
void storeFlushingVolumes();
