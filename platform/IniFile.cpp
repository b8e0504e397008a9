#include "platform/IniFile.h"

#include "platform/FileReplace.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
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
    const bool plus = text.starts_with('+'); // from_chars takes only the minus sign
    text.remove_prefix(plus ? 1 : 0);
    const std::string_view digits = text.starts_with('-') && !plus ? text.substr(1) : text;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9' || error != std::errc() ||
        end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The key name and the position of its '=' when the line [at, end) is a key line.
std::optional<std::pair<std::string_view, std::size_t>> KeyLine(std::string_view text,
                                                                std::size_t at, std::size_t end)
{
    while (at < end && IsBlank(text[at]))
        ++at;
    if (at == end || text[at] == ';' || text[at] == '#' || text[at] == '[')
        return std::nullopt;
    const std::size_t equals = text.substr(0, end).find('=', at);
    if (equals == std::string_view::npos || equals == at)
        return std::nullopt;
    return std::pair(Trimmed(text.substr(at, equals - at)), equals);
}

// Names are the program's own constants; these rules keep any name from being read back as
// something else (a header, a comment, a key with another name).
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
    headers_.push_back({std::uint32_t(start_), std::uint32_t(start_), 0});
    for (std::size_t open = text.find('[', start_); open != std::string_view::npos;
         open = text.find('[', open + 1)) {
        std::size_t line = open;
        while (line > start_ && IsBlank(text[line - 1]))
            --line;
        const auto close = std::find_if(text.begin() + std::ptrdiff_t(open), text.end(),
                                        [](char c) { return c == ']' || IsLineEnd(c); });
        if ((line > start_ && !IsLineEnd(text[line - 1])) || close == text.end() || *close != ']')
            continue;
        const std::string_view name =
            Trimmed(text.substr(open + 1, std::size_t(close - text.begin()) - open - 1));
        headers_.push_back({std::uint32_t(line), std::uint32_t(name.data() - text.data()),
                            std::uint32_t(name.size())});
    }
}

IniText::LineEnd IniText::EndOfLine(std::size_t at) const
{
    const std::size_t content = std::min(text_.find_first_of("\r\n", at), text_.size());
    if (content == text_.size())
        return {content, content};
    return {content, content + (text_.compare(content, 2, "\r\n") == 0 ? 2 : 1)};
}

const IniText::SectionKeys &IniText::KeysOf(std::string_view section) const
{
    std::string name = Lower(section);
    if (const auto found = asked_.find(name); found != asked_.end())
        return found->second;
    SectionKeys &keys = asked_[name];
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        if (Lower(std::string_view(text_).substr(headers_[i].name, headers_[i].nameSize)) != name)
            continue;
        const LineEnd header = EndOfLine(headers_[i].line);
        keys.anchor = keys.exists ? keys.anchor : header.content;
        keys.exists = true;
        const std::size_t end = i + 1 < headers_.size() ? headers_[i + 1].line : text_.size();
        for (std::size_t at = i == 0 ? start_ : header.next; at < end;) {
            const LineEnd line = EndOfLine(at);
            if (const auto key = KeyLine(text_, at, line.content)) {
                keys.keys.insert_or_assign(Lower(key->first), key->second);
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
    // All of the value's characters: a byte order mark at its start is one of them, and a
    // sequence cut off at its end is a replacement character.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(text->data(), static_cast<qsizetype>(text->size())));
}

std::string IniText::With(std::span<const Write> writes) const
{
    // By position: a value replaces the `erase` bytes there; new lines (erase npos) go in there,
    // new sections at positions past the end, in the order they are first written.
    constexpr std::size_t Insert = std::string::npos;
    std::map<std::size_t, std::pair<std::size_t, std::string>> edits;
    std::map<std::string, std::size_t> newSections; // lower-case name -> position
    std::map<std::pair<std::string, std::string>, std::string_view> last; // each key's value
    for (const Write &write : writes)
        last[{Lower(write.section), Lower(write.key)}] = write.value;
    for (const Write &write : writes) {
        const auto value = last.extract({Lower(write.section), Lower(write.key)});
        if (value.empty())
            continue; // written again later: written at its first place
        const SectionKeys &keys = KeysOf(write.section);
        if (const auto found = keys.keys.find(value.key().second); found != keys.keys.end()) {
            const std::size_t at = found->second + 1;
            edits[at] = {EndOfLine(at).content - at, std::string(value.mapped())};
            continue;
        }
        std::size_t at = keys.exists ? EndOfLine(keys.anchor).next : 0;
        if (!keys.exists) {
            const auto [section, added] =
                newSections.try_emplace(value.key().first, text_.size() + 1 + newSections.size());
            at = section->second;
            if (added)
                edits[at] = {Insert,
                             "[" + std::string(write.section) + "]" + std::string(lineEnd_)};
        }
        edits.try_emplace(at, Insert, std::string())
            .first->second.second.append(write.key)
            .append("=")
            .append(value.mapped())
            .append(lineEnd_);
    }
    std::string out;
    out.reserve(text_.size() + 64 * writes.size());
    std::size_t copied = 0;
    for (const auto &[at, edit] : edits) {
        const std::size_t to = std::min(at, text_.size());
        out.append(text_, copied, to - copied);
        copied = edit.first == Insert ? to : to + edit.first;
        if (edit.first == Insert && out.size() > start_ && !IsLineEnd(out.back()))
            out.append(lineEnd_); // new lines start on a line of their own
        if (at > text_.size() && out.size() > start_)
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
    FileContent content = ReadWholeFile(fileName_);
    return IniText(std::move(content.bytes), std::move(content.failure));
}

void TIniFile::WriteStrings(std::span<const Entry> entries)
{
    std::vector<IniText::Write> writes;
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
        writes.push_back({entry.section, entry.key, entry.value.toStdString()});
    }
    ReplaceFile(fileName_,
                [&](std::string &&current) { return IniText(std::move(current)).With(writes); });
}
