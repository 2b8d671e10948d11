#pragma once
// Which decoder names and recording ids may become file and folder names. Both come from
// the user (or a hand-edited manifest) and are joined to DIR: none may climb out of it,
// hide, or mean something special on Windows.

#include <optional>
#include <string>
#include <string_view>

namespace varnock::sweep::run {

// Nothing when `name` is safe; otherwise what is wrong with it ("is empty",
// "holds '/'", ...), to follow the name in a message.
std::optional<std::string> NameProblem(std::string_view name);

}  // namespace varnock::sweep::run
