#pragma once

// The two passes of the separable resample, shared by the whole-picture
// resample and by the band resampler that takes a picture's rows while they
// are decoded. Internal to this layer.

#include <QSize>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "imaging/image.h"
#include "imaging/operations.h"

namespace imaging::detail {

// For each output position the first source index and the fixed-point
// weights of its taps.
struct Taps {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<int> offset;
  std::vector<int> weights;
};

// The taps of the output positions first .. first + count - 1 of a resample
// from src to dst pixels, their source indices counted from source pixel
// origin.
Taps MakeTaps(int src, int dst, Filter filter, int first, int count, int origin);

// Whether the horizontal pass goes first: the order that touches fewer taps,
// taps_x and taps_y being all taps of a row and of a column of the result.
bool HorizontalFirst(QSize source, QSize full, double taps_x, double taps_y);

// The horizontal pass over rows rows of 3 or 4 channels: source row y at
// src + y * src_bpl, its result at dst + y * dst_bpl.
void HorizontalRows(const uchar* src, qsizetype src_bpl, uchar* dst, qsizetype dst_bpl, int rows,
                    int channels, const Taps& taps);

// The vertical pass's output rows begin .. end - 1 (at dst + y * dst_bpl),
// bytes bytes each; source row y is at row(y).
void VerticalRows(const std::function<const uchar*(int)>& row, uchar* dst, qsizetype dst_bpl,
                  int begin, int end, int bytes, const Taps& taps);

// Resamples a 24-bit picture that arrives a band of rows at a time, top to
// bottom, to the pixels that Resample gives: the first pass takes each band
// on a worker thread while the next band is written, the second pass runs
// once the last band is in. Only the first pass's result and a few bands of
// source rows are held, never the whole source.
class BandResampler {
 public:
  // Throws std::length_error when the working pictures cannot be had.
  BandResampler(QSize source, QSize full, Filter filter);
  ~BandResampler();
  BandResampler(const BandResampler&) = delete;
  BandResampler& operator=(const BandResampler&) = delete;

  // Rows are written in bands of this many (the last one may be shorter).
  [[nodiscard]] int BandRows() const { return band_; }
  // Where source row y of the band being written goes (3 bytes a pixel).
  [[nodiscard]] uchar* Row(int y) const;
  // The rows of the band that ends before row end hold their pixels.
  void BandDone(int end);
  // The result once the last band is done; a failure of a worker is thrown
  // here.
  Image Finish();

 private:
  // Row(y) for the worker of the band that ends before row end.
  [[nodiscard]] const uchar* HeldRow(int y, int end) const;
  void Launch(const std::function<void()>& work);
  void Join();

  QSize source_, full_;
  Taps tx_, ty_;
  bool horizontal_first_ = true;
  int band_ = 0;
  // Horizontal first: two bands in turn; vertical first: a ring of the
  // source rows that the next output rows' taps reach.
  Image rows_;
  int ring_ = 0;  // rows in rows_
  uchar* rows_base_ = nullptr;
  qsizetype rows_bpl_ = 0;
  Image mid_;
  int done_ = 0;      // the source rows handed over
  int next_out_ = 0;  // vertical first: the first output row not yet made
  std::thread worker_;
  std::exception_ptr failure_;
};

}  // namespace imaging::detail
