#pragma once

#include "model/Usage.h"

#include <array>

// A usage the user may pick instead of typing one; its name is the report's (ProfileName).
struct UsageProfile {
    std::array<int, InputFieldCount> fieldValues; // written into Edit1..Edit14
};

inline constexpr int ProfileCount = 6;

// Little, medium, much, a student, a family, work: in the order of the main window's buttons.
inline constexpr std::array<UsageProfile, ProfileCount> UsageProfiles = {{
    {{0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 4, 0, 0, 10}},
    {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 50}},
    {{17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 20, 50}},
    {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 20}},
    {{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 10}},
    {{34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 20, 100}},
}};
