// Reading one data point: the needed columns of a line, thinning, and the x, y, z sources.
#pragma once

namespace quorix {

class SetupReader;

/// What `read_point` found.
enum class PointResult { point = 0, scan_end = 1, file_end = 2 };

/// Reads the next point (honouring take-every-n-th-point and the formulas). Reports bad lines and
/// formula errors and ends the program.
PointResult read_point(double& x, double& y, double& z, SetupReader& reader, bool stop_at_scan_end);

}  // namespace quorix
