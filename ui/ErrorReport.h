#pragma once

#include "platform/Exception.h"

#include <QString>
#include <utility>

class QWidget;
class TariffModel;

// The text of the general error report: the message, with a full stop added when it is not
// empty and its last character sorts after the full stop.
[[nodiscard]] QString ReportText(const QString &message);

// The application's general error report: error icon, caption "Rodaro", OK. The program goes on.
void ShowException(const Exception &error);

// A warning: warning icon, caption "Upozornění", OK, owned by the given window (or none).
void ShowWarning(QWidget *owner, const QString &message);

// "Zadávejte pouze čísla": ShowWarning's box, owned by the given window.
void ShowInputWarning(QWidget *owner);

// The rates in force for a calculation (TariffModel::LoadRates). A restore of the defaults
// that the tariff file refused (read-only) stops nothing: it is told once, as a warning over
// `owner`, and the built-in rates are used.
void LoadRatesAndTell(TariffModel &model, QWidget *owner);

// Runs an event handler so that no exception ever travels into Qt: an Exception goes to the
// general error report, anything else is reported as an Exception with an empty message.
template <class Handler> void Guarded(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const Exception &error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception(QString()));
    }
}
