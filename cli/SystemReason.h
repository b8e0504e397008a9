#pragma once

#include <QString>

// The C library's text for an error number, in the user's language where it has one (the
// program sets the locale from the environment at its start).
[[nodiscard]] QString SystemReason(int error);
