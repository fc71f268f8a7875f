// The image form's picture as document text: records of repeated rows, the Up predictor,
// Flate and ASCII85.
#include "render/image_data.h"

#include <zlib.h>
#if defined(QUORIX_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "render/color_map.h"

namespace quorix {
namespace {

// Writes bytes as ASCII85 text in lines of 75 to 79 characters, gathered in a buffer that goes to
// the document whenever it is nearly full.
class Ascii85Writer {
 public:
  explicit Ascii85Writer(DocumentWriter& out) : out_(out) { text_.reserve(buffer_size + 128); }

  void put(const unsigned char* data, std::size_t size) {
    std::size_t i = 0;
    // Completes a group begun by the last call, then takes whole groups straight from the data.
    while (filled_ > 0 && i < size) add_byte(data[i++]);
    for (; i + 4 <= size; i += 4) {
      write_group(static_cast<std::uint32_t>(data[i]) << 24 | data[i + 1] << 16 |
                      data[i + 2] << 8 | data[i + 3],
                  4);
    }
    while (i < size) add_byte(data[i++]);
  }

  /// Writes the last partial group and the end mark.
  void close() {
    if (filled_ > 0) write_group(group_ << 8 * (4 - filled_), filled_);
    text_ += "~>\n";
    flush();
    group_ = 0;
    filled_ = 0;
    column_ = 0;
  }

 private:
  static constexpr std::size_t buffer_size = 1 << 16;

  void add_byte(unsigned char byte) {
    group_ = group_ << 8 | byte;
    if (++filled_ == 4) {
      write_group(group_, 4);
      group_ = 0;
      filled_ = 0;
    }
  }

  // A group of four bytes is five digits, or "z" when all are zero; a last group of n bytes
  // is its first n + 1 digits.
  void write_group(std::uint32_t value, int n) {
    if (n == 4 && value == 0) {
      text_ += 'z';
      ++column_;
    } else {
      char digits[5];
      for (int k = 4; k >= 0; --k) {
        digits[k] = static_cast<char>('!' + value % 85);
        value /= 85;
      }
      text_.append(digits, static_cast<std::size_t>(n) + 1);
      column_ += static_cast<std::size_t>(n) + 1;
    }
    if (column_ >= 75) {
      text_ += '\n';
      column_ = 0;
      if (text_.size() >= buffer_size) flush();
    }
  }

  void flush() {
    out_ << std::string_view(text_);
    text_.clear();
  }

  DocumentWriter& out_;
  std::string text_;
  std::uint32_t group_ = 0;
  int filled_ = 0;
  std::size_t column_ = 0;
};

// Deflates bytes into ASCII85 text. The fastest level: the data are mostly long runs and
// predicted rows, which it compresses nearly as well as the default level does, at a fraction of
// the time.
class FlateAscii85Writer {
 public:
  explicit FlateAscii85Writer(DocumentWriter& out) : text_(out) {
    if (deflateInit(&stream_, Z_BEST_SPEED) != Z_OK) throw std::bad_alloc();
  }
  ~FlateAscii85Writer() { deflateEnd(&stream_); }
  FlateAscii85Writer(const FlateAscii85Writer&) = delete;
  FlateAscii85Writer& operator=(const FlateAscii85Writer&) = delete;

  void put(const unsigned char* data, std::size_t size) { run(data, size, Z_NO_FLUSH); }
  void close() {
    run(nullptr, 0, Z_FINISH);
    text_.close();
  }

 private:
  void run(const unsigned char* data, std::size_t size, int flush) {
    stream_.next_in = const_cast<unsigned char*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    int result;
    do {
      stream_.next_out = buffer_.data();
      stream_.avail_out = static_cast<uInt>(buffer_.size());
      result = deflate(&stream_, flush);
      text_.put(buffer_.data(), buffer_.size() - stream_.avail_out);
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && result == Z_OK));
  }

  Ascii85Writer text_;
  z_stream stream_{};
  std::array<unsigned char, 1 << 15> buffer_{};
};

// One piece of data and its compressed form, with the memory both need, taken at the start.
class Piece {
 public:
  /// The most bytes a piece holds.
  static constexpr std::size_t capacity = std::size_t{1} << 20;

  Piece() {
    input_.reserve(capacity);
#if defined(QUORIX_HAVE_LIBDEFLATE)
    compressor_ = libdeflate_alloc_compressor(1);
    if (compressor_ == nullptr) throw std::bad_alloc();
    output_size_ = libdeflate_zlib_compress_bound(compressor_, capacity);
#else
    output_size_ = compressBound(static_cast<uLong>(capacity));
#endif
    output_.reset(new unsigned char[output_size_]);
  }
  ~Piece() {
#if defined(QUORIX_HAVE_LIBDEFLATE)
    libdeflate_free_compressor(compressor_);
#endif
  }
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;

