// Hints on the error stream: one line each, given when a run shows the data otherwise than they
// were probably meant, saying how to change that. They never change the document.
#pragma once

#include <cstdint>
#include <span>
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

/// What the map's reading saw, for `empty_map_hint`.
struct MapReading {
  std::uint64_t scans = 0;         ///< Scans read.
  std::uint64_t longest_scan = 0;  ///< Points of the longest scan read.
  std::uint64_t strips = 0;        ///< Pairs of scans handed to the map.
  RangeTally tally{};              ///< The points of the scans handed to the map.
  ScanBreak scan_break = ScanBreak::blank_line;  ///< Where scans ended: blank_line, x or y.
  bool missing_drawn = false;  ///< Cells with a missing z are drawn (in a missing colour).
  /// Points read, to tell which coordinate holds in runs: all of the one scan when there was
  /// one, else the first points.
  std::span<const double> x{}, y{};
};

/// The reading of `scans` after the map, which handed it `strips` pairs of scans.
MapReading map_reading(const ScanReader& scans, std::uint64_t strips, ScanBreak scan_break,
                       bool missing_drawn);

/// The hint for a map that drew no cell, saying why: no point read, a single scan (and where
/// --scans would break it), scans of one point, no two neighbouring scans to pair, every point
/// outside the x/y ranges, or every z missing. Empty when the map may have drawn a cell; it then
/// leaves the word to `range_hint`.
std::string empty_map_hint(const MapReading& reading, const DataSelection& data,
                           AutoscaleFlags autoscaled);

}  // namespace quorix
