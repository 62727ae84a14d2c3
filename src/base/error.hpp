#pragma once

#include <stdexcept>
#include <string>

namespace dezamar {

// The one error type of the core. Its text is the message for the user, in Portuguese as the
// system words it, or the operating system's own description. The user action that started the
// work catches it and shows the text under the action's title.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace dezamar
