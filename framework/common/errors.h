// The framework's error kinds. Each keeps the fixed text it is raised with.
#pragma once
#include <stdexcept>
#include <string>

namespace Tarnvale {

// A required argument was missing; ParamName() names it.
class ArgumentNullException : public std::invalid_argument {
  public:
    explicit ArgumentNullException(const std::string& paramName)
        : std::invalid_argument(paramName), _paramName(paramName) {}
    const std::string& ParamName() const { return _paramName; }

  private:
    std::string _paramName;
};

class ArgumentException : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

class KeyNotFoundException : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

class NullReferenceException : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// No constructor of the chosen class takes the given arguments.
class MissingMethodException : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace Tarnvale
