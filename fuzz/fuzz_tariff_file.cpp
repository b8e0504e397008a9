// The tariff file reader followed by LoadRates on arbitrary file bytes. Oracle: SimpleIni's
// entries read straight from the bytes (the reader's parser, without the program's caching and
// writing around it) and the load rules: flag 1 overlays the stored texts, a text that is no
// number restores the defaults and writes the flag "0", keeping every other entry of the file.

#include "FuzzSupport.h"
#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"

// The templates of the reader are defined only where this is set.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace
{

// The values of each section and key; more than one only where broken sections share a name.
using Entries = std::map<std::pair<std::string, std::string>, std::multiset<std::string>>;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A "[name" line without its ']' makes the reader run the section's name on, over the line
// breaks and comment lines that follow, to the next key's name. The writer writes such a
// section back as its "[name" line, so only that first line names it on both sides; the line
// break stays as a mark, since such a section is never the section of that name.
std::string AsWrittenBack(std::string name)
{
    if (const std::size_t lineBreak = name.find_first_of("\r\n"); lineBreak != std::string::npos)
        name.replace(lineBreak, std::string::npos, "\n");
    return name;
}

// The text as the reader takes it: a file with a UTF-16 byte order mark as that text in UTF-8,
// a NUL byte as U+FFFD.
QByteArray AsRead(const QByteArray &bytes)
{
    QByteArray text = bytes;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        text = QString(decoder(bytes)).toUtf8();
    }
    return text.replace('\0', "\xEF\xBF\xBD");
}

// Section and key names compare without regard to ASCII case, as the reader matches them.
Entries ReadEntries(const QByteArray &fileBytes)
{
    const QByteArray bytes = AsRead(fileBytes);
    CSimpleIniA ini(/*a_bIsUtf8=*/true, /*a_bMultiKey=*/false, /*a_bMultiLine=*/false);
    ini.SetQuotes(false);
    Entries entries;
    if (ini.LoadData(bytes.constData(), static_cast<std::size_t>(bytes.size())) < 0)
        Fail("SimpleIni reads any bytes");
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (const auto &section : sections) {
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(section.pItem, keys);
        for (const auto &key : keys)
            entries[{AsWrittenBack(Lower(section.pItem)), Lower(key.pItem)}].insert(
                ini.GetValue(section.pItem, key.pItem, ""));
    }
    return entries;
}

const std::pair<std::string, std::string> FlagEntry{"zkouska", "zkouska"};

std::optional<int> ParseFlag(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (text.front() == '-' && text.size() == 1))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

RateTable Defaults()
{
    RateTable rates{};
    for (const Tariff &t : Tariffs())
        for (int c = 0; c < RateColumnCount; ++c)
            rates[static_cast<std::size_t>(RateIndex(t.index, RateColumn(c)))] =
                t.defaults[static_cast<std::size_t>(c)];
    return rates;
}

struct ExpectedLoad {
    RateTable rates;
    bool restored = false;
};

// A value's text is all of its characters: a byte order mark at its start is one of them (and
// makes the value no number), not an encoding mark to drop as QString::fromUtf8 would; an
// incomplete sequence at its end is a replacement character, not left pending.
QString ValueText(const std::string &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

ExpectedLoad Expect(const Entries &entries)
{
    ExpectedLoad expected{Defaults()};
    const auto flag = entries.find(FlagEntry);
    if (flag == entries.end() || ParseFlag(*flag->second.begin()) != 1)
        return expected;
    for (const Tariff &t : Tariffs()) {
        for (int c = 0; c < RateColumnCount; ++c) {
            const auto text = entries.find(
                {Lower(std::string(InfoOf(t.op).section)), Lower(RateKey(t, RateColumn(c)))});
            if (text == entries.end())
                continue;
            // A saved rate may carry either decimal separator.
            const QString value = ValueText(*text->second.begin());
            std::optional<double> rate = TryStrToFloat(value, QLatin1Char(','));
            if (!rate)
                rate = TryStrToFloat(value, QLatin1Char('.'));
            if (!rate)
                return {Defaults(), true};
            expected.rates[static_cast<std::size_t>(RateIndex(t.index, RateColumn(c)))] = *rate;
        }
    }
    return expected;
}

// After a restore the file holds what it held before, with the flag "0".
void CheckKeptButFlag(const Entries &before, const QByteArray &after, const char *when)
{
    Entries expected = before;
    expected[FlagEntry] = {"0"};
    const Entries got = ReadEntries(after);
    if (got == expected)
        return;
    QString diff;
    const auto name = [](const auto &entry) {
        QString values;
        for (const std::string &value : entry.second)
            values += QStringLiteral(" =") + QString::fromStdString(value);
        return QStringLiteral("[%1] %2%3")
            .arg(QString::fromStdString(entry.first.first),
                 QString::fromStdString(entry.first.second), values);
    };
    for (const auto &entry : expected)
        if (!got.contains(entry.first) || got.at(entry.first) != entry.second)
            diff += QStringLiteral("lost: ") + name(entry) + QLatin1Char('\n');
    for (const auto &entry : got)
        if (!expected.contains(entry.first) || expected.at(entry.first) != entry.second)
            diff += QStringLiteral("found: ") + name(entry) + QLatin1Char('\n');
    Fail(when, diff);
}

const QString &FilePath()
{
    static const QString path = ScratchDir() + QStringLiteral("/RODARO.INI");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SetDecimalSeparator(QLatin1Char(','));
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    WriteBytes(FilePath(), {bytes.constData(), size});
    const Entries entries = ReadEntries(bytes);
    const ExpectedLoad expected = Expect(entries);

    TariffModel model(FilePath());
    try {
        model.SetDefaultRates();
    } catch (const Exception &error) {
        Fail("loading a readable file in a writable folder raises nothing", error.Message());
    }
    for (std::size_t i = 0; i < model.Rates().size(); ++i)
        Check(model.Rates()[i] == expected.rates[i], "LoadRates gives the file's rates or defaults",
              [&] {
                  return QStringLiteral("rate %1: %2 expected %3")
                      .arg(i)
                      .arg(model.Rates()[i], 0, 'g', 17)
                      .arg(expected.rates[i], 0, 'g', 17);
              });
    Check(model.RatesSaved() == 0, "loading never sets RatesSaved");

    const QByteArray afterLoad = ReadBytes(FilePath());
    if (!expected.restored) {
        Check(afterLoad == bytes, "a load that needs no restore leaves the file untouched");
        return 0;
    }
    CheckKeptButFlag(entries, afterLoad, "the restore keeps every entry but the flag");
    // Rewriting keeps every entry, and the bytes settle: a key comment that a rewrite moves to
    // the top of the file reads back as the file's comment, which the next rewrite follows with
    // a blank line, once.
    model.RestoreDefaults();
    const QByteArray second = ReadBytes(FilePath());
    CheckKeptButFlag(entries, second, "a second restore keeps every entry but the flag");
    model.RestoreDefaults();
    Check(ReadBytes(FilePath()) == second, "a third restore writes the same bytes as the second");
    return 0;
}
