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
#include <cstring>
#include <ctime>
#include <numeric>

namespace
{

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = std::min(text.find_first_not_of(" \t"), text.size());
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

char Folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names in an order that ignores ASCII case: negative, 0 or positive.
int CompareNames(std::string_view a, std::string_view b)
{
    if (a.data() == b.data() && a.size() == b.size())
        return 0; // one name, as the writes of a section share it
    const auto same = [](char x, char y) { return Folded(x) == Folded(y); };
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(), same);
    if (x == a.end() || y == b.end())
        return int(y == b.end()) - int(x == a.end());
    return Folded(*x) < Folded(*y) ? -1 : 1;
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
    QStringDecoder decoder(*utf16_, QStringConverter::Flag::Stateless |
                                        QStringConverter::Flag::ConvertInitialBom);
    const QByteArray utf8 =
        QString(decoder(QByteArrayView(units.data(), qsizetype(units.size())))).toUtf8();
    decoded_ = ByteBuffer(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    // An odd last byte or a lone surrogate does not come back from the text as it was.
    QStringEncoder encoder(*utf16_, QStringConverter::Flag::Stateless);
    const QByteArray again = encoder(QString::fromUtf8(utf8));
    unkept_ = std::string_view(again.constData(), std::size_t(again.size())) != units;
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
    if (const auto found = asked_.find(section); found != asked_.end())
        return found->second;
    SectionKeys &keys = asked_[std::string(section)];
    const std::string_view text(text_);
    constexpr std::size_t npos = std::string_view::npos;
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        const std::size_t open = i ? text.find('[', headers_[i]) : npos; // before any header: ""
        const std::string_view name =
            i ? Trimmed(text.substr(open + 1, text.find(']', open) - open - 1)) : "";
        if (!SameName()(name, section))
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
                keys.keys.insert_or_assign(Trimmed(text.substr(first, equals - first)), equals);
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
    const auto found = keys.keys.find(key);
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

std::size_t IniText::NameHash::operator()(std::string_view name) const
{
    std::size_t hash = 14695981039346656037ULL; // FNV-1a over the folded bytes
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(Folded(c))) * 1099511628211ULL;
    return hash;
}

bool IniText::SameName::operator()(std::string_view a, std::string_view b) const
{
    return a.size() == b.size() && CompareNames(a, b) == 0;
}

// A change of the text: `erase` bytes at `at` replaced by a write's value (`adds` false), or
// lines added there: a write's key and value, or its section's header.
struct IniText::Edit {
    std::size_t at;
    bool adds;
    bool header;
    std::size_t erase;
    std::uint32_t write; // whose name
    std::uint32_t value; // whose value: the last write of that name
};

// The edits in the order of the text. Writes of one section and key (without regard to case) are
// found next to each other in a sorted list of the writes: the first gives the place, the last
// the value, and a new section is placed by its first write.
std::vector<IniText::Edit> IniText::EditsFor(std::span<const Write> writes) const
{
    constexpr std::uint32_t None = ~0U;
    const auto compare = [&](std::uint32_t a, std::uint32_t b) {
        const int section = CompareNames(writes[a].section, writes[b].section);
        return section ? section : CompareNames(writes[a].key, writes[b].key);
    };
    std::vector<std::uint32_t> sorted(writes.size());
    std::iota(sorted.begin(), sorted.end(), 0U);
    std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int order = compare(a, b);
        return order ? order < 0 : a < b;
    });
    struct Order {
        std::uint32_t sectionFirst = 0, value = None;
    };
    std::vector<Order> order(writes.size());
    for (std::size_t begin = 0, end = 0; begin < sorted.size(); begin = end) {
        const std::string_view section = writes[sorted[begin]].section;
        while (end < sorted.size() && !CompareNames(writes[sorted[end]].section, section))
            ++end;
        const std::uint32_t first = *std::min_element(&sorted[begin], &sorted[end - 1] + 1);
        for (std::size_t i = begin, name = begin; i < end; ++i) {
            name = i > begin && compare(sorted[i], sorted[i - 1]) ? i : name;
            order[sorted[i]].sectionFirst = first;
            order[sorted[name]].value = sorted[i]; // the last of the name wins
        }
    }
    std::vector<Edit> edits;
    edits.reserve(writes.size());
    const SectionKeys *keys = nullptr;
    std::string_view section;
    for (std::uint32_t i = 0; i < writes.size(); ++i) {
        if (order[i].value == None)
            continue;
        if (!keys || writes[i].section != section) // writes come section by section
            keys = &KeysOf(section = writes[i].section);
        if (const auto found = keys->keys.find(writes[i].key); found != keys->keys.end()) {
            const std::size_t at = found->second + 1;
            edits.push_back({at, false, false, EndOfLine(at).content - at, i, order[i].value});
        } else if (keys->exists) {
            edits.push_back({EndOfLine(keys->anchor).next, true, false, 0, i, order[i].value});
        } else { // new sections past the end, in the order of their first writes
            const std::size_t at = text_.size() + 1 + order[i].sectionFirst;
            if (order[i].sectionFirst == i)
                edits.push_back({at, true, true, 0, i, i});
            edits.push_back({at, true, false, 0, i, order[i].value});
        }
    }
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        return a.at < b.at || (a.at == b.at && !a.adds && b.adds);
    });
    return edits;
}

