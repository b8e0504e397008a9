/*
 * Shows the program's modal message boxes, each of which returns once the user closes it.
 * ShowException parents its box to whichever window is active, while the warnings use the owner
 * they are given.
 */
#include "ui/ErrorReport.h"

#include "model/TariffModel.h"
#include "report/ApplicationName.h"
#include "report/ErrorTexts.h"
#include "report/TariffFileTexts.h"

#include <QApplication>
#include <QMessageBox>

QString ReportText(const QString &message)
{
    // A message that ends in a full stop, or in a character sorting below it such as a space, "!"
    // or ",", is left as it is; "Chyba" becomes "Chyba.".
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowException(const Exception &error)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ApplicationName),
                    ReportText(ErrorText(error)), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void ShowWarning(QWidget *owner, const QString &message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Upozornění"), message, QMessageBox::Ok,
                    owner);
    box.exec();
}

void ShowInputWarning(QWidget *owner)
{
    ShowWarning(owner, QStringLiteral("Zadávejte pouze čísla"));
}

void LoadRatesAndTell(TariffModel &model, QWidget *owner)
{
    model.LoadRates();
    if (const auto problem = model.TakeUntoldProblem())
        ShowWarning(owner, ReportText(TariffFileStartText(*problem)));
}
