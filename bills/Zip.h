#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

using zip_t = struct zip;
using zip_file_t = struct zip_file;

// What a spreadsheet file may cost. The file itself is held whole (so it may come from standard
// input); its parts are inflated as they are read, and the bytes they inflate to are counted
// against both their declared sizes (refused before reading) and the bytes actually produced (a
// zip bomb may declare anything).
struct ZipLimits {
    qint64 file = 64LL << 20;      // the zip file, read whole
    qint64 unpacked = 256LL << 20; // all bytes inflated, a part read twice twice (streamed)
    qint64 kept = 64LL << 20;      // the parts held in memory: shared strings, styles, workbook
};

// A zip archive in memory (libzip), read entry by entry within ZipLimits. Faults raise
// SheetFault for the whole file: "rozbalený obsah přesahuje 256 MB".
class ZipArchive
{
public:
    explicit ZipArchive(QByteArray bytes, ZipLimits limits = {});
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    [[nodiscard]] bool Has(const QString &part) const;
    [[nodiscard]] const ZipLimits &Limits() const { return limits_; }
    // A fault of the file as a whole.
    [[noreturn]] void Fail(const QString &what) const;

    // One part being read. `kept`: its content is held in memory (counted against `kept` too).
    class Entry
    {
    public:
        Entry(ZipArchive &zip, const QString &part, bool kept);
        ~Entry();
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;
        // Up to `size` bytes; 0 at the end.
        qint64 Read(char *to, qint64 size);
        [[nodiscard]] const QString &Part() const { return part_; }

    private:
        ZipArchive &zip_;
        QString part_;
        zip_file_t *file_ = nullptr;
        std::int64_t index_ = -1;
        qint64 declared_ = 0;
        qint64 read_ = 0;
        bool kept_;
    };

    // A small part whole (e.g. "mimetype"), at most `limit` bytes; empty when it is missing.
    [[nodiscard]] QByteArray ReadSmall(const QString &part, qint64 limit);

private:
    void Check(qint64 more, bool kept) const;
    void Count(qint64 more, bool kept);

    QByteArray bytes_;
    ZipLimits limits_;
    zip_t *zip_ = nullptr;
    std::int64_t entries_ = 0;
    qint64 unpacked_ = 0;
    qint64 kept_ = 0;
};
