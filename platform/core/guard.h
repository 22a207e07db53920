// Handler isolation. Every hook, handler, delayed call and routine step runs through Guarded:
// a thrown error (a missing reference, an index outside an array, anything else) writes one
// error line naming the type and operation, and the caller goes on with the next handler.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace sw {

// Thrown when a reference to nothing, or to a destroyed object, is used.
struct MissingReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Thrown by checked array access (At) for an index outside the array.
struct IndexOutOfRange : std::out_of_range {
    using std::out_of_range::out_of_range;
};

void ReportHandlerError(std::string_view type, std::string_view operation, std::string_view reason);

template <typename F>
bool Guarded(std::string_view type, std::string_view operation, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ReportHandlerError(type, operation, e.what());
    } catch (...) {
        ReportHandlerError(type, operation, "unknown error");
    }
    return false;
}

// Checked element access for the arrays of scene configuration.
template <typename C>
auto& At(C& c, long i) {
    if (i < 0 || static_cast<std::size_t>(i) >= std::size(c))
        throw IndexOutOfRange("index " + std::to_string(i) + " outside an array of " +
                              std::to_string(std::size(c)));
    return c[static_cast<std::size_t>(i)];
}

}  // namespace sw
