#pragma once
// The make step's command-line values: SNR and channel lists, the bit rate as a
// fraction, stop bits. Each parser throws platform::TUsageError with the user's message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signal/FskModulator.h"
#include "signal/Recording.h"

namespace varnock::sweep::make {

// An SNR in millionths of a dB, so lists and ranges step exactly; nullopt is "none".
using TSnr = std::optional<std::int64_t>;

// "-15:10:1" (from, to, step; both ends included), "-5,0,none", or a mix.
std::vector<TSnr> ParseSnrList(std::string_view list);
// "-15", "2.5", "none": as used in ids and in messages.
std::string SnrText(const TSnr& snr);
std::optional<double> SnrDb(const TSnr& snr);

// --axis NAME=LIST: a number of the channels' forms, by its name in the form
// ("SPREAD_HZ"), and its values in millionths, listed as --snr's (without none).
struct TAxis {
  std::string parameter;
  std::vector<std::int64_t> values;
};
TAxis ParseAxis(std::string_view text);
// "1.5", "-3": as used in ids.
std::string AxisValueText(std::int64_t value);
double AxisValue(std::int64_t value);

// "awgn,good,moderate,poor,flutter,noise,custom:DELAY_MS:SPREAD_HZ": the channels by name
// and the impairment kinds' forms with parameters (signal/Channel.h); an item may join
// several with '+' ("poor+custom:1:2"), its impairments in that order, named as written.
std::vector<TChannel> ParseChannelList(std::string_view list);

// A channel of an --axis sweep at one value: the axis's name stands in its item once, in
// the place of the form's number of that name, and takes the value there; the channel's
// name keeps the name ("custom:2:SPREAD_HZ"). `parameter` is that number of the form.
struct TChannelOnAxis {
  TChannel channel;
  TParameter parameter;
};
std::vector<TChannelOnAxis> ParseChannelList(std::string_view list, const std::string& axis, std::int64_t value);

// "45.45" (the 22 ms bit: 500/11), "50", "56.875", "100/3".
TRational ParseBaud(std::string_view text);
std::string RationalText(const TRational& r);

// "1", "1.5" or "2" stop bits, as half bits.
int ParseStopBits(std::string_view text);

}  // namespace varnock::sweep::make
