#pragma once

// The application name: the caption of the general error report and of the taskbar entry, and
// the name of the configuration folder that holds the tariff file (~/.config/Rodaro/): every
// program that reads the user's file sets it.
inline constexpr auto ApplicationName = "Rodaro";
