/*
 * Turns names and manifest models into channels, and answers questions about a channel by passing
 * a value through its impairments in chain order. One table of kinds drives the lookups by name
 * and by model, the list of names and the help text, so an entry there reaches all four. A channel
 * read from a manifest may be unknown; ClosedForm and Check test for that before they look at its
 * chain.
 */
#include "signal/Channel.h"

#include <stdexcept>

namespace varnock::sweep {

// The table of kinds: each kind's file gives its entry.
TImpairmentKind WattersonKind();
TImpairmentKind NoSignalKind();
TImpairmentKind InterfererKind();
TImpairmentKind InterfererFullKind();
TImpairmentKind CarrierKind();
TImpairmentKind ClicksKind();
TImpairmentKind ImbalanceKind();
TImpairmentKind SelectiveKind();
TImpairmentKind IfFilterKind();
TImpairmentKind AgcKind();
TImpairmentKind ClipKind();
TImpairmentKind BaudErrorKind();
TImpairmentKind StopKind();
TImpairmentKind StopRandomKind();
TImpairmentKind JitterKind();
TImpairmentKind GapKind();
TImpairmentKind GapLettersKind();
TImpairmentKind DriftKind();
TImpairmentKind ShiftKind();

const std::vector<TImpairmentKind>& ImpairmentKinds() {
  // Built on the first call, so no other file's static initialization has to run before it. The
  // order here is the order of the names and help, and the first match wins in the lookups.
  static const std::vector<TImpairmentKind> kinds{
      WattersonKind(),
      NoSignalKind(),
      InterfererKind(),
      InterfererFullKind(),
      CarrierKind(),
      ClicksKind(),
      ImbalanceKind(),
      SelectiveKind(),
      IfFilterKind(),
      AgcKind(),
      ClipKind(),
      BaudErrorKind(),
      StopKind(),
      StopRandomKind(),
      JitterKind(),
      GapKind(),
      GapLettersKind(),
      DriftKind(),
      ShiftKind(),
  };
  return kinds;
}

std::string TImpairmentKind::FormText() const {
  if (form.empty()) return "";
  std::string text = form;
  // The form "clicks" gives "clicks:RATE_HZ:WIDTH_MS:LEVEL_DB".
  for (const TParameter& parameter : parameters) text += ":" + parameter.name;
  return text;
}

std::string TChannel::Model() const {
  if (impairments.empty()) return "awgn";
  if (impairments.size() == 1) return std::string(impairments.front()->Model());
  return "chain";
}

int TChannel::Paths() const {
  int paths = 1;
  // Each impairment gets the count left by the one before it, so the order of the chain can
  // matter.
  for (const auto& impairment : impairments) paths = impairment->Paths(paths);
  return paths;
}

std::optional<TClosedForm> TChannel::ClosedForm() const {
  if (!known) return std::nullopt;
  TClosedForm form;
  for (const auto& impairment : impairments) form = impairment->ClosedForm(form);
  return form;
}

void TChannel::Check(const TSignalSettings& signal) const {
  // Tested first: an unknown channel from ChannelOfModel has an empty chain, which the loop below
  // would accept.
  if (!known) throw std::invalid_argument("the channel " + name + " is of a model this program does not know");
  for (const auto& impairment : impairments) impairment->Check(signal);
}

std::optional<TChannel> StandardChannel(std::string_view name) {
  if (name == "awgn") return TChannel{};
  // Compares whole preset names: "qrn" is found, but "clicks:5:1:20" is not taken apart here. The
  // copy returned shares its immutable impairments with the table.
  for (const TImpairmentKind& kind : ImpairmentKinds())
    for (const TChannel& preset : kind.presets)
      if (preset.name == name) return preset;
  return std::nullopt;
}

std::string ChannelNames() {
  std::string names = "awgn";
  for (const TImpairmentKind& kind : ImpairmentKinds())
    for (const TChannel& preset : kind.presets) names += ", " + preset.name;
  // A second pass, so that the presets of all kinds come before the first form.
  for (const TImpairmentKind& kind : ImpairmentKinds())
    if (!kind.form.empty()) names += ", " + kind.FormText();
  return names;
}

std::string ChannelHelp() {
  std::string help = "awgn";
  for (const TImpairmentKind& kind : ImpairmentKinds()) help += "; " + kind.help;
  return help;
}

TChannel ChannelOfModel(std::string name, std::string_view model, const TFieldReader& fields) {
  TChannel channel{std::move(name), {}};
  if (model == "awgn") return channel;
  for (const TImpairmentKind& kind : ImpairmentKinds())
    if (kind.model == model) {
      // The numbers are not checked here: clicks without a rate_hz field read as rate 0, which
      // Check then refuses.
      channel.impairments.push_back(kind.read(fields));
      return channel;
    }
  // The chain stays empty, so this flag alone tells the result from awgn.
  channel.known = false;
  return channel;
}

}  // namespace varnock::sweep
