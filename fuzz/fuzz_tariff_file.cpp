// The tariff file reader followed by LoadRates on arbitrary file bytes. Oracle: an independent
// line reader of the file (written apart from the program's, sharing none of its code) and the
// load rules: flag 1 overlays the stored texts, a text that is no number restores the defaults
// and writes the flag "0". A restore keeps every byte of the file as it stood (line ends, a
// leading byte order mark, NUL bytes; a UTF-16 file stays UTF-16), only the flag's value changed
// or its line added in the file's own line end.

#include "FuzzSupport.h"
#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"

#include <QStringDecoder>
#include <QStringEncoder>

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

// How the file's bytes are text: UTF-16 as that text in UTF-8: with its byte order mark when the
// file holds a NUL byte (or only the mark), without one when its first character is ASCII in
// UTF-16; a UTF-8 byte order mark at the start is no text. Other bytes starting like a UTF-16
// mark are 8-bit text. A UTF-16 file that is no well-formed UTF-16 is never written.
struct FileText {
    QByteArray text;
    std::optional<QStringConverter::Encoding> utf16;
    bool bom = false;
    bool wellFormed = true;
};

FileText AsRead(const QByteArray &bytes)
{
    const bool mark = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const auto ascii = [&](qsizetype at) { return bytes[at] >= 1 && bytes[at] <= 0x7E; };
    std::optional<QStringConverter::Encoding> encoding;
    if (mark && (bytes.size() == 2 || bytes.contains('\0')))
        encoding =
            bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    else if (!mark && bytes.size() >= 2 && ascii(0) && bytes[1] == 0)
        encoding = QStringConverter::Utf16LE;
    else if (!mark && bytes.size() >= 2 && bytes[0] == 0 && ascii(1))
        encoding = QStringConverter::Utf16BE;
    if (encoding) {
        const QByteArray units = bytes.mid(mark ? 2 : 0);
        QStringDecoder decoder(*encoding, QStringConverter::Flag::ConvertInitialBom);
        const QString text = decoder(units);
        return {text.toUtf8(), encoding, mark, units.size() % 2 == 0 && text.isValidUtf16()};
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {bytes.mid(3), std::nullopt, true};
    return {bytes, std::nullopt};
}

// One line of the file and what it means.
struct Line {
    std::string text;    // without its end
    std::string end;     // LF, CR LF, CR or nothing (the last line)
    std::string section; // lower-cased; for a key line, the key's section
    std::string key;     // lower-cased; empty when the line is no key
    std::string value;
};

std::vector<Line> ReadLines(const QByteArray &text)
{
    std::vector<Line> lines;
    std::string section;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const qsizetype next =
            end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        Line line{text.mid(start, end - start).toStdString(),
                  text.mid(end, std::min(next, text.size()) - end).toStdString(),
                  section,
                  {},
                  {}};
        start = next;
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

// The file after a restore: every byte as it stood, the value of the flag's last line "0", or a
// flag line after the last key of its section (its header when it has none), or a new section
// after a blank line; new lines in the file's first line end (LF when it has none).
QByteArray ExpectedAfterRestore(const FileText &file, std::vector<Line> lines)
{
    std::optional<std::size_t> flagLine, sectionEnd;
    std::string lineEnd = "\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].section != "zkouska")
            continue;
        if (lines[i].key == "zkouska")
            flagLine = i;
        if (!lines[i].key.empty() || !sectionEnd)
            sectionEnd = i;
    }
    for (const Line &line : lines) {
        if (!line.end.empty()) {
            lineEnd = line.end;
            break;
        }
    }
    const auto newLine = [&](std::size_t after, std::string text) {
        if (after < lines.size() && lines[after].end.empty())
            lines[after].end = lineEnd;
        lines.insert(lines.begin() + std::ptrdiff_t(after) + 1,
                     Line{std::move(text), lineEnd, {}, {}, {}});
    };
    if (flagLine) {
        std::string &text = lines[*flagLine].text;
        text = text.substr(0, text.find('=') + 1) + "0";
    } else if (sectionEnd) {
        newLine(*sectionEnd, "Zkouska=0");
    } else {
        if (!lines.empty()) {
            if (lines.back().end.empty())
                lines.back().end = lineEnd; // the last line ended, then a blank line
            lines.push_back({"", lineEnd, {}, {}, {}});
        }
        lines.push_back({"[ZKOUSKA]", lineEnd, {}, {}, {}});
        lines.push_back({"Zkouska=0", lineEnd, {}, {}, {}});
    }
    QByteArray out = file.bom && !file.utf16 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const Line &line : lines)
        out.append(line.text.data(), qsizetype(line.text.size()))
            .append(line.end.data(), qsizetype(line.end.size()));
    if (!file.utf16)
        return out;
    QStringEncoder encoder(*file.utf16, file.bom ? QStringConverter::Flag::WriteBom
                                                 : QStringConverter::Flag::Default);
    return encoder(QString::fromUtf8(out));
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
    const FileText file = AsRead(bytes);
    const std::vector<Line> lines = ReadLines(file.text);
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
        Check(!model.StartProblem(), "a readable file is no problem at the start");
        return 0;
    }
    if (!file.wellFormed) {
        Check(afterLoad == bytes, "a UTF-16 file that is no UTF-16 is never written");
        Check(model.StartProblem().has_value(), "a restore that cannot be written is told");
        return 0;
    }
    Check(!model.StartProblem(), "a restore that is written is no problem");
    const QByteArray restored = ExpectedAfterRestore(file, lines);
    Check(afterLoad == restored, "the restore keeps every line and writes the flag 0", [&] {
        return QStringLiteral("got:\n%1\nexpected:\n%2")
            .arg(QString::fromUtf8(afterLoad.left(2000)), QString::fromUtf8(restored.left(2000)));
    });
    // A second restore finds the flag written and changes nothing.
    model.RestoreDefaults();
    Check(ReadBytes(FilePath()) == restored, "a second restore writes the same bytes");
    return 0;
}
