#include "platform/IniFile.h"

#include "platform/FileReplace.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <tuple>

namespace
{

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = std::min(text.find_first_not_of(" \t"), text.size());
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

// "  -12 " as a profile file writes an integer: blanks, an optional sign, decimal digits.
std::optional<int> ParseInteger(std::string_view text)
{
    text = Trimmed(text);
    text.remove_prefix(text.starts_with('+') && !text.starts_with("+-") ? 1 : 0); // for from_chars
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(value)
                                                                    : std::nullopt;
}

// Keeps a name of the program's from reading back as something else (a header, a comment...).
bool IsValidName(std::string_view name, bool section)
{
    const auto graphic = [&](char c) {
        return c > ' ' && c < '\x7f' && (section ? c != '[' && c != ']' : c != '=');
    };
    return !name.empty() && std::all_of(name.begin(), name.end(), graphic) &&
           (section || (name.front() != ';' && name.front() != '#' && name.front() != '['));
}

} // namespace

IniText::IniText(std::string fileBytes, std::optional<FileError> failure)
    : text_(std::move(fileBytes)), failure_(std::move(failure))
{
    if (text_.starts_with("\xFF\xFE") || text_.starts_with("\xFE\xFF")) {
        utf16_ = text_[0] == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        QStringDecoder decoder(*utf16_);
        text_ =
            QString(decoder(QByteArrayView(text_.data(), qsizetype(text_.size())))).toStdString();
    } else if (text_.starts_with("\xEF\xBB\xBF")) {
        start_ = 3;
    }
    const std::string_view text(text_);
    if (const std::size_t end = text.find_first_of("\r\n"); end != std::string_view::npos)
        lineEnd_ = text.substr(end, 2) == "\r\n" ? "\r\n" : text.substr(end, 1);
    // A header's '[' is its line's first character after blanks, with a ']' on the same line.
    headers_.push_back(std::uint32_t(start_));
    for (std::size_t open = text.find('[', start_); open != std::string_view::npos;
         open = text.find('[', open + 1)) {
        const std::size_t line = open ? text.find_last_not_of(" \t", open - 1) + 1 : 0;
        if (line > start_ && text[line - 1] != '\n' && text[line - 1] != '\r')
            continue;
        const std::size_t close = text.find_first_of("]\r\n", open);
        if (close != std::string_view::npos && text[close] == ']')
            headers_.push_back(std::uint32_t(line));
    }
}

IniText::LineEnd IniText::EndOfLine(std::size_t at) const
{
    const std::size_t content = std::min(text_.find_first_of("\r\n", at), text_.size());
    const std::size_t end = text_.compare(content, 2, "\r\n") == 0 ? 2 : 1;
    return {content, content + std::min(end, text_.size() - content)};
}

const IniText::SectionKeys &IniText::KeysOf(std::string_view section) const
{
    std::string name = Lower(section);
    if (const auto found = asked_.find(name); found != asked_.end())
        return found->second;
    SectionKeys &keys = asked_[name];
    const std::string_view text(text_);
    constexpr std::size_t npos = std::string_view::npos;
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        const std::size_t open = i ? text.find('[', headers_[i]) : npos; // before any header: ""
        if (Lower(i ? Trimmed(text.substr(open + 1, text.find(']', open) - open - 1)) : "") != name)
            continue;
        const LineEnd header = EndOfLine(headers_[i]);
        keys.anchor = keys.exists ? keys.anchor : header.content;
        keys.exists = true;
        const std::size_t end = i + 1 < headers_.size() ? headers_[i + 1] : text_.size();
        for (std::size_t at = i == 0 ? start_ : header.next; at < end;) {
            const LineEnd line = EndOfLine(at);
            const std::string_view content = text.substr(0, line.content);
            const std::size_t first = std::min(content.find_first_not_of(" \t", at), line.content);
            const std::size_t equals = content.find('=', first); // a key line: "key=..."
            if (first < line.content && std::string_view(";#[").find(text[first]) == npos &&
                equals != npos && equals > first) {
                keys.keys.insert_or_assign(Lower(Trimmed(text.substr(first, equals - first))),
                                           equals);
                keys.anchor = line.content;
            }
            at = line.next;
        }
    }
    return keys;
}

std::optional<std::string_view> IniText::Find(std::string_view section, std::string_view key) const
{
    const SectionKeys &keys = KeysOf(section);
    const auto found = keys.keys.find(Lower(key));
    if (found == keys.keys.end())
        return std::nullopt;
    const std::size_t value = found->second + 1;
    return Trimmed(std::string_view(text_).substr(value, EndOfLine(value).content - value));
}

