#pragma once

#include "platform/FileError.h"
#include "platform/FileReplace.h"

#include <QStringConverter>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A profile (INI) file's text as read: the file's own bytes, every line kept as it stood.
// - Lines end at LF, CR LF or CR. After leading blanks a line is a header ("[name]", blanks
//   around the name and text after ']' ignored), a comment (';', '#'), a key ("key=value",
//   blanks around both trimmed), or any other line ("keyonly", "[name" without ']', "=value"),
//   which means nothing. Keys before the first header belong to the section "".
// - Names match without regard to ASCII case; a repeated key reads as its last value, a repeated
//   section is one section.
// - A UTF-8 byte order mark stays. A UTF-16 file is read as the same text and written back as
//   UTF-16 in its byte order, with its mark or without: a file with a mark that holds a NUL byte
//   (or nothing else), or one without a mark whose first character is ASCII in UTF-16. A file
//   whose bytes are no UTF-16 (an odd last byte, a lone surrogate) is read as best it can be,
//   but never written (UnkeptBytes): a write would change bytes that are not the program's. A
//   file starting with the bytes of a mark and holding no NUL byte is 8-bit text ("ÿþ" in
//   Latin-1), written back as bytes.
// - Keys are indexed per section at the first lookup in it; the sections never asked about cost
//   one search for '[' over their bytes.
class IniText
{
public:
    explicit IniText(ByteBuffer fileBytes, std::optional<FileError> failure = {});

    // Why the file could not be read (also that it does not exist): it then reads as empty.
    [[nodiscard]] const std::optional<FileError> &Failure() const { return failure_; }
    // The file's bytes as read.
    [[nodiscard]] std::string_view Bytes() const { return bytes_.View(); }

    // The value's UTF-8 bytes, or nothing when the key is absent.
    [[nodiscard]] std::optional<std::string_view> Find(std::string_view section,
                                                       std::string_view key) const;
    // The key's text as an integer, or defaultValue when absent or no integer.
    [[nodiscard]] int ReadInteger(std::string_view section, std::string_view key,
                                  int defaultValue) const;
    // The key's whole text (empty when present with an empty value), or defaultValue.
    [[nodiscard]] QString ReadString(std::string_view section, std::string_view key,
                                     const QString &defaultValue) const;

    struct Write {
        std::string_view section;
        std::string_view key;
        QString value; // free of what breaks a line
    };
    // The file's bytes with the writes made, all others as they were: a written key's value
    // replaced in the line it reads from; a new key after its section's last key (or header); a
    // new section at the end after a blank line; new lines in the file's first line end (LF in
    // a file without one). A key written twice keeps its first place and its last value.
    // Raises FileError (UnkeptBytes) for a file whose bytes are no UTF-16 although it is taken
    // for UTF-16.
    [[nodiscard]] ByteBuffer With(std::span<const Write> writes, const QString &path = {}) const;

private:
    // Names hashed and compared without regard to ASCII case, with no lower-cased copy.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct SameName {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    struct SectionKeys {
        bool exists = false;
        std::size_t anchor = 0; // the content end of its last key line, or of its first header
        std::unordered_map<std::string_view, std::size_t, NameHash, SameName>
            keys; // the name in the text -> its last '='
    };
    struct LineEnd {
        std::size_t content, next; // where the line's content ends, where the next line starts
    };
    struct Edit;

    [[nodiscard]] LineEnd EndOfLine(std::size_t at) const;
    [[nodiscard]] const SectionKeys &KeysOf(std::string_view section) const;
    [[nodiscard]] std::vector<Edit> EditsFor(std::span<const Write> writes) const;

    void Decode();

    ByteBuffer bytes_;      // the file's bytes
    ByteBuffer decoded_;    // a UTF-16 file's text as UTF-8
    std::string_view text_; // the file's bytes, or a UTF-16 file's text as UTF-8
    std::size_t start_ = 0; // after a UTF-8 byte order mark
    std::optional<QStringConverter::Encoding> utf16_;
    bool utf16Mark_ = false; // the UTF-16 file starts with its byte order mark
    bool unkept_ = false;    // taken for UTF-16, but its bytes are no UTF-16
    std::string_view lineEnd_ = "\n";
    std::vector<std::uint32_t> headers_; // where headers' lines start, after the part before any
    std::optional<FileError> failure_;
    mutable std::unordered_map<std::string, SectionKeys, NameHash, SameName> asked_;
};

// A profile (INI) file by name: one without a directory lives in the application's configuration
// folder (~/.config/<application>/). Every read reads the file (one that cannot be read reads as
// empty and says why); every write replaces it whole (ReplaceFile), from the text this object
// read or wrote last while the file keeps that text's stamp, else from the file read again. A
// value holding a line break or NUL and a name that would read back as something else are
// refused with FileError before anything is touched; a failed write leaves the file as it was.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);

    [[nodiscard]] const QString &FileName() const { return fileName_; }

    [[nodiscard]] IniText Read() const;
    // The same text as the last call gave while the file is unchanged (UnchangedSince: one stat
    // instead of a read), else the file read again. A file that cannot be read is read again
    // at every call.
    [[nodiscard]] std::shared_ptr<const IniText> ReadShared();

    using Entry = IniText::Write;
    // All entries in one replacement of the file; none when one of them is refused.
    void WriteStrings(std::span<const Entry> entries);

private:
    QString fileName_;
    QByteArray encodedName_;
    std::shared_ptr<const IniText> shared_; // the text ReadShared gave or WriteStrings wrote last
    FileContent sharedFrom_;                // its stamp (without its bytes)
};
