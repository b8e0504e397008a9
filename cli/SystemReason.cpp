/*
 * Converts strerror's text from the locale's encoding to QString.
 */
#include "cli/SystemReason.h"

#include <cstring>

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
