#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

// What a spreadsheet file may cost. The file itself is held whole (so it may come from standard
// input); its parts are inflated as they are read, and the bytes they inflate to are counted
// against both their declared sizes (refused before reading) and the bytes actually produced (a
// zip bomb may declare anything). Both counts run over the whole file, every part read adding
// to them.
struct ZipLimits {
    qint64 file = 64LL << 20;      // the zip file, read whole
    qint64 unpacked = 256LL << 20; // all bytes inflated, a part read twice twice (streamed)
    qint64 kept = 64LL << 20;      // the parts held in memory: shared strings, styles, workbook
};

// A zip archive in memory, read entry by entry within ZipLimits. zlib's own unzip code (minizip)
// reads the directory and checks each entry's local header; the data is inflated here, straight
// from the bytes in memory, so that every part read is checked to its end: its size both ways
// and its CRC. Faults raise SheetFault for the whole file: "rozbalený obsah přesahuje 256 MB".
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
        // Up to `size` bytes; 0 at the end, once the part's size and CRC are found right.
        qint64 Read(char *to, qint64 size);
        [[nodiscard]] const QString &Part() const { return part_; }

    private:
        qint64 Inflate(char *to, qint64 size);
        qint64 Copy(char *to, qint64 size);
        void Produced(const char *from, qint64 size);
        void CheckEnd();
        [[noreturn]] void Damaged(const QString &how) const;

        struct Inflater;
        ZipArchive &zip_;
        QString part_;
        std::unique_ptr<Inflater> inflater_; // none for a stored part
        const char *data_ = nullptr;         // the part's compressed bytes in the file
        qint64 dataSize_ = 0;
        qint64 taken_ = 0; // of the stored bytes
        qint64 declared_ = 0;
        qint64 read_ = 0;
        std::uint32_t crc_ = 0;
        std::uint32_t expectedCrc_ = 0;
        bool kept_;
        bool ended_ = false;
    };

    // A small part whole (e.g. "mimetype"), at most `limit` bytes; empty when it is missing.
    [[nodiscard]] QByteArray ReadSmall(const QString &part, qint64 limit);

private:
    // Where an entry's record stands in the central directory.
    struct Position {
        std::uint64_t directory = 0;
        std::uint64_t number = 0;
    };
    void Index();
    void Check(qint64 more, bool kept) const;
    void Count(qint64 more, bool kept);

    QByteArray bytes_;
    ZipLimits limits_;
    struct Source;
    std::unique_ptr<Source> source_;
    struct Closer {
        void operator()(void *zip) const;
    };
    std::unique_ptr<void, Closer> zip_; // minizip's unzFile, closed however the constructor ends
    std::unordered_map<std::string, Position> entries_;
    qint64 unpacked_ = 0;
    qint64 kept_ = 0;
};
