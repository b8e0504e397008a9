#include "platform/IniFile.h"

#include "platform/FileReplace.h"

#include <QDir>
#include <QFile>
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

IniText::IniText(std::string_view fileBytes, std::optional<FileError> failure)
    : IniText(
          [&] {
              ByteBuffer bytes(fileBytes.size());
              std::copy(fileBytes.begin(), fileBytes.end(), bytes.Data());
              bytes.SetSize(fileBytes.size());
              return bytes;
          }(),
          std::move(failure))
{
}

IniText::IniText(ByteBuffer fileBytes, std::optional<FileError> failure)
    : bytes_(std::move(fileBytes)), text_(bytes_.View()), failure_(std::move(failure))
{
    Decode();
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

namespace
{

// Whether UTF-16 code units hold no lone surrogate.
bool WellFormedUtf16(std::string_view bytes, bool littleEndian)
{
    bool high = false; // the unit before was a high surrogate
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto upper = static_cast<unsigned char>(bytes[at + (littleEndian ? 1 : 0)]);
        const bool isHigh = upper >= 0xD8 && upper <= 0xDB, isLow = upper >= 0xDC && upper <= 0xDF;
        if (isLow != high)
            return false;
        high = isHigh;
    }
    return !high;
}

} // namespace

// How the bytes are text: UTF-16 (with its mark, or a first character of ASCII in UTF-16), a
// UTF-8 mark, or bytes as they are.
void IniText::Decode()
{
    const std::string_view bytes = text_;
    const bool mark = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    const auto ascii = [&](std::size_t at) { return bytes[at] > 0 && bytes[at] < 0x7F; };
    if (mark && (bytes.size() == 2 || bytes.find('\0') != std::string_view::npos))
        utf16_ = bytes[0] == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    else if (!mark && bytes.size() >= 2 && ascii(0) && bytes[1] == '\0')
        utf16_ = QStringConverter::Utf16LE;
    else if (!mark && bytes.size() >= 2 && bytes[0] == '\0' && ascii(1))
        utf16_ = QStringConverter::Utf16BE;
    if (!utf16_) {
        start_ = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        return;
    }
    utf16Mark_ = mark;
    const std::string_view units = bytes.substr(mark ? 2 : 0);
    unkept_ =
        units.size() % 2 != 0 || !WellFormedUtf16(units, *utf16_ == QStringConverter::Utf16LE);
    QStringDecoder decoder(*utf16_, QStringConverter::Flag::Stateless |
                                        QStringConverter::Flag::ConvertInitialBom);
    const QByteArray utf8 =
        QString(decoder(QByteArrayView(units.data(), qsizetype(units.size())))).toUtf8();
    decoded_ = ByteBuffer(std::size_t(utf8.size()));
    std::copy(utf8.begin(), utf8.end(), decoded_.Data());
    decoded_.SetSize(std::size_t(utf8.size()));
    text_ = decoded_.View();
}

IniText::LineEnd IniText::EndOfLine(std::size_t at) const
{
    const std::size_t content = std::min(text_.find_first_of("\r\n", at), text_.size());
    const std::size_t end = text_.substr(content, 2) == "\r\n" ? 2 : 1;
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

NewContent IniText::With(std::span<const Write> writes, const QString &path) const
{
    if (unkept_)
        throw FileError(FileError::Failure::UnkeptBytes, path, 0);
    // By position and whether it adds lines (after a value replaced there): a text replacing
    // `erase` bytes; new sections past the end. A key written again: its first place, last value.
    std::map<std::pair<std::size_t, bool>, std::pair<std::size_t, std::string>> edits;
    std::map<std::string, std::size_t> newSections; // lower-case name -> position
    std::vector<std::tuple<std::size_t, std::string_view, std::string>> added; // new keys
    std::unordered_map<std::string, std::size_t> addedIndex;
    std::string_view lastSection;
    const SectionKeys *keys = nullptr;
    for (const Write &write : writes) {
        if (!keys || write.section != lastSection) // writes come section by section
            keys = &KeysOf(lastSection = write.section);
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
            if (isNew) {
                std::string header = "[";
                header.append(write.section).append("]").append(lineEnd_);
                edits[{at, true}] = {0, std::move(header)};
            }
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
    // The bytes between the edits are pieces of the text itself, not copied.
    NewContent out;
    out.pieces.reserve(2 * edits.size() + 1);
    std::size_t copied = 0, length = 0;
    char last = '\n';
    const auto put = [&](std::string_view piece) {
        if (piece.empty())
            return;
        out.pieces.push_back(piece);
        length += piece.size();
        last = piece.back();
    };
    for (auto &[where, edit] : edits) {
        const std::size_t to = std::min(where.first, text_.size());
        put(text_.substr(copied, to - copied));
        copied = to + edit.first;
        std::string &text = out.texts.emplace_back();
        if (where.second && length > start_ && last != '\n' && last != '\r')
            text.append(lineEnd_); // new lines start on a line of their own
        if (where.first > text_.size() && length > start_)
            text.append(lineEnd_); // a blank line before a new section
        text.append(edit.second);
        put(text);
    }
    put(text_.substr(std::min(copied, text_.size())));
    if (!utf16_)
        return out;
    std::string utf8;
    utf8.reserve(length);
    for (const std::string_view piece : out.pieces)
        utf8.append(piece);
    QStringEncoder encoder(*utf16_, utf16Mark_ ? QStringConverter::Flag::WriteBom
                                               : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder(QString::fromStdString(utf8));
    NewContent encoded;
    encoded.pieces.push_back(
        encoded.texts.emplace_back(bytes.constData(), std::size_t(bytes.size())));
    return encoded;
}

TIniFile::TIniFile(const QString &fileName)
    : fileName_(fileName.contains(QLatin1Char('/'))
                    ? QFileInfo(fileName).absoluteFilePath()
                    : QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                          .filePath(fileName)),
      encodedName_(QFile::encodeName(fileName_))
{
}

IniText TIniFile::Read() const
{
    FileContent content = ReadBetweenSaves(fileName_);
    return IniText(std::move(content.bytes), std::move(content.failure));
}

std::shared_ptr<const IniText> TIniFile::ReadShared()
{
    struct stat now = {};
    if (shared_ && ::stat(encodedName_.constData(), &now) == 0 && UnchangedSince(sharedFrom_, now))
        return shared_;
    FileContent content = ReadBetweenSaves(fileName_);
    shared_ = std::make_shared<const IniText>(std::move(content.bytes), content.failure);
    sharedFrom_ = std::move(content);
    return shared_;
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
    shared_.reset(); // the file changes (or fails halfway): the next read reads it
    ReplaceFile(fileName_, [&](FileContent &&current) {
        const auto text = std::make_shared<const IniText>(std::move(current.bytes));
        NewContent content = text->With(entries, fileName_);
        content.source = text;
        return content;
    });
}
