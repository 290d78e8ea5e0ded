#pragma once

#include <stdexcept>

namespace velmora {

// Something the server sent that the console cannot read: a section of the wrong shape, a missing
// key, an id that is no integer, a visit time that is no time. Whoever reads answers raises it; the
// poll cycle and the flows take it as a malformed answer.
class AnswerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace velmora
