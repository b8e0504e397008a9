/*
 * Turns a bills table's header cells into the positions of the 14 quantities and the label.
 * Captions are compared after Folded against QuantityNames, a table built once from field
 * captions, short names and line and band aliases. ColumnsOfHeader places columns by those names,
 * and ColumnsByPosition and ColumnsOfChoice place them by the documented order or by a user's
 * choice. BestReading mixes names with the documented order for a header that cannot be placed.
 * IsHeaderRow, LabelsByPosition and IsShortFormHeader are tests on a single row that help decide
 * which of these readings applies.
 */
#include "bills/Columns.h"

#include "bills/ColumnChoice.h"
#include "bills/Fields.h"
#include "bills/Quantities.h"
#include "platform/TextFolding.h"
#include "platform/Utf8.h"
#include "report/Captions.h"
#include "report/Quoting.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace
{

// Other names of the lines and bands than the main window's captions, folded.
struct Aliases {
    UsageLine line;
    // Names are stored already folded, because lookups compare folded text; a nullptr slot only
    // pads the fixed-size array and is skipped.
    std::array<const char *, 4> names;
};
constexpr std::array<Aliases, 4> LineAliases = {{
    {UsageLine::TMobile, {"tmobile", "t mobil", nullptr, nullptr}},
    {UsageLine::Telecom, {"pevna sit", "pevna linka", "telekom", "pevna"}},
    {UsageLine::Wap, {"wap minuty", "minuty wap", nullptr, nullptr}},
    {UsageLine::Sms, {"sms", "pocet sms", "odeslane sms", "sms zpravy"}},
}};
struct BandAliases {
    Band band;
    std::array<const char *, 3> names;
};
constexpr std::array<BandAliases, 3> BandNames = {{
    {Band::Peak, {"spicka", nullptr, nullptr}},
    {Band::OffPeak, {"mimo spicku", "mimo spicka", "mimo"}},
    {Band::Night, {"noc", "nocni", "nocni hodiny"}},
}};
// The label column's captions, folded.
constexpr std::array<const char *, 5> LabelCaptions = {"mesic", "obdobi", "datum", "popisek",
                                                       "mesic rok"};

// The line's own caption, folded, comes first, then each alias listed for it; a line with no entry
// has only its caption.
QStringList NamesOf(UsageLine line)
{
    QStringList names{Folded(QString::fromUtf8(Caption(line)))};
    for (const Aliases &aliases : LineAliases) {
        for (const char *name : aliases.names) {
            if (aliases.line == line && name != nullptr)
                names << QLatin1String(name);
        }
    }
    return names;
}

QStringList NamesOf(Band band)
{
    QStringList names{Folded(QString::fromUtf8(Caption(band)))};
    for (const BandAliases &aliases : BandNames) {
        for (const char *name : aliases.names) {
            if (aliases.band == band && name != nullptr)
                names << QLatin1String(name);
        }
    }
    return names;
}

// Every folded caption of a quantity: its caption in texts for people, and a line's name with
// a band's, in either order.
const QHash<QString, int> &QuantityNames()
{
    // Built once on first use. A field without a band maps by its line name alone; a field with a
    // band maps under both "line band" and "band line", so either order of the two words finds the
    // quantity. A key produced twice keeps the value inserted last.
    static const QHash<QString, int> names = [] {
        QHash<QString, int> table;
        for (std::size_t i = 0; i < InputFields.size(); ++i) {
            const int quantity = static_cast<int>(i);
            table.insert(Folded(FieldCaption(i)), quantity);
            table.insert(Folded(ShortName(quantity)), quantity);
            const InputField &field = InputFields[i];
            for (const QString &line : NamesOf(field.line)) {
                if (!field.band) {
                    table.insert(line, quantity);
                    continue;
                }
                for (const QString &band : NamesOf(*field.band)) {
                    table.insert(line + QLatin1Char(' ') + band, quantity);
                    table.insert(band + QLatin1Char(' ') + line, quantity);
                }
            }
        }
        return table;
    }();
    return names;
}

bool IsLabelCaption(const QString &folded)
{
    return std::any_of(LabelCaptions.begin(), LabelCaptions.end(),
                       [&folded](const char *caption) { return folded == QLatin1String(caption); });
}

// "sloupec „A“", "sloupce „A“, „B“".
QString ColumnsText(const QStringList &captions)
{
    return (captions.size() == 1 ? QStringLiteral("sloupec ") : QStringLiteral("sloupce ")) +
           captions.join(QStringLiteral(", "));
}

} // namespace

