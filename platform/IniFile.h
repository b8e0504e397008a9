#pragma once

#include <QString>
#include <memory>
#include <string_view>

// A profile (INI) file, read and written by section and key: the file object over IniText (the
// text's parsing and serialising) and ReplaceFile (the atomic replacement).
//
// - Construction only remembers the name: a name without a directory lives in the
//   application's configuration folder (~/.config/<application>/ on Linux), a name with a
//   directory is used as given. Nothing is read or created until the first read or write.
// - Reads see the file as it is on disk now (it is parsed again when its identity, size or
//   modification time changed); a ReadSnapshot makes a run of reads look at the disk once. A
//   file that cannot be read (also a FIFO, socket or device in its place, never waited on) reads
//   as empty.
// - Every write replaces the whole file atomically (ReplaceFile); a WriteBatch turns many writes
//   into one replacement. Every line the program does not write stays as it stood; new sections
//   and keys are added in the order they are first written; a key written again keeps its place.
//   What was written stays in memory as the file's content. A failed write raises FileError and
//   leaves the file, and what memory holds of it, as they were.
// - A value holding a line break or NUL, and a name that would read back as something else,
//   are refused with FileError, so no text can add a line, key or section to the file.
// Section and key names are matched without regard to case.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    // The full path of the file.
    [[nodiscard]] const QString &FileName() const;

    // The integer written as the key's text, or defaultValue when the key is absent or its
    // text is no integer.
    [[nodiscard]] int ReadInteger(std::string_view section, std::string_view key, int defaultValue);
    // The key's whole text (empty when present with an empty value), or defaultValue when absent.
    [[nodiscard]] QString ReadString(std::string_view section, std::string_view key,
                                     const QString &defaultValue);
    void WriteString(std::string_view section, std::string_view key, const QString &value);

    // While alive, reads do not look at the disk again after the first one.
    class ReadSnapshot
    {
    public:
        explicit ReadSnapshot(TIniFile &file);
        ~ReadSnapshot();
        ReadSnapshot(const ReadSnapshot &) = delete;
        ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    private:
        TIniFile &file_;
    };

    // While alive, writes are collected in memory; Commit() writes them as one replacement of
    // the file (raising FileError on failure). Destroyed without Commit(), the collected writes
    // are dropped and the file is untouched.
    class WriteBatch
    {
    public:
        explicit WriteBatch(TIniFile &file);
        ~WriteBatch();
        WriteBatch(const WriteBatch &) = delete;
        WriteBatch &operator=(const WriteBatch &) = delete;
        void Commit();

    private:
        TIniFile &file_;
        bool committed_ = false;
    };

private:
    struct State;
    std::unique_ptr<State> d_;
};
