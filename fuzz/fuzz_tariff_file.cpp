// The tariff file reader followed by LoadRates on arbitrary file bytes. Oracle: an independent
// line reader of the file (written apart from the program's, sharing none of its code) and the
// load rules: flag 1 overlays the stored texts, a text that is no number restores the defaults
// and writes the flag "0". A restore keeps every line of the file as it stood (line ends made
// LF, a leading byte order mark dropped), only the flag's line changed or added.

#include "FuzzSupport.h"
#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

std::string_view Strip(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text as a reader takes it: a file with a UTF-16 byte order mark as that text in UTF-8, a
// UTF-8 byte order mark at the start dropped, a NUL byte as U+FFFD.
QByteArray AsRead(const QByteArray &bytes)
{
    QByteArray text = bytes;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        text = QString(decoder(bytes)).toUtf8();
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = bytes.mid(3);
    }
    return text.replace('\0', "\xEF\xBF\xBD");
}

// One line of the file and what it means.
struct Line {
    std::string text;
    std::string section; // lower-cased; for a key line, the key's section
    std::string key;     // lower-cased; empty when the line is no key
    std::string value;
};

std::vector<Line> ReadLines(const QByteArray &fileBytes)
{
    const QByteArray text = AsRead(fileBytes);
    std::vector<Line> lines;
    std::string section;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        Line line{text.mid(start, end - start).toStdString(), section, {}, {}};
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        const std::string_view content = Strip(line.text);
        if (content.empty() || content[0] == ';' || content[0] == '#') {
        } else if (content[0] == '[') {
            if (const std::size_t close = content.find(']'); close != std::string_view::npos) {
                section = Lower(Strip(content.substr(1, close - 1)));
                line.section = section;
            }
        } else if (const std::size_t equals = content.find('=');
                   equals != std::string_view::npos && equals > 0) {
            line.key = Lower(Strip(content.substr(0, equals)));
            line.value = std::string(Strip(content.substr(equals + 1)));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Each section's and key's value: the last line of that key counts.
std::map<std::pair<std::string, std::string>, std::string> Entries(const std::vector<Line> &lines)
{
    std::map<std::pair<std::string, std::string>, std::string> entries;
    for (const Line &line : lines)
        if (!line.key.empty())
            entries[{line.section, line.key}] = line.value;
    return entries;
}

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

ExpectedLoad Expect(const std::vector<Line> &lines)
{
    const auto entries = Entries(lines);
    ExpectedLoad expected{DefaultRateTable()};
    const auto flag = entries.find({"zkouska", "zkouska"});
    if (flag == entries.end() || ParseFlag(Strip(flag->second)) != 1)
        return expected;
    for (const Tariff &t : Tariffs()) {
        for (int c = 0; c < RateColumnCount; ++c) {
            const auto text =
                entries.find({Lower(InfoOf(t.op).section), Lower(RateKey(t, RateColumn(c)))});
            if (text == entries.end())
                continue;
            // A saved rate may carry either decimal separator.
            const QString value = ValueText(text->second);
            std::optional<double> rate = TryStrToFloat(value, QLatin1Char(','));
            if (!rate)
                rate = TryStrToFloat(value, QLatin1Char('.'));
            if (!rate)
                return {DefaultRateTable(), true};
            expected.rates[static_cast<std::size_t>(RateIndex(t.index, RateColumn(c)))] = *rate;
        }
    }
    return expected;
}

// The file after a restore: every line as it stood, the flag's last line with the value "0", or
// a flag line after the last key of its section (its header when it has none), or a new section
// after a blank line.
QByteArray ExpectedAfterRestore(std::vector<Line> lines)
{
    std::optional<std::size_t> flagLine, sectionEnd;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].section != "zkouska")
            continue;
        if (lines[i].key == "zkouska")
            flagLine = i;
        if (!lines[i].key.empty() || !sectionEnd)
            sectionEnd = i;
    }
    std::vector<std::string> texts;
    for (const Line &line : lines)
        texts.push_back(line.text);
    if (flagLine) {
        std::string &text = texts[*flagLine];
        text = text.substr(0, text.find('=') + 1) + "0";
    } else if (sectionEnd) {
        texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(*sectionEnd) + 1, "Zkouska=0");
    } else {
        if (!texts.empty())
            texts.emplace_back();
        texts.emplace_back("[ZKOUSKA]");
        texts.emplace_back("Zkouska=0");
    }
    QByteArray out;
    for (const std::string &text : texts)
        out.append(text.data(), static_cast<qsizetype>(text.size())).append('\n');
    return out;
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
    const std::vector<Line> lines = ReadLines(bytes);
    const ExpectedLoad expected = Expect(lines);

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
    const QByteArray restored = ExpectedAfterRestore(lines);
    Check(afterLoad == restored, "the restore keeps every line and writes the flag 0", [&] {
        return QStringLiteral("got:\n%1\nexpected:\n%2")
            .arg(QString::fromUtf8(afterLoad.left(2000)), QString::fromUtf8(restored.left(2000)));
    });
    // A second restore finds the flag written and changes nothing.
    model.RestoreDefaults();
    Check(ReadBytes(FilePath()) == restored, "a second restore writes the same bytes");
    return 0;
}
