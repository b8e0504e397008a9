/*
 * Decodes a profile file's bytes into text_, parses it into lines_, and records each section's
 * header and key lines in sections_. Every string view in lines_ and sections_ points into text_
 * or into owned_, so the constructor's Parse must come before any Find or Set. Keys enter the
 * open-addressing table slots_ only when their section is first asked about (IndexedSection),
 * under a case-blind FNV hash chained from the section name. Set rewrites a key's line in place or
 * appends lines listed in added_, and Serialise merges those lines back in among the file's own.
 */
#include "platform/IniText.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

constexpr char LowerAscii(char c)
{
    // Only A to Z are folded; bytes from 0x80 up stay as they are, so non-ASCII letters in names
    // match only byte for byte.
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
        // Example: "a\0b" (3 bytes) becomes "a", EF BF BD, "b" (5 bytes).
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
    // Only a UTF-16 mark selects UTF-16; FF FE means little-endian. A U+0000 in the decoded text
    // is a NUL byte in UTF-8 and is replaced as well.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const std::string text = FromUtf16(bytes, bytes.starts_with("\xFF\xFE"));
        return WithNulBytesReplaced(text);
    }
    if (bytes.starts_with(Utf8Bom))
        bytes.remove_prefix(Utf8Bom.size());
    return WithNulBytesReplaced(bytes);
}

// FNV-1a over the lower-cased bytes; a section's and key's hash goes on from the section's.
constexpr std::uint64_t FnvStart = 14695981039346656037ULL;

std::uint64_t HashOn(std::uint64_t hash, std::string_view text)
{
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ULL;
    return hash;
}

// FNV's low bits depend only on the low bits of the bytes; the table's slot comes from all of
// the hash's bits (the finaliser of splitmix64).
std::size_t SlotOf(std::uint64_t hash, std::size_t mask)
{
    // Mixing before masking spreads names that differ only in low bits; mask must be a power of
    // two less one.
    hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9ULL;
    hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<std::size_t>(hash ^ (hash >> 31)) & mask;
}

std::uint64_t KeyHash(std::uint64_t sectionHash, std::string_view key)
{
    // The separator keeps section "ab" with key "c" apart from section "a" with key "bc".
    return HashOn((sectionHash ^ '\n') * 1099511628211ULL, key);
}

} // namespace

std::size_t IniText::CaseBlindHash::operator()(std::string_view text) const
{
    return HashOn(FnvStart, text);
}

