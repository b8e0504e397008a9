#pragma once

#include "platform/Exception.h"

#include <QString>

// The text the user reads for a failure: the engine's typed failures worded here (a price beyond
// the range of numbers, a failed write of the tariff file, the one file the engine writes), any
// other Exception's own message.
[[nodiscard]] QString ErrorText(const Exception &error);
