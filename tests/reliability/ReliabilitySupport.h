/*
 * Shared helpers for the reliability tests: they build the 330 field texts a save gets (the
 * defaults, or texts tagged with a generation), read and write whole files as bytes, and list a
 * folder. Tests tell saves apart by their generation texts and check what a save left with
 * FileBytes and EntriesOf.
 */
#pragma once

#include "model/Catalogue.h"
#include "model/RateTable.h"
#include "platform/Conversions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using FieldTexts = std::array<QString, RateCount>;

// The texts the settings window shows for the default rates, field Edit1 first.
[[nodiscard]] inline FieldTexts DefaultFieldTexts()
{
    FieldTexts texts;
    for (int k = 1; k <= RateCount; ++k) {
        const FieldRate field = RateOfField(k);
        // Field k goes at index k-1, and its default comes from the tariff column that field k
        // maps to.
        texts[static_cast<std::size_t>(k - 1)] =
            FloatToStr(field.tariff->defaults[static_cast<std::size_t>(field.column)]);
    }
    return texts;
}

// Field texts that tell one save from another: field k holds "<generation>,<k as 3 digits>".
[[nodiscard]] inline FieldTexts GenerationTexts(long long generation)
{
    FieldTexts texts;
    for (int k = 1; k <= RateCount; ++k)
        texts[static_cast<std::size_t>(k - 1)] =
            QStringLiteral("%1,%2").arg(generation).arg(k, 3, 10, QLatin1Char('0'));
    return texts;
}

[[nodiscard]] inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as the text "<missing>", not as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool PutFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the open succeeds and every byte is written. Truncate drops any longer old
    // content.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

[[nodiscard]] inline QStringList EntriesOf(const QString &directory)
{
    // Hidden and System entries are included so that dot-named copies, links and FIFOs show. Name
    // order lets the result equal a sorted expected list.
    return QDir(directory).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
