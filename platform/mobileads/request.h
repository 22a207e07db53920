// Ad requests of the ads SDK stand-in. A request is plain data: what the builder was given plus
// the global request configuration in force when it was built, so tests can read what a load
// carried.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sw::mobileads {

// Applies to every request. This is a game for young children: child-directed treatment and the
// "G" rating are the defaults, and the configuration file sets them.
struct RequestConfiguration {
    bool childDirected = true;
    std::string maxAdContentRating = "G";
    bool operator==(const RequestConfiguration&) const = default;
};

enum class Gender { Unknown, Male, Female };

struct Date {
    int year = 0, month = 0, day = 0;
    bool operator==(const Date&) const = default;
};

struct AdRequest {
    // The test-device id that stands for any simulator.
    static constexpr const char* kTestDeviceSimulator = "SIMULATOR";

    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    Gender gender = Gender::Unknown;
    std::optional<Date> birthday;
    std::optional<bool> tagForChildDirectedTreatment;  // as the request itself says
    std::vector<std::pair<std::string, std::string>> extras;
    RequestConfiguration configuration;  // the global one, copied when built

    // A request tagged "not child-directed" cannot undo the global setting of a children's game.
    bool IsChildDirected() const {
        return configuration.childDirected || tagForChildDirectedTreatment.value_or(false);
    }

    class Builder;
};

class AdRequest::Builder {
  public:
    Builder& AddTestDevice(std::string id);
    Builder& AddKeyword(std::string keyword);
    Builder& SetGender(Gender gender);
    Builder& SetBirthday(Date birthday);
    Builder& TagForChildDirectedTreatment(bool on);
    Builder& AddExtra(std::string key, std::string value);
    // Copies the global request configuration into the request.
    AdRequest Build() const;

  private:
    AdRequest r_;
};

}  // namespace sw::mobileads
