// Finding the x, y and z ranges from the data in a pass of its own.
#pragma once

namespace quorix {

/// Reads the whole data file once with the map's column sources and sets the ranges of the
/// coordinates flagged in `settings.autoscale` from their extremes; reports them on the error
/// stream.
void run_autoscale();

}  // namespace quorix
