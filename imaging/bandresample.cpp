// The resample of a picture that arrives in bands of rows.
#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "imaging/resample.h"
#include "platform/messages.h"

namespace imaging::detail {

namespace {

// Enough rows that a band's hand-over to the worker costs little beside its
// pass, few enough that the bands held weigh little beside the picture.
constexpr int kBandRows = 64;

}  // namespace

BandResampler::BandResampler(QSize source, QSize full, Filter filter)
    : source_(source),
      full_(full),
      tx_(MakeTaps(source.width(), full.width(), filter, 0, full.width(), 0)),
      ty_(MakeTaps(source.height(), full.height(), filter, 0, full.height(), 0)),
      horizontal_first_(HorizontalFirst(source, full, static_cast<double>(tx_.weights.size()),
                                        static_cast<double>(ty_.weights.size()))),
      band_(std::min(kBandRows, source.height())) {
  // Source row y lies at slot y % ring_. Horizontal first, that is two bands
  // in turn: the worker reads one while the next is written. Vertical first,
  // the worker reads back at most one band and the taps of one output row
  // before the band being written.
  int reach = 0;
  if (!horizontal_first_)
    for (const int count : ty_.count) reach = std::max(reach, count);
  ring_ = std::min(source.height(), 2 * band_ + reach);
  rows_ = Image::Uninitialized(source.width(), ring_);
  rows_base_ = rows_.Bits();
  rows_bpl_ = rows_.BytesPerLine();
  mid_ = horizontal_first_ ? Image::Uninitialized(full.width(), source.height())
                           : Image::Uninitialized(source.width(), full.height());
}

BandResampler::~BandResampler() { Join(); }

uchar* BandResampler::Row(int y) const { return rows_base_ + (y % ring_) * rows_bpl_; }

const uchar* BandResampler::HeldRow(int y, int end) const {
  // A row not decoded yet, or one that the next band may be overwriting,
  // would give wrong pixels only now and then.
  const bool overwritten = ring_ < source_.height() && y < end - ring_ + band_;
  if (y >= end || overwritten)
    throw std::logic_error(platform::msg::BandRowOutOfOrder(y, end).toStdString());
  return Row(y);
}

void BandResampler::BandDone(int end) {
  // The worker may still read rows that the next band overwrites.
  Join();
  done_ = end;
  if (failure_) return;
  try {
    uchar* const mid = mid_.Bits();
    const qsizetype mid_bpl = mid_.BytesPerLine();
    if (horizontal_first_) {
      const int first = (end - 1) / band_ * band_;
      const uchar* band = Row(first);
      Launch([this, band, mid, mid_bpl, first, end] {
        HorizontalRows(band, rows_bpl_, mid + first * mid_bpl, mid_bpl, end - first, 3, tx_);
      });
      return;
    }
    // The output rows whose taps all lie above end.
    const int begin = next_out_;
    while (next_out_ < full_.height() && ty_.first[next_out_] + ty_.count[next_out_] <= end)
      ++next_out_;
    if (next_out_ == begin) return;
    Launch([this, mid, mid_bpl, begin, last = next_out_, end] {
      VerticalRows([this, end](int y) { return HeldRow(y, end); }, mid, mid_bpl, begin, last,
                   source_.width() * 3, ty_);
    });
  } catch (...) {
    failure_ = std::current_exception();
  }
}

Image BandResampler::Finish() {
  Join();
  if (failure_) std::rethrow_exception(failure_);
  if (done_ != source_.height())
    throw std::logic_error(platform::msg::BandResamplerUnfinished().toStdString());
  rows_ = Image();
  Image out = Image::Uninitialized(full_.width(), full_.height());
  const Image& mid = mid_;
  if (horizontal_first_)
    VerticalRows([&mid](int y) { return mid.Row(y); }, out.Bits(), out.BytesPerLine(), 0,
                 full_.height(), full_.width() * 3, ty_);
  else
    HorizontalRows(mid.Bits(), mid.BytesPerLine(), out.Bits(), out.BytesPerLine(), full_.height(),
                   3, tx_);
  mid_ = Image();
  return out;
}

void BandResampler::Launch(const std::function<void()>& work) {
  auto guarded = [this, work] {
    try {
      work();
    } catch (...) {
      failure_ = std::current_exception();
    }
  };
  try {
    worker_ = std::thread(guarded);
  } catch (const std::system_error&) {
    guarded();  // no thread to be had: the pass runs here
  }
}

void BandResampler::Join() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace imaging::detail
