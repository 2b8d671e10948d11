#pragma once
// The channel: a name and a chain of impairments (signal/Impairment.h) applied in order
// between the transmitter and the white noise that the SNR sets. The empty chain is awgn:
// the noise alone on the signal as sent.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signal/Impairment.h"

namespace varnock::sweep {

struct TChannel {
  std::string name = "awgn";
  std::vector<std::shared_ptr<const TImpairment>> impairments;
  // False when a manifest names a model that this program does not know: nothing is known
  // of the chain then.
  bool known = true;

  // "awgn" for the empty chain, the impairment's model for one, "chain" for more.
  std::string Model() const;
  // Signal paths that reach the receiver: 1 on awgn, 2 on Watterson's channel, 0 when
  // the chain sends no signal.
  int Paths() const;
  // Nothing was sent: only noise reaches the receiver.
  bool NoSignal() const { return known && Paths() == 0; }
  // The closed form that holds; nothing when the chain is not known.
  std::optional<TClosedForm> ClosedForm() const;
  // Each impairment's check (std::invalid_argument), and one that the chain is known.
  void Check(const TSignalSettings& signal) const;
};

// A number that a kind's form takes: its name in the form (and in make's --axis), which
// ends in its unit's tag ("DELAY_MS"), the unit as the outputs write it ("ms"), and what it
// is, for the help and the report ("delay of the second path").
struct TParameter {
  std::string name;
  std::string unit;
  std::string meaning;
};

// A kind of impairment, as the table of kinds lists it: how make's --channel names it,
// and how the manifest's model names it and reads its parameters back.
struct TImpairmentKind {
  std::string model;
  std::string help;               // its part of make's --channel help
  std::vector<TChannel> presets;  // the channels it gives by name ("poor")
  // Its channel with parameters, "custom:DELAY_MS:SPREAD_HZ": the form's name ("custom"),
  // or empty for none, and its numbers in order; `make` gives the impairment of such
  // numbers (unchecked), in that order.
  std::string form;
  std::vector<TParameter> parameters;
  std::shared_ptr<const TImpairment> (*make)(const std::vector<double>& parameters) = nullptr;
  std::shared_ptr<const TImpairment> (*read)(const TFieldReader& fields) = nullptr;

  // "custom:DELAY_MS:SPREAD_HZ", or empty when it has no form.
  std::string FormText() const;
};
const std::vector<TImpairmentKind>& ImpairmentKinds();

// The channels by name: awgn, and every kind's presets (good, moderate, poor, flutter,
// noise).
std::optional<TChannel> StandardChannel(std::string_view name);
// Every name and form, for a message: "awgn, good, ..., noise, custom:DELAY_MS:SPREAD_HZ".
std::string ChannelNames();
// What make's --channel help says of them: "awgn; good (0.5 ms, 0.1 Hz), ...".
std::string ChannelHelp();

// The chain that a manifest's model names, its parameters read from `fields`; not known
// when no kind has that model. "chain" (several impairments) is for the manifest to take
// apart: each with its model.
TChannel ChannelOfModel(std::string name, std::string_view model, const TFieldReader& fields);

}  // namespace varnock::sweep