QString Folded(QStringView text)
{
    // Bracket pairs are matched without nesting, so units such as "(min)" or "[Kč]" drop out
    // before the comparison.
    static const QRegularExpression bracketed(QStringLiteral(R"(\([^)]*\)|\[[^\]]*\])"));
    QString folded;
    bool space = false;
    QString plain = text.toString();
    if (plain.contains(QLatin1Char('(')) || plain.contains(QLatin1Char('[')))
        plain.remove(bracketed);
    // Each run of characters that are neither letters nor digits becomes a single space, never at
    // the start or the end. So "T-Mobile noc (min)", once the bracket is removed, folds to "t
    // mobile noc".
    for (const QChar c : WithoutAccentsOrCase(plain)) {
        if (!c.isLetterOrNumber()) {
            space = !folded.isEmpty();
            continue;
        }
        if (space)
            folded += QLatin1Char(' ');
        space = false;
        folded += c;
    }
    return folded;
}

QString FoldedUtf8(std::string_view utf8)
{
    return Folded(Utf8(utf8));
}

int Columns::RoleOf(int index) const
{
    // The label is checked first; -1 and -2 are the values of LabelRole and NoRole.
    if (index == label)
        return -1;
    for (std::size_t q = 0; q < quantities.size(); ++q) {
        if (quantities[q] == index)
            return static_cast<int>(q);
    }
    return -2;
}

QString Columns::CaptionOf(int index) const
{
    const int role = RoleOf(index);
    if (role == -1)
        return QStringLiteral("popisek");
    return role >= 0 ? FieldCaption(static_cast<std::size_t>(role)) : QString();
}

Columns ColumnsByPosition(bool labels)
{
    Columns columns;
    // With labels, column 0 is the label and quantity q sits at column q + 1, for a width of 15;
    // without labels, quantity q sits at column q, for a width of 14.
    const int first = labels ? 1 : 0;
    columns.label = labels ? 0 : -1;
    for (int q = 0; q < InputFieldCount; ++q)
        columns.quantities[static_cast<std::size_t>(q)] = first + q;
    columns.width = first + InputFieldCount;
    return columns;
}