  bool empty() const { return input_.empty(); }
  bool has_room(std::size_t size) const { return input_.size() + size <= capacity; }
  void put(const unsigned char* data, std::size_t size) {
    input_.insert(input_.end(), data, data + size);
  }

  /// Compresses the piece into a zlib stream; the size is 0 when that failed. It touches only
  /// this piece, so two pieces compress at once.
  void compress() noexcept {
#if defined(QUORIX_HAVE_LIBDEFLATE)
    compressed_ = libdeflate_zlib_compress(compressor_, input_.data(), input_.size(),
                                           output_.get(), output_size_);
#else
    uLongf size = static_cast<uLongf>(output_size_);
    compressed_ = compress2(output_.get(), &size, input_.data(), static_cast<uLong>(input_.size()),
                            Z_BEST_SPEED) == Z_OK
                      ? size
                      : 0;
#endif
  }

  /// Writes the compressed piece as an ASCII85 section and empties the piece.
  void write(Ascii85Writer& text) {
    if (compressed_ == 0) throw std::bad_alloc();  // cannot happen: the output holds the bound
    text.put(output_.get(), compressed_);
    text.close();
    input_.clear();
    compressed_ = 0;
  }

 private:
  std::vector<unsigned char> input_;
  // Left unfilled: only the pages a piece writes are ever touched.
  std::unique_ptr<unsigned char[]> output_;
  std::size_t output_size_ = 0;
  std::size_t compressed_ = 0;
#if defined(QUORIX_HAVE_LIBDEFLATE)
  libdeflate_compressor* compressor_ = nullptr;
#endif
};

// Compresses whole pieces of data, each into a zlib stream of its own written as an ASCII85
// section: libdeflate where the build has it (several times faster than zlib at its fastest
// level, for the same size), else zlib. Pieces go in pairs, the second compressed on a thread of
// its own while this one compresses the first; the document receives them in order, so it is
// the same whether the thread could be started or not.
class PieceCompressor {
 public:
  explicit PieceCompressor(DocumentWriter& out) : text_(out) {}

  /// Room for `size` more bytes in the piece.
  bool has_room(std::size_t size) const { return pieces_[filling_].has_room(size); }
  void put(const unsigned char* data, std::size_t size) { pieces_[filling_].put(data, size); }

  /// Ends the piece, if it holds anything, and starts the next.
  void end_piece() {
    if (pieces_[filling_].empty()) return;
    if (filling_ == 0)
      filling_ = 1;
    else
      write_pieces();
  }

  /// Writes what is left.
  void finish() { write_pieces(); }

 private:
  void write_pieces() {
    if (filling_ == 1 && !pieces_[1].empty()) {
      compress_pair();
    } else {
      pieces_[0].compress();
    }
    if (!pieces_[0].empty()) pieces_[0].write(text_);
    if (!pieces_[1].empty()) pieces_[1].write(text_);
    filling_ = 0;
  }

  void compress_pair() {
    std::optional<std::jthread> helper;
    try {
      helper.emplace([this] { pieces_[1].compress(); });
    } catch (const std::system_error&) {
      // No thread to be had: both pieces are compressed here.
    } catch (const std::bad_alloc&) {
    }
    pieces_[0].compress();
    if (helper)
      helper->join();
    else
      pieces_[1].compress();
  }

