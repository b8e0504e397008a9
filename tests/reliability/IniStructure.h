#pragma once

// An independent reading of the tariff file's structure, the way any plain profile-file reader
// sees it: a UTF-8 byte order mark at the start is no text; lines end at LF, CR LF or CR; "[name]"
// opens a section; "key=value" is a key with everything after the first '=' as its value, byte for
// byte; ';' and '#' start comment lines. It shares no code with the program's own reader, so it can
// judge what the writer produced.

#include "model/Catalogue.h"
#include "model/RateTable.h"

#include <QString>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
    friend bool operator==(const IniEntry &, const IniEntry &) = default;
};

struct IniStructure {
    std::vector<std::string> sections;   // in file order, as written
    std::vector<IniEntry> entries;       // in file order
    std::vector<std::string> strayLines; // neither blank, comment, section nor key
};

[[nodiscard]] inline std::vector<std::string_view> SplitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

[[nodiscard]] inline IniStructure ParseIniStructure(std::string_view bytes)
{
    IniStructure result;
    std::string section;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    for (const std::string_view line : SplitLines(bytes)) {
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            section.assign(line.substr(1, line.size() - 2));
            result.sections.push_back(section);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            result.strayLines.emplace_back(line);
            continue;
        }
        result.entries.push_back(
            {section, std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))});
    }
    return result;
}

// What a save of these 330 field texts must leave in a file that held no other keys: the flag,
// then every rate key in field order, each with its field's text as UTF-8.
[[nodiscard]] inline IniStructure ExpectedSaveStructure(std::span<const QString, RateCount> texts)
{
    IniStructure expected;
    expected.sections.emplace_back("ZKOUSKA");
    expected.entries.push_back({"ZKOUSKA", "Zkouska", "1"});
    for (int k = 1; k <= RateCount; ++k) {
        const FieldRate field = RateOfField(k);
        const std::string section(InfoOf(field.tariff->op).section);
        if (expected.sections.back() != section)
            expected.sections.push_back(section);
        expected.entries.push_back({section, RateKey(*field.tariff, field.column),
                                    texts[static_cast<std::size_t>(k - 1)].toStdString()});
    }
    return expected;
}

// The profile-file writer may refuse a value only for what would break a line.
[[nodiscard]] inline bool BreaksALine(const QString &text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.isNull())
            return true;
    return false;
}