std::optional<NamedColumns> ColumnsOfHeader(std::span<const SheetCell> header)
{
    std::array<std::vector<int>, InputFieldCount> found;
    std::vector<QString> captions;
    bool namesMinutes = false;
    // Every position of each quantity is kept so that doubles can be reported, but only the first
    // position is used.
    for (std::size_t i = 0; i < header.size(); ++i) {
        captions.push_back(FoldedUtf8(header[i].text));
        const auto hit = QuantityNames().constFind(captions.back());
        if (hit == QuantityNames().constEnd())
            continue;
        found[static_cast<std::size_t>(*hit)].push_back(static_cast<int>(i));
        namesMinutes = namesMinutes || *hit < MinuteFieldCount;
    }
    // Without a caption for a quantity below MinuteFieldCount, the row is not taken as naming the
    // columns and no value is returned, even if it names other quantities.
    if (!namesMinutes)
        return std::nullopt;

    NamedColumns named;
    // Counts how many of the 14 quantities got at least one column, whatever the faults.
    named.named = static_cast<int>(
        std::count_if(found.begin(), found.end(), [](const auto &at) { return !at.empty(); }));
    Columns &columns = named.columns;
    QStringList missing;
    QStringList doubled;
    for (std::size_t q = 0; q < found.size(); ++q) {
        const QString caption = Quoted(FieldCaption(q));
        if (found[q].empty()) {
            missing << caption;
            continue;
        }
        columns.quantities[q] = found[q].front();
        if (found[q].size() > 1) {
            QStringList at;
            for (const int index : found[q])
                at << QString::number(index + 1);
            doubled << QStringLiteral("%1 je v záhlaví víckrát (sloupce %2)")
                           .arg(ColumnsText({caption}), at.join(QStringLiteral(", ")));
        }
    }
    QStringList faults;
    // A message names a few; of more it counts them, and stays short.
    constexpr qsizetype MostMissingNamed = 3;
    // Four or more missing quantities are only counted ("chybí 5 ze 14 sloupců množství"); up to
    // three are named.
    if (missing.size() > MostMissingNamed)
        faults << QStringLiteral("chybí %1 ze 14 sloupců množství").arg(missing.size());
    else if (!missing.isEmpty())
        faults << QStringLiteral("chybí ") + ColumnsText(missing);
    // Of the doubled quantities, only the first is spelled out and the others are counted.
    if (doubled.size() > 1)
        faults << doubled.front() + QStringLiteral(" a %1 dalších také").arg(doubled.size() - 1);
    else
        faults << doubled;
    // The fault is empty when each quantity was found exactly once; a header with faults still
    // returns a value rather than no value.
    named.fault = faults.join(QStringLiteral("; "));

    int width = static_cast<int>(header.size());
    // A last cell with blank text is a trailing separator and lies outside the width. A last cell
    // that folds to nothing but has text, such as "(min)", stays inside.
    if (width > 0 && captions.back().isEmpty() && Trimmed(header.back().text).empty())
        --width; // a trailing separator
    columns.width = width;
    const int firstQuantity =
        *std::min_element(columns.quantities.begin(), columns.quantities.end());
    // The leftmost label caption within the width becomes the label. Without one, column 0 becomes
    // the label when nothing was placed there, being the first column before the quantities.
    for (int i = 0; i < width && columns.label < 0; ++i) {
        if (IsLabelCaption(captions[static_cast<std::size_t>(i)]))
            columns.label = i;
    }
    if (columns.label < 0 && firstQuantity > 0 && columns.RoleOf(0) == -2)
        columns.label = 0;
    // The first few by name, the rest counted.
    constexpr qsizetype MostNamed = 10;
    QStringList leftOut;
    int unnamed = 0;
    // Each column with no role is listed as left out: the first ten by caption, or by number when
    // blank, and the rest only counted. A column whose caption does name a quantity or the label,
    // such as a second "SMS" column, is left out but is not unknown. Columns past the tenth are
    // never checked for unknown.
    for (int i = 0; i < width; ++i) {
        if (columns.RoleOf(i) != -2)
            continue;
        if (leftOut.size() == MostNamed) {
            ++unnamed;
            continue;
        }
        const std::string_view text = header[static_cast<std::size_t>(i)].text;
        if (Trimmed(text).empty()) {
            leftOut << QStringLiteral("%1 (bez názvu)").arg(i + 1);
            continue;
        }
        leftOut << Quoted(Utf8(text).trimmed());
        const QString &folded = captions[static_cast<std::size_t>(i)];
        if (!QuantityNames().contains(folded) && !IsLabelCaption(folded))
            named.unknown << Utf8(text).trimmed();
    }
    if (unnamed > 0)
        leftOut << QStringLiteral("%1 další").arg(unnamed);
    if (!leftOut.isEmpty())
        named.leftOut = ColumnsText(leftOut) + (leftOut.size() == 1 ? QStringLiteral(" vynechán")
                                                                    : QStringLiteral(" vynechány"));
    return named;
}

bool IsHeaderRow(std::span<const SheetCell> cells)
{
    bool named = false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Any number, in range or not, makes the row data rather than a header.
        const Quantity::Kind kind = ReadCell(cells[i]).kind;
        if (kind == Quantity::Number || kind == Quantity::OutOfRange)
            return false;
        // Text only in column 0 reads as a title or a label, not as a header; a header needs text
        // in a later column. Cells of other kinds neither block the header nor count toward it.
        named = named || (kind == Quantity::NotNumber && i >= 1);
    }
    return named;
}

LabelColumn LabelsByPosition(std::span<const SheetCell> cells, bool header, bool everyField)
{
    const std::size_t count = cells.size();
    // A cell with a value is never blank, whatever its text.
    const bool lastBlank = count > 0 && !cells.back().value && IsBlank(cells.back().text);
    const bool firstText = count > 0 && ReadCell(cells.front()).kind == Quantity::NotNumber;
    // Without every field, counts prove nothing. A header means a label when it is wider than 14
    // cells, and a row means a label when its first cell is text or a date.
    if (!everyField) {
        if (header)
            return count > InputFieldCount ? LabelColumn::Yes : LabelColumn::No;
        return firstText || (count > 0 && cells.front().date) ? LabelColumn::Yes : LabelColumn::No;
    }
    constexpr std::size_t Quantities = InputFieldCount;
    // With every field, 14 cells mean no label. 15 cells with a non-blank last, or 16 with a blank
    // last (a trailing separator), mean a label. 15 with a blank last is ambiguous: a header
    // leaves it Undecided, and a row decides by whether its first cell is text. Any other count is
    // Unfit.
    if (count == Quantities)
        return LabelColumn::No;
    if (count == Quantities + 1 && !lastBlank)
        return LabelColumn::Yes;
    if (count == Quantities + 2 && lastBlank)
        return LabelColumn::Yes;
    if (count == Quantities + 1) // a label and an empty SMS count, or a trailing separator
        return header ? LabelColumn::Undecided : firstText ? LabelColumn::Yes : LabelColumn::No;
    return LabelColumn::Unfit;
}

