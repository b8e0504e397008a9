#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A profile (INI) file's text, parsed and serialised without touching any file: bytes in, bytes
// out.
//
// - The bytes are decoded first: a UTF-16 file with its byte order mark becomes the same text in
//   UTF-8, a UTF-8 byte order mark at the start is dropped, and a NUL byte reads as U+FFFD (so it
//   ends nothing and makes its value no number).
// - Lines end at LF, CR LF or CR. After leading spaces and tabs, a line is blank, a comment
//   (';' or '#'), a section header ("[name]", blanks around the name and text after ']'
//   ignored), a key ("key=value", blanks around both trimmed, the value being everything after
//   the first '='), or any other line ("keyonly", "[name" without its ']', "=value"), which is
//   kept as text and changes nothing. Keys before the first header belong to the section "".
// - Section and key names match without regard to ASCII case; a key present more than once
//   reads as its last value, a section present more than once is one section.
// - Serialised, every line stands where it stood, as it was, with LF line ends; a written key
//   replaces the value of the line it reads from (its name as it stood), a new key follows its
//   section's last key, a new section is appended after a blank line.
class IniText
{
public:
    // An empty text.
    IniText();
    explicit IniText(std::string_view fileBytes);
    IniText(const IniText &) = delete;
    IniText &operator=(const IniText &) = delete;

    // The value's UTF-8 bytes, or nothing when the key is absent.
    [[nodiscard]] std::optional<std::string_view> Find(std::string_view section,
                                                       std::string_view key) const;
    // Names and value are written as given: the caller keeps them free of what breaks a line.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    [[nodiscard]] std::string Serialise() const;

private:
    struct Line {
        std::string_view text;
        std::string_view value;   // within text, for a key line
        std::string_view section; // for a key line: its section's name and its own
        std::string_view key;
    };
    // An open-addressing table of the key lines: one allocation for all keys, their hashes kept,
    // so a file of many keys costs no node per key and no rehashing of names.
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t line = Empty;
    };
    struct CaseBlindHash {
        std::size_t operator()(std::string_view text) const;
    };
    struct CaseBlindEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    static constexpr std::size_t End = static_cast<std::size_t>(-1);
    static constexpr std::size_t Empty = static_cast<std::size_t>(-1);

    void Parse();
    std::size_t AddLine(std::string text, std::size_t after);
    std::string_view Keep(std::string_view text);
    [[nodiscard]] std::size_t FindSlot(std::uint64_t hash, std::string_view section,
                                       std::string_view key) const;
    void IndexKey(std::uint64_t hash, std::size_t line);
    void Grow(std::size_t keys);

    std::string text_;
    std::vector<Line> lines_;
    std::size_t fileLineCount_ = 0;
    // The line every key reads from (its last occurrence).
    std::vector<Slot> slots_;
    std::size_t keyCount_ = 0;
    struct Section {
        std::size_t end;                   // the line after which new keys go: its last key,
                                           // or its header
        std::vector<std::size_t> keyLines; // in file order
        bool indexed = false;              // keyLines are in the table
    };
    // A section's keys enter the table at the first lookup in that section: the sections the
    // program never asks about (a user's own, of any size) cost one pass over their lines.
    Section *IndexedSection(std::string_view section);

    std::unordered_map<std::string_view, Section, CaseBlindHash, CaseBlindEqual> sections_;
    // Lines added by Set, by the line they follow (End: after the last line).
    std::unordered_map<std::size_t, std::vector<std::size_t>> added_;
    std::deque<std::string> owned_; // texts of changed and added lines; never move
};
