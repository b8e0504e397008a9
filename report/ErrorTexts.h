#pragma once

#include "platform/Exception.h"

#include <QString>

// The text the user reads for a failure: the engine's typed failures worded here (a price beyond
// the range of numbers, a failed write of the tariff file, the one file the engine writes), any
// other Exception's own message.
[[nodiscard]] QString ErrorText(const Exception &error);

// Why a file could not be written, in Czech, from the system's error number: a file size limit,
// a full disk, a used-up quota and a read-only file system each in their own words, any other
// reason as the system tells it.
[[nodiscard]] QString WriteFailureReason(int systemError);