bool IsShortFormHeader(std::span<const SheetCell> cells)
{
    // Only a row wider than 14 cells can begin with a label cell, empty or "mesic". Otherwise
    // "mesic" in column 0 fails below, since its role is not 0.
    const bool labelFirst = cells.size() > InputFieldCount &&
                            (Trimmed(cells.front().text).empty() ||
                             Folded(Utf8(cells.front().text)) == QLatin1String("mesic"));
    const int offset = labelFirst ? 1 : 0;
    bool any = false;
    for (std::size_t i = static_cast<std::size_t>(offset); i < cells.size(); ++i) {
        const QString caption = Utf8(Trimmed(cells[i].text));
        if (caption.isEmpty())
            continue;
        const std::optional<int> role = RoleOfShortName(caption);
        // Each non-empty caption must be the short name of the quantity at its position: "EuS;EuM"
        // passes and "EuM;EuS" fails, and "-" fails because its role is NoRole. Empty captions are
        // skipped, so gaps pass, but at least one name is needed.
        if (!role || *role != static_cast<int>(i) - offset)
            return false;
        any = true;
    }
    return any;
}

Columns ColumnsOfChoice(const std::vector<int> &roles)
{
    Columns columns;
    // Quantities the choice does not name stay -1. A role named twice keeps its last column, and
    // so does the label. The width is the number of roles, so any column past the choice lies
    // outside it.
    columns.quantities.fill(-1);
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const int index = static_cast<int>(i);
        if (roles[i] == LabelRole)
            columns.label = index;
        else if (roles[i] >= 0 && roles[i] < InputFieldCount)
            columns.quantities[static_cast<std::size_t>(roles[i])] = index;
    }
    columns.width = static_cast<int>(roles.size());
    return columns;
}

std::vector<int> BestReading(std::span<const SheetCell> header)
{
    const std::size_t width = header.size();
    std::vector<int> roles(width, NoRole);
    std::array<bool, InputFieldCount> taken{};
    bool label = false;
    // Captions come first: the first label caption becomes the label, and each quantity goes to
    // the first column naming it, while a later column naming the same quantity stays NoRole.
    for (std::size_t i = 0; i < width; ++i) {
        const QString caption = FoldedUtf8(header[i].text);
        if (!label && IsLabelCaption(caption)) {
            roles[i] = LabelRole;
            label = true;
            continue;
        }
        const auto hit = QuantityNames().constFind(caption);
        if (hit != QuantityNames().constEnd() && !taken[static_cast<std::size_t>(*hit)]) {
            roles[i] = *hit;
            taken[static_cast<std::size_t>(*hit)] = true;
        }
    }
    // The documented order for what no caption placed, where the width fits it.
    const std::size_t first = width > InputFieldCount ? 1 : 0;
    // When wider than 14 columns and no label caption was found, an unplaced column 0 becomes the
    // label, and quantity q is tried at column q + 1; otherwise it is tried at column q. So 15
    // unknown captions read as mesic, EuS … SMS, and a quantity already placed by a caption leaves
    // its own slot NoRole.
    if (first == 1 && !label && roles[0] == NoRole)
        roles[0] = LabelRole;
    for (std::size_t q = 0; q < InputFieldCount && first + q < width; ++q) {
        if (roles[first + q] == NoRole && !taken[q]) {
            roles[first + q] = static_cast<int>(q);
            taken[q] = true;
        }
    }
    return roles;
}

bool NamesQuantity(std::string_view caption)
{
    // Only the quantities below MinuteFieldCount count, so a caption naming a later quantity gives
    // false.
    const auto hit = QuantityNames().constFind(FoldedUtf8(caption));
    return hit != QuantityNames().constEnd() && *hit < MinuteFieldCount;
}
