// No text a user can type or paste changes the tariff file's structure. The 330 field texts come
// from the input (records of a field number, a length and UTF-16 code units, so every character
// the fields can hold is reachable); they are saved over a file from an earlier save, and the
// result is read with an independent line parser: exactly the expected sections and keys in
// their order, each value the text as written, or the save refused and the file unchanged.

#include "FuzzSupport.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "tests/reliability/IniStructure.h"
#include "tests/reliability/ReliabilitySupport.h"

#include <algorithm>
#include <array>

namespace
{

const QString &FilePath()
{
    static const QString path = ScratchDir() + QStringLiteral("/RODARO.INI");
    return path;
}

// The file as a first save of the default texts leaves it.
const QByteArray &EarlierSave()
{
    static const QByteArray bytes = [] {
        QFile::remove(FilePath());
        TariffModel model(FilePath());
        const FieldTexts texts = DefaultFieldTexts();
        model.SaveRates(texts);
        return ReadBytes(FilePath());
    }();
    return bytes;
}

FieldTexts TextsFrom(FuzzInput &input)
{
    static const FieldTexts defaults = DefaultFieldTexts(); // under the decimal comma set first
    FieldTexts texts = defaults;
    while (!input.Empty()) {
        const int field = (input.Byte() << 8 | input.Byte()) % RateCount;
        const std::size_t units = input.Byte() % 16;
        texts[static_cast<std::size_t>(field)] = FuzzInput::Utf16(input.Bytes(units * 2));
    }
    return texts;
}

// Whether the file holds exactly the structure a save of `texts` leaves: the independent line
// reader of IniStructure.h, compared entry by entry with the expected one (the full structure is
// built only to describe a failure).
bool HoldsExactly(std::string_view bytes, const FieldTexts &texts)
{
    static const IniStructure layout = ExpectedSaveStructure(DefaultFieldTexts());
    std::size_t entry = 0, section = 0;
    std::string_view current;
    for (const std::string_view line : SplitLines(bytes)) {
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            current = line.substr(1, line.size() - 2);
            if (section == layout.sections.size() || current != layout.sections[section++])
                return false;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0 || entry == layout.entries.size())
            return false;
        const IniEntry &expected = layout.entries[entry];
        const QByteArray value = entry == 0 ? QByteArray("1") : texts[entry - 1].toUtf8();
        if (current != expected.section || line.substr(0, equals) != expected.key ||
            line.substr(equals + 1) !=
                std::string_view(value.constData(), std::size_t(value.size())))
            return false;
        ++entry;
    }
    return entry == layout.entries.size() && section == layout.sections.size();
}

QString Describe(const IniStructure &s)
{
    QString text;
    for (const IniEntry &e : s.entries)
        text += QStringLiteral("[%1] %2=%3\n")
                    .arg(QString::fromStdString(e.section), QString::fromStdString(e.key),
                         QString::fromStdString(e.value));
    for (const std::string &line : s.strayLines)
        text += QStringLiteral("stray: %1\n").arg(QString::fromStdString(line));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SetDecimalSeparator(QLatin1Char(','));
    const QByteArray &before = EarlierSave();
    WriteBytes(FilePath(), {before.constData(), static_cast<std::size_t>(before.size())});

    FuzzInput input(data, size);
    const FieldTexts texts = TextsFrom(input);
    const bool mustRefuse = std::any_of(texts.begin(), texts.end(), BreaksALine);

    TariffModel model(FilePath());
    bool refused = false;
    try {
        model.SaveRates(texts);
    } catch (const Exception &) {
        refused = true;
    }
    const QByteArray after = ReadBytes(FilePath());
    Check(refused == mustRefuse, "a save is refused exactly for a text that breaks a line");
    if (refused) {
        Check(after == before, "a refused save leaves the file byte for byte");
        return 0;
    }
    Check(HoldsExactly({after.constData(), std::size_t(after.size())}, texts),
          "the saved file holds exactly the flag and the 330 texts", [&] {
              return Describe(ParseIniStructure({after.constData(), std::size_t(after.size())}));
          });
    return 0;
}