  Ascii85Writer text_;
  std::array<Piece, 2> pieces_;
  std::size_t filling_ = 0;  ///< The piece that takes the data.
};

std::string number_text(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

// Packs a row two samples to three bytes; it ends on a byte.
void pack_row(const std::uint16_t* s, int width, unsigned char* packed) {
  std::size_t k = 0;
  int c = 0;
  for (; c + 1 < width; c += 2) {
    packed[k++] = static_cast<unsigned char>(s[c] >> 4);
    packed[k++] = static_cast<unsigned char>((s[c] & 15) << 4 | s[c + 1] >> 8);
    packed[k++] = static_cast<unsigned char>(s[c + 1] & 255);
  }
  if (c < width) {
    packed[k++] = static_cast<unsigned char>(s[c] >> 4);
    packed[k] = static_cast<unsigned char>((s[c] & 15) << 4);
  }
}

// The eight-bit sample of each twelve-bit one: the nearest of 255 gray steps, and 255 for the
// uncovered sample.
const std::array<unsigned char, 4096>& eight_bit_samples() {
  static const std::array<unsigned char, 4096> table = [] {
    std::array<unsigned char, 4096> t{};
    for (int s = 0; s < 4096; ++s)
      t[static_cast<std::size_t>(s)] = static_cast<unsigned char>(
          s >= GrayImage::uncovered
              ? eight_bit_uncovered
              : (s * eight_bit_steps + GrayImage::gray_steps / 2) / GrayImage::gray_steps);
    return t;
  }();
  return table;
}

// Packs a row a sample to a byte.
void pack_row_eight(const std::uint16_t* s, int width, unsigned char* packed) {
  const std::array<unsigned char, 4096>& table = eight_bit_samples();
  for (int c = 0; c < width; ++c) packed[c] = table[std::min<std::size_t>(s[c], 4095)];
}

// The data are records, one for each run of equal rows: the run's length in two bytes (high byte
// first), then the row packed. Each record is a row of the Up predictor (its tag byte, then each
// byte less the one above it in the record before), so that a record like the one before
// deflates to little. The records go in pieces of about a megabyte, each compressed on its own:
// the predictor starts again in each piece, as the reader's does in each new filter.
class RecordWriter {
 public:
  /// Records of rows packed into `row_size` bytes.
  explicit RecordWriter(std::size_t row_size)
      : record_size_(2 + row_size),
        record_(record_size_),
        above_(record_size_, 0),
        predicted_(1 + record_size_) {
    predicted_[0] = 2;  // the Up predictor's tag
  }

  /// The length of a record, without the tag.
  std::size_t record_size() const { return record_size_; }

  /// Writes the records of `height` rows: `same(a, b)` says whether rows a and b are equal,
  /// `pack(r, bytes)` packs row r.
  template <typename Same, typename Pack>
  void write(PieceCompressor& data, int height, Same same, Pack pack) {
    const int h = height;
    for (int r = 0; r < h;) {
      int run = 1;
      while (r + run < h && run < longest_row_run && same(r + run, r)) ++run;
      record_[0] = static_cast<unsigned char>(run >> 8);
      record_[1] = static_cast<unsigned char>(run & 255);
      pack(r, record_.data() + 2);
      if (!data.has_room(predicted_.size())) {
        data.end_piece();
        std::fill(above_.begin(), above_.end(), 0);
      }
      for (std::size_t k = 0; k < record_size_; ++k)
        predicted_[k + 1] = static_cast<unsigned char>(record_[k] - above_[k]);
      data.put(predicted_.data(), predicted_.size());
      record_.swap(above_);
      r += run;
    }
    data.finish();
  }

 private:
  std::size_t record_size_;
  std::vector<unsigned char> record_, above_, predicted_;
};

}  // namespace

void write_image(DocumentWriter& out, const ImageFrame& frame, const GrayImage& image,
                 SampleDepth depth) {
  const int w = image.width(), h = image.height();
  const bool twelve = depth == SampleDepth::twelve;
  const int steps = twelve ? GrayImage::gray_steps : eight_bit_steps;
  const int uncovered = twelve ? GrayImage::uncovered : eight_bit_uncovered;
  // All the memory is taken before the first word is written: a picture written after the
  // memory ran out is written whole or not at all.
  RecordWriter records(twelve ? (static_cast<std::size_t>(w) * 3 + 1) / 2
                              : static_cast<std::size_t>(w));
  PieceCompressor data(out);
  const std::size_t packed_size = records.record_size() - 2;
  const std::string flate = "<< /Predictor 12 /Columns " + std::to_string(packed_size + 2) +
                            " >> /FlateDecode filter";
  // The colour of each gray sample comes from the document's own colour operator, so the image
  // and the legend agree whatever that operator does: a table of a colour for each gray step is
  // filled by it before the image is drawn, and the uncovered sample is masked. The image reads
  // its rows through a procedure that hands out each record's row as often as its count says.
  out << "\n%quorix_image\n10 dict begin gsave\n";
  write_color_table(out, uncovered + 1, steps);
  out << number_text(frame.origin_x) << ' ' << number_text(frame.origin_y) << " translate "
      << number_text(w * frame.pixel) << ' ' << number_text(h * frame.pixel) << " scale\n"
      << "[/Indexed /DeviceRGB " << uncovered << " qxlut] setcolorspace\n"
      << "/qxa currentfile /ASCII85Decode filter def /qxf qxa " << flate << " def\n"
      // Each piece of the data ends its filters; the next piece's start where it ends.
      << "/qxp {qxa flushfile /qxa currentfile /ASCII85Decode filter def /qxf qxa " << flate
      << " def} def\n"
      << "/qxc 2 string def /qxr " << static_cast<long long>(packed_size) << " string def /qxn 0 def\n"
      << "{<< /ImageType 4 /Width " << w << " /Height " << h << " /BitsPerComponent "
      << (twelve ? 12 : 8) << " /Decode [0 " << uncovered << "]\n   /ImageMatrix [" << w
      << " 0 0 " << h << " 0 0] /MaskColor [" << uncovered << "]\n"
      << "   /DataSource {qxn 0 eq {qxf qxc readstring {pop} {pop qxp qxf qxc readstring pop pop} ifelse\n"
      << "     qxf qxr readstring pop pop\n"
      << "     /qxn qxc 0 get 256 mul qxc 1 get add def} if /qxn qxn 1 sub def qxr} >> image\n"
      // The image may stop reading before the end of the data: the rest is read and dropped
      // before the text after the data is read as the program again.
      << " qxf flushfile qxa flushfile} exec\n";
  const std::size_t row_bytes = static_cast<std::size_t>(w) * sizeof(std::uint16_t);
  records.write(
      data, h, [&](int a, int b) { return std::memcmp(image.row(a), image.row(b), row_bytes) == 0; },
      [&](int r, unsigned char* bytes) {
        if (twelve)
          pack_row(image.row(r), w, bytes);
        else
          pack_row_eight(image.row(r), w, bytes);
      });
  out << "grestore end\n";
}

void write_color_image(DocumentWriter& out, const ImageFrame& frame, const ColorImage& image) {
  const int w = image.width(), h = image.height();
  const std::size_t row_bytes = static_cast<std::size_t>(w) * sizeof(Rgb8);
  RecordWriter records(row_bytes);
  PieceCompressor data(out);
  const std::string flate = "<< /Predictor 12 /Columns " + std::to_string(row_bytes + 2) +
                            " >> /FlateDecode filter";
  const Rgb8 mask = ColorImage::uncovered;
  // As the picture of gray samples, with the colours themselves: the uncovered colour is masked.
  out << "\n%quorix_image\n10 dict begin gsave\n"
      << number_text(frame.origin_x) << ' ' << number_text(frame.origin_y) << " translate "
      << number_text(w * frame.pixel) << ' ' << number_text(h * frame.pixel) << " scale\n"
      << "/DeviceRGB setcolorspace\n"
      << "/qxa currentfile /ASCII85Decode filter def /qxf qxa " << flate << " def\n"
      << "/qxp {qxa flushfile /qxa currentfile /ASCII85Decode filter def /qxf qxa " << flate
      << " def} def\n"
      << "/qxc 2 string def /qxr " << static_cast<long long>(row_bytes) << " string def /qxn 0 def\n"
      << "{<< /ImageType 4 /Width " << w << " /Height " << h
      << " /BitsPerComponent 8 /Decode [0 1 0 1 0 1]\n   /ImageMatrix [" << w << " 0 0 " << h
      << " 0 0] /MaskColor [" << int{mask[0]} << ' ' << int{mask[1]} << ' ' << int{mask[2]}
      << "]\n"
      << "   /DataSource {qxn 0 eq {qxf qxc readstring {pop} {pop qxp qxf qxc readstring pop pop} ifelse\n"
      << "     qxf qxr readstring pop pop\n"
      << "     /qxn qxc 0 get 256 mul qxc 1 get add def} if /qxn qxn 1 sub def qxr} >> image\n"
      << " qxf flushfile qxa flushfile} exec\n";
  records.write(
      data, h, [&](int a, int b) { return std::memcmp(image.row(a), image.row(b), row_bytes) == 0; },
      [&](int r, unsigned char* bytes) { std::memcpy(bytes, image.row(r), row_bytes); });
  out << "grestore end\n";
}

void write_missing_mask(DocumentWriter& out, const ImageFrame& frame,
                        const std::vector<unsigned char>& mask) {
  const int w = frame.width, h = frame.height;
  FlateAscii85Writer data(out);
  out << "%quorix_missing\ngsave qxm " << number_text(frame.origin_x) << ' '
      << number_text(frame.origin_y) << " translate " << number_text(w * frame.pixel) << ' '
      << number_text(h * frame.pixel) << " scale\n"
      << "<< /ImageType 1 /Width " << w << " /Height " << h
      << " /BitsPerComponent 1 /Decode [1 0]\n   /ImageMatrix [" << w << " 0 0 " << h
      << " 0 0]\n   /DataSource currentfile /ASCII85Decode filter /FlateDecode filter >> imagemask\n";
  data.put(mask.data(), mask.size());
  data.close();
  out << "grestore\n";
}

}  // namespace quorix
