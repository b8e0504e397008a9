#include "platform/IniText.h"

#include <QString>
#include <QStringDecoder>

#include <cstring>

namespace
{

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Windows editors may save the file as UTF-16 ("Unicode"); it is read as the same text.
std::string FromUtf16(std::string_view bytes, bool little)
{
    QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QByteArray utf8 = QString(decoder(QByteArrayView(bytes.data(), bytes.size()))).toUtf8();
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

// One pass: the copy grows by two bytes for every NUL it meets.
std::string WithNulBytesReplaced(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t start = 0;;) {
        const void *found = std::memchr(bytes.data() + start, '\0', bytes.size() - start);
        if (!found) {
            out.append(bytes.substr(start));
            return out;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char *>(found) - bytes.data());
        out.append(bytes.substr(start, at - start));
        out.append(ReplacementCharacter);
        start = at + 1;
    }
}

std::string Decoded(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const std::string text = FromUtf16(bytes, bytes.starts_with("\xFF\xFE"));
        return WithNulBytesReplaced(text);
    }
    if (bytes.starts_with(Utf8Bom))
        bytes.remove_prefix(Utf8Bom.size());
    return WithNulBytesReplaced(bytes);
}

} // namespace

std::size_t IniText::CaseBlindHash::operator()(std::string_view text) const
{
    std::size_t hash = 14695981039346656037ULL; // FNV-1a
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ULL;
    return hash;
}

std::size_t IniText::CaseBlindHash::operator()(const Name &name) const
{
    return (*this)(name.section) * 31 ^ (*this)(name.key);
}

bool IniText::CaseBlindEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool IniText::CaseBlindEqual::operator()(const Name &a, const Name &b) const
{
    return (*this)(a.section, b.section) && (*this)(a.key, b.key);
}

IniText::IniText() = default;

IniText::IniText(std::string_view fileBytes) : text_(Decoded(fileBytes))
{
    Parse();
}

void IniText::Parse()
{
    const std::string_view text(text_);
    std::string_view section;
    // One search per line for its end: LF, then a CR before it (CR LF), or a lone CR inside.
    for (std::size_t start = 0; start < text.size();) {
        const void *lf = std::memchr(text.data() + start, '\n', text.size() - start);
        std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char *>(lf) - text.data())
                             : text.size();
        std::size_t next = lf ? end + 1 : end;
        if (const void *cr = std::memchr(text.data() + start, '\r', end - start)) {
            const auto at = static_cast<std::size_t>(static_cast<const char *>(cr) - text.data());
            if (at + 1 != end) // a lone CR ends the line here
                next = at + 1;
            end = at;
        }
        const std::string_view line = text.substr(start, end - start);
        start = next;

        const std::size_t index = lines_.size();
        lines_.push_back({line, {}});
        const std::string_view content = Trimmed(line);
        if (content.empty() || content.front() == ';' || content.front() == '#')
            continue;
        if (content.front() == '[') {
            const std::size_t close = content.find(']');
            if (close == std::string_view::npos)
                continue; // no section: its keys stay in the section before
            section = Trimmed(content.substr(1, close - 1));
            sections_.try_emplace(section, index);
            continue;
        }
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos || equals == 0)
            continue;
        const std::string_view key = Trimmed(content.substr(0, equals));
        lines_.back().value = Trimmed(content.substr(equals + 1));
        keys_.insert_or_assign(Name{section, key}, index);
        sections_.insert_or_assign(section, index);
    }
    fileLineCount_ = lines_.size();
}

std::optional<std::string_view> IniText::Find(std::string_view section, std::string_view key) const
{
    const auto found = keys_.find(Name{section, key});
    if (found == keys_.end())
        return std::nullopt;
    return lines_[found->second].value;
}

std::string_view IniText::Keep(std::string_view text)
{
    return owned_.emplace_back(text);
}

std::size_t IniText::AddLine(std::string text, std::size_t after)
{
    const std::string_view kept = owned_.emplace_back(std::move(text));
    lines_.push_back({kept, {}});
    added_[after].push_back(lines_.size() - 1);
    return lines_.size() - 1;
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value)
{
    if (const auto found = keys_.find(Name{section, key}); found != keys_.end()) {
        // The line keeps its name and everything before the '=' as it stood.
        Line &line = lines_[found->second];
        const std::size_t equals = line.text.find('=');
        std::string text;
        text.reserve(equals + 1 + value.size());
        text.append(line.text.substr(0, equals + 1)).append(value);
        line.text = owned_.emplace_back(std::move(text));
        // What a reading of the written line gives: its blanks trimmed.
        line.value = Trimmed(line.text.substr(equals + 1));
        return;
    }
    auto place = sections_.find(section);
    if (place == sections_.end()) {
        const std::string_view name = Keep(section);
        const std::size_t header = AddLine("[" + std::string(name) + "]", End);
        place = sections_.emplace(name, header).first;
    }
    const std::size_t equals = key.size();
    const std::size_t index = AddLine(std::string(key) + "=" + std::string(value), place->second);
    Line &line = lines_[index];
    line.value = Trimmed(line.text.substr(equals + 1));
    keys_.emplace(Name{place->first, line.text.substr(0, equals)}, index);
}

std::string IniText::Serialise() const
{
    std::size_t size = 0;
    for (const Line &line : lines_)
        size += line.text.size() + 2;
    std::string out;
    out.reserve(size);

    const auto appendLine = [&](std::size_t index) {
        out.append(lines_[index].text);
        out.push_back('\n');
    };
    const auto appendAdded = [&](std::size_t after, auto &self) -> void {
        const auto added = added_.find(after);
        if (added == added_.end())
            return;
        for (const std::size_t index : added->second) {
            if (after == End && !out.empty())
                out.push_back('\n'); // a blank line before a new section
            appendLine(index);
            self(index, self);
        }
    };
    for (std::size_t i = 0; i < fileLineCount_; ++i) {
        appendLine(i);
        appendAdded(i, appendAdded);
    }
    appendAdded(End, appendAdded);
    return out;
}