int IniText::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    const auto text = Find(section, key);
    return text ? ParseInteger(*text).value_or(defaultValue) : defaultValue;
}

QString IniText::ReadString(std::string_view section, std::string_view key,
                            const QString &defaultValue) const
{
    const auto text = Find(section, key);
    if (!text)
        return defaultValue;
    // Every character: a leading byte order mark too, and a cut-off sequence as U+FFFD.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(text->data(), static_cast<qsizetype>(text->size())));
}

std::string IniText::With(std::span<const Write> writes) const
{
    // By position and whether it adds lines (after a value replaced there): a text replacing
    // `erase` bytes; new sections past the end. A key written again: its first place, last value.
    std::map<std::pair<std::size_t, bool>, std::pair<std::size_t, std::string>> edits;
    std::map<std::string, std::size_t> newSections; // lower-case name -> position
    std::vector<std::tuple<std::size_t, std::string_view, std::string>> added; // new keys
    std::unordered_map<std::string, std::size_t> addedIndex;
    for (const Write &write : writes) {
        const SectionKeys *const keys = &KeysOf(write.section);
        std::string value = write.value.toStdString();
        if (const auto found = keys->keys.find(Lower(write.key)); found != keys->keys.end()) {
            const std::size_t at = found->second + 1;
            edits[{at, false}] = {EndOfLine(at).content - at, std::move(value)};
            continue;
        }
        std::size_t at = keys->exists ? EndOfLine(keys->anchor).next : 0;
        if (!keys->exists) {
            const auto [position, isNew] = newSections.try_emplace(
                Lower(write.section), text_.size() + 1 + newSections.size());
            at = position->second;
            if (isNew)
                edits[{at, true}] = {0, "[" + std::string(write.section) + "]" +
                                            std::string(lineEnd_)};
        }
        const auto [index, isNew] =
            addedIndex.try_emplace(Lower(write.section) + '\n' + Lower(write.key), added.size());
        if (isNew)
            added.emplace_back(at, write.key, std::move(value));
        else
            std::get<2>(added[index->second]) = std::move(value);
    }
    for (const auto &[at, key, value] : added)
        edits.try_emplace({at, true}, 0, std::string())
            .first->second.second.append(key)
            .append("=")
            .append(value)
            .append(lineEnd_);
    std::string out;
    out.reserve(text_.size() + 64 * writes.size());
    std::size_t copied = 0;
    for (const auto &[where, edit] : edits) {
        const std::size_t to = std::min(where.first, text_.size());
        out.append(text_, copied, to - copied);
        copied = to + edit.first;
        if (where.second && out.size() > start_ && out.back() != '\n' && out.back() != '\r')
            out.append(lineEnd_); // new lines start on a line of their own
        if (where.first > text_.size() && out.size() > start_)
            out.append(lineEnd_); // a blank line before a new section
        out.append(edit.second);
    }
    out.append(text_, copied);
    if (!utf16_)
        return out;
    QStringEncoder encoder(*utf16_, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder(QString::fromStdString(out));
    return {bytes.constData(), std::size_t(bytes.size())};
}

TIniFile::TIniFile(const QString &fileName)
    : fileName_(fileName.contains(QLatin1Char('/'))
                    ? QFileInfo(fileName).absoluteFilePath()
                    : QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                          .filePath(fileName))
{
}

IniText TIniFile::Read() const
{
    FileContent content = ReadBetweenSaves(fileName_);
    return IniText(std::move(content.bytes), std::move(content.failure));
}

void TIniFile::WriteStrings(std::span<const Entry> entries)
{
    for (const Entry &entry : entries) {
        const auto refuse = [&](FileError::Failure failure) {
            throw FileError(failure, fileName_, 0, QString::fromLatin1(entry.section),
                            QString::fromLatin1(entry.key));
        };
        if (!IsValidName(entry.section, true) || !IsValidName(entry.key, false))
            refuse(FileError::Failure::InvalidName);
        if (entry.value.contains(QLatin1Char('\n')) || entry.value.contains(QLatin1Char('\r')))
            refuse(FileError::Failure::LineBreakInValue);
        if (entry.value.contains(QChar(u'\0')))
            refuse(FileError::Failure::NulInValue);
    }
    ReplaceFile(fileName_,
                [&](std::string &&current) { return IniText(std::move(current)).With(entries); });
}
