// Hints on the error stream: one line each, given when a run shows the data otherwise than they
// were probably meant, saying how to change that. They never change the document.
#pragma once

#include <string>
#include <string_view>

#include "config/config.h"
#include "input/scan_reader.h"

namespace quorix {

/// The hint for note lines that read as data lines (the two note lines of the data file, read
/// as `data` selects): how to read them as data instead. Empty when either line does not read
/// as data.
std::string notes_hint(const DataSelection& data, std::string_view first, std::string_view second);

/// The hint for points outside the x/y ranges and z values outside the z range: how many, and
/// that autoscaling fits the ranges to the data. Axes that were autoscaled are left out (their
/// outliers are beyond what autoscaling takes in). Empty when nothing is left to say.
std::string range_hint(const RangeTally& tally, AutoscaleFlags autoscaled);

}  // namespace quorix