bool IniText::CaseBlindEqual::operator()(std::string_view a, std::string_view b) const
{
    // Since only ASCII bytes are folded, names of different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

IniText::IniText() = default;

// text_ owns the decoded copy that every view from Parse points into, which is why an IniText
// cannot be copied.
IniText::IniText(std::string_view fileBytes) : text_(Decoded(fileBytes))
{
    Parse();
}

void IniText::Grow(std::size_t keys)
{
    // The capacity is a power of two, at least 16 and at least twice the keys, so the table stays
    // at most half full and every probe meets an empty slot. Example: 9 keys give 16, then 32.
    std::size_t capacity = 16;
    while (capacity < 2 * keys)
        capacity *= 2;
    if (capacity <= slots_.size())
        return;
    // Old slots are placed again by their stored hash, with no names compared, because no two of
    // them hold the same key.
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
    for (const Slot &slot : old) {
        if (slot.line == Empty)
            continue;
        std::size_t at = SlotOf(slot.hash, capacity - 1);
        while (slots_[at].line != Empty)
            at = (at + 1) & (capacity - 1);
        slots_[at] = slot;
    }
}

std::size_t IniText::FindSlot(std::uint64_t hash, std::string_view section,
                              std::string_view key) const
{
    if (slots_.empty())
        return Empty;
    const std::size_t mask = slots_.size() - 1;
    const CaseBlindEqual equal;
    // Linear probing; it returns either the slot holding this key or the first empty slot, where
    // the key would go.
    for (std::size_t at = SlotOf(hash, mask);; at = (at + 1) & mask) {
        const Slot &slot = slots_[at];
        if (slot.line == Empty)
            return at;
        const Line &line = lines_[slot.line];
        // Hashes are compared first so that names are compared only on a likely match.
        if (slot.hash == hash && equal(line.key, key) && equal(line.section, section))
            return at;
    }
}

// The key of `line` now reads from it: a later line of the same key replaces an earlier one.
void IniText::IndexKey(std::uint64_t hash, std::size_t line)
{
    // Grow must run before FindSlot, since growing moves every slot.
    Grow(keyCount_ + 1);
    Slot &slot = slots_[FindSlot(hash, lines_[line].section, lines_[line].key)];
    // A key already present keeps its count and now reads from the newer line.
    if (slot.line == Empty)
        ++keyCount_;
    slot = {hash, line};
}

void IniText::Parse()
{
    const std::string_view text(text_);
    // This is an estimate: lines ended by a lone CR are not counted, and push_back grows as
    // needed.
    lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::string_view section;
    // Section "" exists up front for keys before the first header; End as its end marks that it
    // has no key yet.
    Section *current = &sections_.try_emplace(section, Section{End, {}}).first->second;
    // One search per line for its end: LF, then a CR before it (CR LF), or a lone CR inside.
    for (std::size_t start = 0; start < text.size();) {
        const void *lf = std::memchr(text.data() + start, '\n', text.size() - start);
        std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char *>(lf) - text.data())
                             : text.size();
        std::size_t next = lf ? end + 1 : end;
        // Examples: in "a\r\n" the CR sits just before the LF, so the line is "a" and the next
        // starts after the LF; in "a\rb\n" the line is "a" and the next starts at "b".
        if (const void *cr = std::memchr(text.data() + start, '\r', end - start)) {
            const auto at = static_cast<std::size_t>(static_cast<const char *>(cr) - text.data());
            if (at + 1 != end) // a lone CR ends the line here
                next = at + 1;
            end = at;
        }
        const std::string_view line = text.substr(start, end - start);
        start = next;

        const std::size_t index = lines_.size();
        // Every line is kept, comments and blanks too, so Serialise can write it back.
        lines_.push_back({line, {}, {}, {}});
        const std::string_view content = Trimmed(line);
        if (content.empty() || content.front() == ';' || content.front() == '#')
            continue;
        if (content.front() == '[') {
            // The first ']' closes the name: "[a]b]" names section "a".
            const std::size_t close = content.find(']');
            if (close == std::string_view::npos)
                continue; // no section: its keys stay in the section before
            section = Trimmed(content.substr(1, close - 1));
            // A repeated section keeps its first header's entry; its later keys join that entry.
            current = &sections_.try_emplace(section, Section{index, {}}).first->second;
            continue;
        }
        const std::size_t equals = content.find('=');
        // An "=value" line has no name and means nothing.
        if (equals == std::string_view::npos || equals == 0)
            continue;
        Line &entry = lines_.back();
        entry.key = Trimmed(content.substr(0, equals));
        entry.value = Trimmed(content.substr(equals + 1));
        entry.section = section;
        current->keyLines.push_back(index);
        current->end = index;
    }
    if (const auto before = sections_.find(std::string_view()); before->second.end == End)
        sections_.erase(before); // keys before the first header make a section "" only then
    // Lines from here on are ones added by Set; Serialise walks only the file's own.
    fileLineCount_ = lines_.size();
}

IniText::Section *IniText::IndexedSection(std::string_view section)
{
    const auto found = sections_.find(section);
    if (found == sections_.end())
        return nullptr;
    Section &entry = found->second;
    if (!entry.indexed) {
        entry.indexed = true;
        // One Grow covers every key of the section, so indexing it rehashes at most once.
        Grow(keyCount_ + entry.keyLines.size());
        // The hash of the name as asked equals the hash of the name as stored, since both are
        // case-blind. Keys go in in file order, so the last occurrence wins.
        const std::uint64_t sectionHash = HashOn(FnvStart, section);
        for (const std::size_t line : entry.keyLines)
            IndexKey(KeyHash(sectionHash, lines_[line].key), line);
    }
    return &entry;
}

std::optional<std::string_view> IniText::Find(std::string_view section, std::string_view key) const
{
    // Indexing a section changes no content: a lookup stays a reading.
    Section *const entry = const_cast<IniText *>(this)->IndexedSection(section);
    if (!entry)
        return std::nullopt;
    const std::size_t at = FindSlot(KeyHash(HashOn(FnvStart, section), key), section, key);
    // An empty slot means the section holds no such key.
    if (at == Empty || slots_[at].line == Empty)
        return std::nullopt;
    return lines_[slots_[at].line].value;
}

std::string_view IniText::Keep(std::string_view text)
{
    // A deque never moves its elements on emplace_back, so views into earlier kept texts stay
    // valid.
    return owned_.emplace_back(text);
}

