#pragma once
// The entry in the table of kinds (signal/Channel.h) of an impairment that one number
// sets: its form is its model's name and the number ("stop:STOP_MS"), and the manifest
// holds the number under one key. T is made from the number and names both:
// `static constexpr const char* kModel`, `kField`.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "signal/Channel.h"

namespace varnock::sweep {

template <class T>
TImpairmentKind OneNumberKind(std::string help, TParameter parameter) {
  TImpairmentKind kind;
  kind.model = T::kModel;
  kind.help = std::move(help);
  kind.form = T::kModel;
  kind.parameters = {std::move(parameter)};
  kind.make = [](const std::vector<double>& p) -> std::shared_ptr<const TImpairment> { return std::make_shared<T>(p.at(0)); };
  kind.read = [](const TFieldReader& fields) -> std::shared_ptr<const TImpairment> {
    return std::make_shared<T>(fields.Number(T::kField).value_or(0));
  };
  return kind;
}

}  // namespace varnock::sweep
