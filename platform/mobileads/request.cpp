/*
 * Collects request data in the builder's own copy: list entries append, duplicates included, while
 * single values keep the last one set.
 */
#include "platform/mobileads/request.h"

#include "platform/mobileads/mobileads.h"

namespace sw::mobileads {

using B = AdRequest::Builder;

B& B::AddTestDevice(std::string id) {
    r_.testDevices.push_back(std::move(id));
    return *this;
}
B& B::AddKeyword(std::string keyword) {
    r_.keywords.push_back(std::move(keyword));
    return *this;
}
B& B::SetGender(Gender gender) {
    r_.gender = gender;
    return *this;
}
B& B::SetBirthday(Date birthday) {
    r_.birthday = birthday;
    return *this;
}
B& B::TagForChildDirectedTreatment(bool on) {
    r_.tagForChildDirectedTreatment = on;
    return *this;
}
B& B::AddExtra(std::string key, std::string value) {
    r_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

// Works on a copy, so the builder can build again; a global configuration changed between two
// builds reaches only the later request.
AdRequest B::Build() const {
    AdRequest r = r_;
    r.configuration = MobileAds::GetRequestConfiguration();
    return r;
}

}  // namespace sw::mobileads