std::size_t IniText::AddLine(std::string text, std::size_t after)
{
    const std::string_view kept = owned_.emplace_back(std::move(text));
    lines_.push_back({kept, {}, {}, {}});
    // Lines added after the same line keep their call order; the index after is a file line, an
    // added line or End.
    added_[after].push_back(lines_.size() - 1);
    return lines_.size() - 1;
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value)
{
    Section *entry = IndexedSection(section);
    const std::uint64_t hash = KeyHash(HashOn(FnvStart, section), key);
    if (const std::size_t at = entry ? FindSlot(hash, section, key) : Empty;
        at != Empty && slots_[at].line != Empty) {
        // The line keeps its name and everything before the '=' as it stood.
        Line &line = lines_[slots_[at].line];
        // Example: "  Name = old" set to "new" becomes "  Name =new"; key and value are re-pointed
        // into the new text, which lives in owned_.
        const std::size_t equals = line.text.find('=');
        std::string text;
        text.reserve(equals + 1 + value.size());
        text.append(line.text.substr(0, equals + 1)).append(value);
        const std::size_t keyOffset = static_cast<std::size_t>(line.key.data() - line.text.data());
        line.text = owned_.emplace_back(std::move(text));
        line.key = line.text.substr(keyOffset, line.key.size());
        // What a reading of the written line gives: its blanks trimmed.
        line.value = Trimmed(line.text.substr(equals + 1));
        return;
    }
    std::string_view name;
    if (entry) {
        // The map's stored name is used, so the new line's section view outlives the caller's
        // argument.
        name = sections_.find(section)->first;
    } else {
        // A section the text lacks gets its name copied and a header added at the end.
        name = Keep(section);
        std::string text;
        text.reserve(name.size() + 2);
        text.append(1, '[').append(name).append(1, ']');
        const std::size_t header = AddLine(std::move(text), End);
        // It is marked indexed because it has no file keys to index; new keys go after its header.
        entry = &sections_.emplace(name, Section{header, {}, true}).first->second;
    }
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append(1, '=').append(value);
    const std::size_t index = AddLine(std::move(text), entry->end);
    Line &line = lines_[index];
    line.key = line.text.substr(0, key.size());
    // The value is trimmed, as reading the written line back would give.
    line.value = Trimmed(line.text.substr(key.size() + 1));
    line.section = name;
    entry->keyLines.push_back(index);
    IndexKey(hash, index);
}

std::string IniText::Serialise() const
{
    // One byte per LF and one per blank line before a new section: an upper bound.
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
            // Each line added at End is a new section's header; it is preceded by a blank line
            // unless nothing has been written yet.
            if (after == End && !out.empty())
                out.push_back('\n'); // a blank line before a new section
            appendLine(index);
            // Then the lines added after that one, such as a new section's keys.
            self(index, self);
        }
    };
    // Lines of the file that stand unchanged and end in LF are copied as one run of bytes.
    const char *runStart = nullptr;
    const char *runEnd = nullptr;
    const auto flush = [&] {
        if (runStart)
            out.append(runStart, static_cast<std::size_t>(runEnd - runStart));
        runStart = nullptr;
    };
    const char *const fileEnd = text_.data() + text_.size();
    for (std::size_t i = 0; i < fileLineCount_; ++i) {
        const std::string_view line = lines_[i].text;
        const char *const lineEnd = line.data() + line.size();
        const auto at = reinterpret_cast<std::uintptr_t>(line.data());
        // A line still inside text_ and followed there by LF can be copied with its end straight
        // from text_. A line ending in CR LF or CR, the last line without LF, and any rewritten
        // line go through appendLine, which ends it with LF. Addresses are compared as integers
        // because comparing unrelated pointers with < gives no reliable order.
        const bool unchanged = at >= reinterpret_cast<std::uintptr_t>(text_.data()) &&
                               at < reinterpret_cast<std::uintptr_t>(fileEnd) &&
                               lineEnd < fileEnd && *lineEnd == '\n';
        // A run grows only while the next line starts where the run ends.
        if (unchanged && (!runStart || line.data() == runEnd)) {
            runStart = runStart ? runStart : line.data();
            runEnd = lineEnd + 1;
        } else {
            flush();
            appendLine(i);
        }
        if (!added_.empty() && added_.contains(i)) {
            // The run so far is written first, so lines added after line i follow it.
            flush();
            appendAdded(i, appendAdded);
        }
    }
    flush();
    // New sections come last.
    appendAdded(End, appendAdded);
    return out;
}
