#pragma once

#include "model/Usage.h"

#include <array>
#include <string_view>

struct UsageProfile {
    std::string_view name;                        // caption of the radio button (UTF-8)
    std::array<int, InputFieldCount> fieldValues; // written into Edit1..Edit14
};

inline constexpr int ProfileCount = 6;

inline constexpr std::array<UsageProfile, ProfileCount> UsageProfiles = {{
    {"Málo", {0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 4, 0, 0, 10}},
    {"Středně", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 50}},
    {"Hodně", {17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 20, 50}},
    {"Student", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 20}},
    {"Rodina", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 10}},
    {"Zaměstnání", {34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 20, 100}},
}};