ByteBuffer IniText::With(std::span<const Write> writes, const QString &path) const
{
    if (unkept_)
        throw FileError(FileError::Failure::UnkeptBytes, path, 0);
    const std::vector<Edit> edits = EditsFor(writes);
    std::string values; // in UTF-8, one after another in the order of the edits
    std::vector<std::size_t> ends(edits.size());
    // QString::toUtf8 as every save wrote it: a lone surrogate (no character) becomes "?".
    for (std::size_t i = 0; i < edits.size(); ++i) {
        if (!edits[i].header) {
            const QByteArray value = writes[edits[i].value].value.toUtf8();
            values.append(value.constData(), std::size_t(value.size()));
        }
        ends[i] = values.size();
    }
    // Measured first, then written: a buffer of the exact size, which the allocator hands out
    // again at the next save of the same size instead of fresh memory.
    const auto render = [&](char *out) {
        std::size_t length = 0, copied = 0;
        char last = '\n';
        const auto put = [&](std::initializer_list<std::string_view> pieces) {
            for (const std::string_view piece : pieces) {
                if (out && !piece.empty())
                    std::memcpy(out + length, piece.data(), piece.size());
                length += piece.size();
                last = piece.empty() ? last : piece.back();
            }
        };
        for (std::size_t i = 0, value = 0; i < edits.size(); value = ends[i++]) {
            const Edit &edit = edits[i];
            const Write &write = writes[edit.write];
            const std::size_t to = std::min(edit.at, text_.size());
            put({text_.substr(copied, to - copied)});
            copied = to + edit.erase;
            if (edit.adds && length > start_ && last != '\n' && last != '\r')
                put({lineEnd_}); // new lines start on a line of their own
            if (edit.header)
                put({length > start_ ? lineEnd_ : "", "[", write.section, "]", lineEnd_});
            else if (edit.adds)
                put({write.key, "=", std::string_view(values).substr(value, ends[i] - value),
                     lineEnd_});
            else
                put({std::string_view(values).substr(value, ends[i] - value)});
        }
        put({text_.substr(std::min(copied, text_.size()))});
        return length;
    };
    ByteBuffer out(render(nullptr));
    out.SetSize(render(out.Data()));
    if (!utf16_)
        return out;
    QStringEncoder encoder(*utf16_, utf16Mark_ ? QStringConverter::Flag::WriteBom
                                               : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder(QString::fromUtf8(out.Data(), qsizetype(out.Size())));
    return ByteBuffer(std::string_view(bytes.constData(), std::size_t(bytes.size())));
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
    // The text held is this file's as long as the file keeps the stamp it had then, and that
    // stamp was 2 s old when it was taken: a change within the file system's tick of times (a
    // program writing in place without the lock right after our save) leaves the stamp as it was,
    // and its bytes would be lost under ours (see docs/reliability.md).
    const bool settled = shared_ && UnchangedSince(sharedFrom_, sharedFrom_.status);
    const struct stat *held = settled ? &sharedFrom_.status : nullptr;
    std::shared_ptr<const IniText> written;
    const std::shared_ptr<const IniText> read = std::exchange(shared_, nullptr); // should it fail
    const auto build = [&](FileContent &&current) {
        const std::shared_ptr<const IniText> text =
            current.kept ? read : std::make_shared<const IniText>(std::move(current.bytes));
        written = std::make_shared<const IniText>(text->With(entries, fileName_));
        return written->Bytes();
    };
    const struct stat status = ReplaceFile(fileName_, build, held);
    sharedFrom_ = FileContent{};
    sharedFrom_.status = status;
    ::clock_gettime(CLOCK_REALTIME, &sharedFrom_.readAt);
    shared_ = std::move(written);
}
