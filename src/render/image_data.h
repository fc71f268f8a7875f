// The picture of the image form as document text: the image operator and its data, rows of
// 12-bit samples of which repeated ones are sent once with their count, deflated and written as
// ASCII85.
#pragma once

#include <vector>

#include "render/document_writer.h"
#include "render/image_map.h"

namespace quorix {

/// The most rows one record of the data repeats: the count is two bytes.
constexpr int longest_row_run = 65535;

/// The bits of a sample in the document: twelve keep every gray step of the picture; eight where
/// the document's indexed colours hold no more (`indexed_sample_bits`).
enum class SampleDepth { twelve, eight };

/// The gray steps of an eight-bit sample (0 to 254), and its uncovered sample.
constexpr int eight_bit_steps = 254;
constexpr int eight_bit_uncovered = 255;

/// Writes the picture as a masked image at `frame` whose samples take their colours from the
/// document's colour operator `g`; the uncovered sample is masked.
void write_image(DocumentWriter& out, const ImageFrame& frame, const GrayImage& image,
                 SampleDepth depth = SampleDepth::twelve);

/// Writes the picture of a lit map as a masked image of its colours at `frame`, in the same
/// records as `write_image`; the uncovered colour is masked.
void write_color_image(DocumentWriter& out, const ImageFrame& frame, const ColorImage& image);

/// Writes the mask of the cells with a missing value (one bit a pixel, rows of whole bytes, row 0
/// first) as an image mask at `frame`, in the missing colour `qxm`.
void write_missing_mask(DocumentWriter& out, const ImageFrame& frame,
                        const std::vector<unsigned char>& mask);

}  // namespace quorix
