#pragma once

// Zip archives made in memory, by zlib's own zip code (minizip, as any zip tool would write
// them), for the tests and the fuzz targets: files a spreadsheet program never writes (bombs,
// lies, broken parts, two parts of one name) as well as plain ones.

#include <QByteArray>
#include <minizip/zip.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using ZipParts = std::vector<std::pair<std::string, std::string>>;

namespace zip_maker
{

// The archive being written, as minizip's file functions.
struct Sink {
    QByteArray bytes;
    ZPOS64_T at = 0;

    static voidpf ZCALLBACK Open(voidpf opaque, const void *, int) { return opaque; }
    static uLong ZCALLBACK Read(voidpf, voidpf, void *, uLong) { return 0; }
    static uLong ZCALLBACK Write(voidpf, voidpf stream, const void *from, uLong size)
    {
        auto *sink = static_cast<Sink *>(stream);
        const auto end = static_cast<qsizetype>(sink->at + size);
        if (end > sink->bytes.size())
            sink->bytes.resize(end);
        std::copy_n(static_cast<const char *>(from), size, sink->bytes.data() + sink->at);
        sink->at += size;
        return size;
    }
    static ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream)
    {
        return static_cast<Sink *>(stream)->at;
    }
    static long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
    {
        auto *sink = static_cast<Sink *>(stream);
        const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? sink->at
                              : origin == ZLIB_FILEFUNC_SEEK_END ? ZPOS64_T(sink->bytes.size())
                                                                 : 0;
        sink->at = base + offset;
        return 0;
    }
    static int ZCALLBACK Close(voidpf, voidpf) { return 0; }
    static int ZCALLBACK Error(voidpf, voidpf) { return 0; }
};

} // namespace zip_maker

// The parts in their order, each stored or deflated (`level` 1–9); empty when minizip fails.
inline QByteArray MakeZip(const ZipParts &parts, bool stored = false, int level = 6)
{
    zip_maker::Sink sink;
    zlib_filefunc64_def functions{&zip_maker::Sink::Open,  &zip_maker::Sink::Read,
                                  &zip_maker::Sink::Write, &zip_maker::Sink::Tell,
                                  &zip_maker::Sink::Seek,  &zip_maker::Sink::Close,
                                  &zip_maker::Sink::Error, &sink};
    zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (zip == nullptr)
        return {};
    bool ok = true;
    for (const auto &[name, content] : parts) {
        zip_fileinfo info{};
        ok = ok &&
             zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   stored ? 0 : Z_DEFLATED, stored ? 0 : level, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) ==
                 ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    return ok ? sink.bytes : QByteArray();
}

// Sets a little-endian field of `size` bytes to `value` in the local header (at `local` from
// its "PK\3\4") and the central directory record (at `central` from its "PK\1\2") of the
// entry `part`, or of every entry when `part` is empty: the lies and damages of a crafted file.
inline void SetHeaderField(QByteArray &zip, const std::string &part, int local, int central,
                           int size, quint32 value)
{
    const auto field = [&](qsizetype at, int width) {
        quint32 n = 0;
        for (int i = width - 1; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(zip[at + i]);
        return n;
    };
    const auto set = [&](const char *magic, int nameLength, int name, int at) {
        for (qsizetype h = 0; (h = zip.indexOf(magic, h)) >= 0; h += 4) {
            const auto length = static_cast<qsizetype>(field(h + nameLength, 2));
            if (!part.empty() &&
                zip.mid(h + name, length) != QByteArray(part.data(), qsizetype(part.size())))
                continue;
            for (int i = 0; i < size; ++i)
                zip[h + at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    set("PK\3\4", 26, 30, local);
    set("PK\1\2", 28, 46, central);
}

// Sets the uncompressed size the headers declare for `part` (every entry when empty) to `size`:
// the lie of a zip bomb.
inline void DeclareSizes(QByteArray &zip, quint32 size, const std::string &part = "")
{
    SetHeaderField(zip, part, 22, 24, 4, size);
}
