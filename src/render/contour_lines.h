// Contour lines of the map, found a strip at a time: each quadrangle between two scans is
// contoured by marching squares, and the pieces are joined into lines across quadrangles and
// strips. Only the ends of lines that wait on the current scan are kept between strips, so memory
// follows the scans' width, not the file's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorix {

/// A point of a contour line, on the page.
struct ContourPoint {
  double x;
  double y;
  bool operator==(const ContourPoint&) const = default;
};

/// Receives the contour lines as they are finished.
class ContourSink {
 public:
  virtual ~ContourSink() = default;
  /// A line of the level `level` (an index into the levels). A closed line ends where it began
  /// and its last point is not repeated. A line longer than the contourer keeps in memory comes
  /// as several open pieces that meet end to end; where the line was open at one end only, each
  /// begins where the one before ended.
  virtual void line(std::size_t level, std::span<const ContourPoint> points, bool closed) = 0;
};

/// One scan as the contourer reads it: its page points and z values (nan where missing).
struct ContourScan {
  const double* x;
  const double* y;
  const double* z;
  std::size_t count;
};

/// Finds the contour lines of the levels given, strip after strip.
class StripContourer {
 public:
  /// `levels` in the z the colours use; `longest` is the number of points a line may gather
  /// before it is handed to `sink` in pieces.
  StripContourer(std::vector<double> levels, ContourSink& sink, std::size_t longest = 4096);

  /// Contours the strip between `previous` and `current`: the quadrangles of corners
  /// previous[i + k], previous[i + k + 1], current[j + k + 1], current[j + k] for k below
  /// `quadrangles`. `previous` must be the `current` of the strip before, if it directly
  /// preceded; a strip that does not follow on (after a gap in the scans) calls `break_lines`
  /// first.
  void strip(const ContourScan& previous, const ContourScan& current, std::size_t i,
             std::size_t j, std::size_t quadrangles);

  /// Ends every line that waits on the current scan: the next strip does not continue it.
  void break_lines();

  /// Hands every line still open to the sink. Call once, after the last strip.
  void finish() { break_lines(); }

  /// The lines held at the moment (for measuring memory).
  std::size_t open_lines() const { return open_count_; }

  /// Whether every line held has an end that waits on the current scan, as it must between
  /// strips: a line no later strip can reach is handed on, not kept.
  bool every_line_waits() const;

 private:
  // Where a line ends: on an edge of the grid. The edges along the current scan are the only
  // ones a later strip can reach.
  enum class EdgeKind : std::uint8_t { along_previous, along_current, across };
  using EdgeKey = std::uint64_t;
  struct End {
    std::size_t line;
    bool back;  // the line's back end, else its front
  };
  // A line's points, growing at both ends: those added at the front are kept reversed in
  // `head`, so that both ends grow at the back of a vector and turning the line round is a swap.
  // (A deque would cost half a kilobyte a line, and thousands of lines can be open at once.)
  class Points {
   public:
    std::size_t size() const { return head_.size() + tail_.size(); }
    bool empty() const { return head_.empty() && tail_.empty(); }
    void push_front(ContourPoint p) { head_.push_back(p); }
    void push_back(ContourPoint p) { tail_.push_back(p); }
    ContourPoint front() const { return head_.empty() ? tail_.front() : head_.back(); }
    ContourPoint back() const { return tail_.empty() ? head_.front() : tail_.back(); }
    void reverse() { std::swap(head_, tail_); }
    /// Appends the points of `other` in their order.
    void append(const Points& other) {
      tail_.insert(tail_.end(), other.head_.rbegin(), other.head_.rend());
      tail_.insert(tail_.end(), other.tail_.begin(), other.tail_.end());
    }
    /// Copies the points in their order into `out`.
    void copy_to(std::vector<ContourPoint>& out) const {
      out.assign(head_.rbegin(), head_.rend());
      out.insert(out.end(), tail_.begin(), tail_.end());
    }
    /// Leaves the points `a` and `b`.
    void assign(ContourPoint a, ContourPoint b) {
      head_.clear();
      tail_.assign({a, b});
    }
    /// Leaves the one point `a`.
    void assign(ContourPoint a) {
      head_.clear();
      tail_.assign({a});
    }
    /// Forgets the points and gives their memory back.
    void release() {
      std::vector<ContourPoint>().swap(head_);
      std::vector<ContourPoint>().swap(tail_);
    }

   private:
    std::vector<ContourPoint> head_, tail_;
  };
  struct Line {
    Points points;
    std::size_t level = 0;
    EdgeKey front_key = 0;    // the edge of an open end
    EdgeKey back_key = 0;
    bool front_done = false;  // the front end lies where no quadrangle follows
    bool back_done = false;
  };

  static EdgeKey key(EdgeKind kind, std::size_t index, std::size_t level);
  void segment(std::size_t level, EdgeKey from_key, ContourPoint from, EdgeKey to_key,
               ContourPoint to);
  std::size_t new_line(std::size_t level);
  void attach(std::size_t line, bool back, EdgeKey key);
  void reverse(std::size_t line);
  void end_line(std::size_t line, bool closed);
  void mark_done(const End& end);
  void flush_if_long(std::size_t line);

  std::vector<double> levels_;
  bool ascending_;  ///< The levels ascend: those a quadrangle spans are found by bisection.
  ContourSink& sink_;
  std::size_t longest_;
  std::vector<Line> lines_;
  std::vector<std::size_t> free_lines_;
  std::size_t open_count_ = 0;
  // The open ends of the lines, by the edge they lie on.
  std::unordered_map<EdgeKey, End> ends_;
  std::unordered_map<EdgeKey, End> waiting_;  ///< The ends that wait, gathered at a strip's end.
  std::vector<std::size_t> ended_;            ///< The lines ended there.
  std::vector<ContourPoint> piece_;  // a line's points, handed to the sink
};

}  // namespace quorix
