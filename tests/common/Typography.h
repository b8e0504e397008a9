#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The typographic rules of the program's Czech texts that a machine can check. A text breaks
// them when it has
// - ASCII quotes around a word ("Relax", 'Relax'): Czech quotes „Relax“ are the program's;
// - an amount and "Kč" apart by an ordinary space, or joined: "409,3 Kč" may break at the end
//   of a line, so a non-breaking space stands between them;
// - a space before a colon or a comma.
// "%1 Kč" in a text still to be filled in counts as an amount.
namespace Typography
{

inline QStringList Faults(const QString &text)
{
    static const QRegularExpression asciiQuotes(
        QStringLiteral(R"((?:^|[\s(\[])["'](?=[\w%])|(?<=[\w.!?…%])["'](?=$|[\s.,;:!?)\]]))"));
    static const QRegularExpression amountWithoutNbsp(QStringLiteral(R"((?:\d|%\d)[ \t]?Kč)"));
    static const QRegularExpression spaceBeforePunctuation(QStringLiteral("[ \\t\u00a0][:,]"));
    QStringList faults;
    if (text.contains(asciiQuotes))
        faults << QStringLiteral("ASCII quotes around a word");
    if (text.contains(amountWithoutNbsp))
        faults << QStringLiteral("no non-breaking space before Kč");
    if (text.contains(spaceBeforePunctuation))
        faults << QStringLiteral("a space before a colon or a comma");
    return faults;
}

} // namespace Typography
