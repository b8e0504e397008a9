/*
 * Keeps each tariff kind's words in one table indexed by the kind's number, and gives the name,
 * plural and key as QString. KindOfKey searches the same table, so it accepts exactly the keys
 * that KindKey writes, and nothing else.
 */
#include "report/TariffKinds.h"

#include <array>
#include <string_view>

namespace
{

struct KindWords {
    TariffKind kind;
    std::u16string_view name;
    std::u16string_view plural;
    std::u16string_view key;
};

constexpr std::array<KindWords, TariffKindCount> Words = {{
    {TariffKind::Prepaid, u"Předplacená karta", u"Předplacené karty", u"predplacene"},
    {TariffKind::Contract, u"Paušál", u"Paušály", u"pausal"},
}};

const KindWords &WordsOf(TariffKind kind)
{
    return Words[static_cast<std::size_t>(kind)];
}

QString Text(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// WordsOf indexes Words by the kind's value, so Prepaid must be 0 and Contract 1, matching the
// order of the rows in Words.
static_assert(static_cast<std::size_t>(TariffKind::Prepaid) == 0 &&
              static_cast<std::size_t>(TariffKind::Contract) == 1);

QString KindName(TariffKind kind)
{
    return Text(WordsOf(kind).name);
}

QString KindPluralName(TariffKind kind)
{
    return Text(WordsOf(kind).plural);
}

QString KindKey(TariffKind kind)
{
    return Text(WordsOf(kind).key);
}

std::optional<TariffKind> KindOfKey(const QString &key)
{
    for (const KindWords &words : Words) {
        // The comparison is case-sensitive: "Pausal" gives no kind.
        if (key == Text(words.key))
            return words.kind;
    }
    return std::nullopt;
}

QString KindLine(TariffKind kind)
{
    return QStringLiteral("Druh tarifu: ") + KindName(kind).toLower();
}

QString KindsShownName(std::optional<TariffKind> kind)
{
    return kind ? KindPluralName(*kind) : QStringLiteral("Všechny tarify");
}
