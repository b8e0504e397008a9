/*
 * Translates between the short column names people type (mesic, EuS … SMS, -) and column roles,
 * and checks a typed choice. ShortNames holds the 14 names in field order, so a quantity's role is
 * its index there. ParseColumnChoice maps each comma-separated name through RoleOfShortName and
 * then counts the roles, and Complete repeats that count on a choice already built.
 */
#include "bills/ColumnChoice.h"

#include "model/Usage.h"

#include <algorithm>
#include <array>

namespace
{

// Index i is the role of quantity i, so the order must match InputFields: ShortName,
// RoleOfShortName, the fault messages and the header names all index it.
constexpr std::array<const char *, InputFieldCount> ShortNames = {"EuS", "EuM", "EuN", "OsS", "OsM",
                                                                  "OsN", "TmS", "TmM", "TmN", "TeS",
                                                                  "TeM", "TeN", "WAP", "SMS"};

} // namespace

QString ShortName(int role)
{
    if (role == LabelRole)
        return QStringLiteral("mesic");
    if (role >= 0 && role < InputFieldCount)
        return QLatin1String(ShortNames[static_cast<std::size_t>(role)]);
    // Any other role, NoRole included, prints as "-", which parses back as a left-out column.
    return QStringLiteral("-");
}

std::optional<int> RoleOfShortName(QStringView name)
{
    const QStringView trimmed = name.trimmed();
    // Trimming first lets names around commas, as in "EuS , EuM", still match; both the plain and
    // the accented spelling name the label.
    if (trimmed.compare(QLatin1String("mesic"), Qt::CaseInsensitive) == 0 ||
        trimmed.compare(QStringLiteral("měsíc"), Qt::CaseInsensitive) == 0)
        return LabelRole;
    if (trimmed == QLatin1String("-"))
        return NoRole;
    for (std::size_t i = 0; i < ShortNames.size(); ++i) {
        if (trimmed.compare(QLatin1String(ShortNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

QString ColumnChoice::Text() const
{
    QStringList names;
    for (const int role : roles)
        names << ShortName(role);
    return names.join(QLatin1Char(','));
}

bool ColumnChoice::Complete() const
{
    std::array<int, InputFieldCount> seen{};
    int labels = 0;
    for (const int role : roles) {
        if (role == LabelRole)
            ++labels;
        else if (role >= 0 && role < InputFieldCount)
            ++seen[static_cast<std::size_t>(role)];
    }
    // NoRole and values outside 0–13 are ignored, so extra left-out columns never make a choice
    // incomplete, and a choice without a label is complete.
    return labels <= 1 && std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; });
}

std::optional<ColumnChoice> ParseColumnChoice(const QString &text, QString &fault)
{
    ColumnChoice choice;
    const QStringList names = text.split(QLatin1Char(','));
    for (const QString &name : names) {
        const std::optional<int> role = RoleOfShortName(name);
        if (!role) {
            fault = QStringLiteral("„%1“ není název sloupce; názvy jsou mesic, EuS, EuM, EuN, "
                                   "OsS, OsM, OsN, TmS, TmM, TmN, TeS, TeM, TeN, WAP, SMS a -")
                        .arg(name.trimmed());
            return std::nullopt;
        }
        choice.roles.push_back(*role);
    }
    std::array<int, InputFieldCount> seen{};
    int labels = 0;
    for (const int role : choice.roles) {
        if (role == LabelRole)
            ++labels;
        else if (role >= 0)
            ++seen[static_cast<std::size_t>(role)];
    }
    QStringList missing;
    QStringList doubled;
    for (std::size_t q = 0; q < seen.size(); ++q) {
        if (seen[q] == 0)
            missing << QLatin1String(ShortNames[q]);
        else if (seen[q] > 1)
            doubled << QLatin1String(ShortNames[q]);
    }
    // A second label is reported as a doubled "mesic", ahead of the doubled quantities.
    if (labels > 1)
        doubled.prepend(QStringLiteral("mesic"));
    // Missing names are reported before doubled ones, so "EuS,EuS" reports only the 13 missing
    // quantities and not the doubled EuS.
    if (!missing.isEmpty()) {
        fault = QStringLiteral("chybí %1").arg(missing.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    if (!doubled.isEmpty()) {
        fault = QStringLiteral("víckrát je %1").arg(doubled.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    return choice;
}
