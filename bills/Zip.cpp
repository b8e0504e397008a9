/*
 * Reads the parts of a zip archive held whole in memory, within limits on the file size, on all
 * bytes inflated and on bytes kept. minizip reads the central directory through Source's
 * callbacks, and Index then maps each name to its directory position, refusing duplicate names. An
 * Entry opened on a part checks its flags, its method and its declared size, then finds the part's
 * raw data in the bytes. Read then copies or inflates that data, counts every byte against the
 * limits, and checks the length and the CRC-32 when the part ends. ReadSmall reads a whole small
 * part through an Entry.
 */
#include "bills/Zip.h"

#include "bills/SheetRows.h"
#include "platform/Utf8.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <array>

namespace
{

// Compression method numbers from the directory: 0 means stored and Z_DEFLATED means deflated; no
// other method is read.
constexpr int Stored = 0;
constexpr int Deflated = Z_DEFLATED;
// Bit 0 of the entry's general purpose flag marks an encrypted entry.
constexpr unsigned long EncryptedFlag = 1;
// Names longer than this are cut to this many bytes in the index.
constexpr std::size_t NameLimit = 4096;

QString Megabytes(qint64 bytes)
{
    // Whole megabytes, rounded down: 5 767 168 bytes show as "5 MB".
    return QStringLiteral("%1 MB").arg(bytes >> 20);
}

} // namespace

// The file in memory as minizip's file functions: it reads the directory through them.
struct ZipArchive::Source {
    const QByteArray *bytes = nullptr;
    ZPOS64_T at = 0;

    // The opaque pointer is the Source itself and comes back as each call's stream; the file name
    // is ignored.
    static voidpf ZCALLBACK Open(voidpf opaque, const void *, int) { return opaque; }
    static uLong ZCALLBACK Read(voidpf, voidpf stream, void *to, uLong size)
    {
        auto *source = static_cast<Source *>(stream);
        const auto total = static_cast<ZPOS64_T>(source->bytes->size());
        // A read past the end returns 0 bytes, and a read near the end returns only what is left.
        const ZPOS64_T n = source->at >= total ? 0 : std::min<ZPOS64_T>(size, total - source->at);
        std::copy_n(source->bytes->constData() + source->at, n, static_cast<char *>(to));
        source->at += n;
        return static_cast<uLong>(n);
    }
    // The archive is only read, so a write writes nothing.
    static uLong ZCALLBACK Write(voidpf, voidpf, const void *, uLong) { return 0; }
    static ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream)
    {
        return static_cast<Source *>(stream)->at;
    }
    static long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
    {
        auto *source = static_cast<Source *>(stream);
        const auto total = static_cast<ZPOS64_T>(source->bytes->size());
        ZPOS64_T base = 0;
        if (origin == ZLIB_FILEFUNC_SEEK_CUR)
            base = source->at;
        else if (origin == ZLIB_FILEFUNC_SEEK_END)
            base = total;
        else if (origin != ZLIB_FILEFUNC_SEEK_SET)
            return -1;
        // The test is written so that nothing overflows. Example: with 100 bytes, at 90 and offset
        // 20 from the current position, 90 > 100 - 20, so the seek fails and at stays where it
        // was. A position exactly at the end is allowed.
        if (offset > total || base > total - offset)
            return -1;
        source->at = base + offset;
        return 0;
    }
    static int ZCALLBACK Close(voidpf, voidpf) { return 0; }
    static int ZCALLBACK Error(voidpf, voidpf) { return 0; }
};

ZipArchive::ZipArchive(QByteArray bytes, ZipLimits limits)
    : bytes_(std::move(bytes)), limits_(limits), source_(std::make_unique<Source>())
{
    // The file size is checked before minizip reads anything.
    if (bytes_.size() > limits_.file)
        Fail(QStringLiteral("soubor přesahuje %1").arg(Megabytes(limits_.file)));
    // The callbacks read through this pointer, so bytes_ must not change while zip_ is open.
    source_->bytes = &bytes_;
    zlib_filefunc64_def functions{&Source::Open, &Source::Read,  &Source::Write, &Source::Tell,
                                  &Source::Seek, &Source::Close, &Source::Error, source_.get()};
    // The file name goes only to Source::Open, which ignores it.
    zip_.reset(unzOpen2_64("", &functions));
    if (zip_ == nullptr)
        Fail(QStringLiteral("soubor není platný archiv zip"));
    Index();
}

ZipArchive::~ZipArchive() = default;

void ZipArchive::Closer::operator()(void *zip) const
{
    unzClose(zip);
}

// Every entry by its name, once: two entries of one name would leave it to the reader which of
// them is the part, and spreadsheet programs differ in that.
void ZipArchive::Index()
{
    // One byte beyond NameLimit; minizip is given the whole buffer.
    std::array<char, NameLimit + 1> name{};
    for (int status = unzGoToFirstFile(zip_.get()); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(zip_.get())) {
        unz_file_info64 info{};
        unz64_file_pos position{};
        if (status != UNZ_OK ||
            unzGetCurrentFileInfo64(zip_.get(), &info, name.data(), name.size(), nullptr, 0,
                                    nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(zip_.get(), &position) != UNZ_OK)
            Fail(QStringLiteral("soubor není platný archiv zip"));
        // size_filename is the name's length in the directory and may exceed what was copied,
        // hence the cut.
        std::string key(name.data(), std::min<std::size_t>(info.size_filename, NameLimit));
        // The directory offset and the entry number let an Entry go straight back to this entry
        // later.
        const Position at{position.pos_in_zip_directory, position.num_of_file};
        if (!entries_.try_emplace(key, at).second)
            Fail(QStringLiteral("soubor je poškozený: část „%1“ je v archivu dvakrát")
                     .arg(Utf8(key)));
    }
}

void ZipArchive::Fail(const QString &what) const
{
    throw SheetFault{0, 0, what};
}

bool ZipArchive::Has(const QString &part) const
{
    // Names are matched exactly, byte for byte, as UTF-8.
    return entries_.contains(part.toStdString());
}

// Whether `more` bytes inflated stay within the limits. Every byte inflated counts, a part read
// twice twice: the limit bounds the time as well as the memory.
void ZipArchive::Check(qint64 more, bool kept) const
{
    // Written as a subtraction so that a huge value of more cannot overflow a sum. Example: limit
    // 100, 90 already used, 20 more fails.
    if (more > limits_.unpacked - unpacked_)
        Fail(QStringLiteral("rozbalený obsah přesahuje %1").arg(Megabytes(limits_.unpacked)));
    // kept counts only the parts read to be held in memory, against their own limit.
    if (kept && more > limits_.kept - kept_)
        Fail(QStringLiteral("rozbalený obsah přesahuje %1").arg(Megabytes(limits_.kept)));
}

void ZipArchive::Count(qint64 more, bool kept)
{
    // Checking before adding keeps both counters within their limits.
    Check(more, kept);
    unpacked_ += more;
    if (kept)
        kept_ += more;
}

struct ZipArchive::Entry::Inflater {
    z_stream stream{};
    bool ready = false;
    bool ended = false;
    ~Inflater()
    {
        // inflateEnd runs only once inflateInit2 has succeeded.
        if (ready)
            inflateEnd(&stream);
    }
};

ZipArchive::Entry::Entry(ZipArchive &zip, const QString &part, bool kept)
    : zip_(zip), part_(part), kept_(kept)
{
    const auto found = zip.entries_.find(part.toStdString());
    if (found == zip.entries_.end())
        zip.Fail(QStringLiteral("chybí část „%1“").arg(part));
    unz64_file_pos position{found->second.directory, found->second.number};
    unz_file_info64 info{};
    if (unzGoToFilePos64(zip.zip_.get(), &position) != UNZ_OK ||
        unzGetCurrentFileInfo64(zip.zip_.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
        Damaged(QStringLiteral("je poškozená"));
    if ((info.flag & EncryptedFlag) != 0)
        zip.Fail(QStringLiteral("část „%1“ je zašifrovaná").arg(part));
    if (info.compression_method != Stored && info.compression_method != Deflated)
        zip.Fail(QStringLiteral("část „%1“ je zkomprimovaná metodou, kterou nelze přečíst (%2)")
                     .arg(part)
                     .arg(info.compression_method));
    // The declared size must fit in a qint64 to be used as one.
    if (info.uncompressed_size > static_cast<ZPOS64_T>(INT64_MAX))
        Damaged(QStringLiteral("je poškozená"));
    declared_ = static_cast<qint64>(info.uncompressed_size);
    expectedCrc_ = static_cast<std::uint32_t>(info.crc);
    zip.Check(declared_, kept); // refused by its declared size before inflating

    // Opened raw, minizip checks the local header against the directory and finds the data.
    int method = 0;
    int level = 0;
    // The last argument, 1, opens the entry raw, so no decompression starts; only the data's
    // position is wanted, and the entry is closed at once.
    if (unzOpenCurrentFile2(zip.zip_.get(), &method, &level, 1) != UNZ_OK)
        Damaged(QStringLiteral("je poškozená"));
    const ZPOS64_T at = unzGetCurrentFileZStreamPos64(zip.zip_.get());
    unzCloseCurrentFile(zip.zip_.get());
    const auto total = static_cast<ZPOS64_T>(zip.bytes_.size());
    // at plus compressed_size must stay within the file; the subtraction keeps the sum from
    // overflowing.
    if (at > total || info.compressed_size > total - at)
        Damaged(QStringLiteral("je poškozená: data sahají za konec souboru"));
    data_ = zip.bytes_.constData() + at;
    dataSize_ = static_cast<qint64>(info.compressed_size);
    if (info.compression_method == Stored) {
        // Stored data is its own content, so its size must equal the declared size.
        if (dataSize_ != declared_)
            Damaged(QStringLiteral("je poškozená"));
        return;
    }
    inflater_ = std::make_unique<Inflater>();
    // Negative window bits select raw deflate data without a zlib header or trailer, the form zip
    // entries use.
    if (inflateInit2(&inflater_->stream, -MAX_WBITS) != Z_OK)
        Damaged(QStringLiteral("nelze rozbalit"));
    inflater_->ready = true;
    inflater_->stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data_));
    // All input is given at once, read straight from bytes_.
    inflater_->stream.avail_in = static_cast<uInt>(dataSize_);
}

ZipArchive::Entry::~Entry() = default;

void ZipArchive::Entry::Damaged(const QString &how) const
{
    zip_.Fail(QStringLiteral("část „%1“ %2").arg(part_, how));
}

qint64 ZipArchive::Entry::Read(char *to, qint64 size)
{
    // After the end has been checked, or for an empty request, nothing more is read.
    if (ended_ || size <= 0)
        return 0;
    const qint64 n = inflater_ ? Inflate(to, size) : Copy(to, size);
    // The first empty read marks the end, where the length and the CRC are checked.
    if (n == 0)
        CheckEnd();
    return n;
}

qint64 ZipArchive::Entry::Copy(char *to, qint64 size)
{
    const qint64 n = std::min(size, dataSize_ - taken_);
    std::copy_n(data_ + taken_, n, to);
    taken_ += n;
    Produced(to, n);
    return n;
}

qint64 ZipArchive::Entry::Inflate(char *to, qint64 size)
{
    z_stream &stream = inflater_->stream;
    if (inflater_->ended)
        return 0;
    // avail_out is a uInt, so one call fills at most 1 GiB.
    const auto room = static_cast<uInt>(std::min<qint64>(size, 1 << 30));
    stream.next_out = reinterpret_cast<Bytef *>(to);
    stream.avail_out = room;
    for (;;) {
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qint64 n = room - stream.avail_out;
        inflater_->ended = status == Z_STREAM_END;
        // Z_OK with no output means inflate took input without producing bytes yet, so it is
        // called again.
        if (status == Z_STREAM_END || (status == Z_OK && n > 0)) {
            Produced(to, n);
            return n;
        }
        if (status == Z_OK)
            continue;
        // A buffer error with no input left means the stream stopped before its end.
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            Damaged(QStringLiteral("je poškozená: data končí předčasně"));
        Damaged(QStringLiteral("je poškozená: data nelze rozbalit"));
    }
}

void ZipArchive::Entry::Produced(const char *from, qint64 size)
{
    read_ += size;
    zip_.Count(size, kept_);
    // The part fails as soon as it goes past its declared size, before the rest is inflated.
    if (read_ > declared_)
        Damaged(QStringLiteral("je delší, než udává archiv"));
    // The CRC-32 is updated over the bytes as they come out.
    crc_ = static_cast<std::uint32_t>(
        crc32(crc_, reinterpret_cast<const Bytef *>(from), static_cast<uInt>(size)));
}

// At the part's end: as long as the archive says, with the CRC it says.
void ZipArchive::Entry::CheckEnd()
{
    ended_ = true;
    if (read_ != declared_)
        Damaged(QStringLiteral("je kratší, než udává archiv"));
    if (crc_ != expectedCrc_)
        zip_.Fail(QStringLiteral("soubor je poškozený: část „%1“ neodpovídá kontrolnímu součtu")
                      .arg(part_));
}

QByteArray ZipArchive::ReadSmall(const QString &part, qint64 limit)
{
    // A missing part reads as empty, not as a fault.
    if (!Has(part))
        return {};
    Entry entry(*this, part, true);
    // One byte beyond the limit shows whether the part is longer: the result is then limit + 1
    // bytes.
    QByteArray bytes(limit + 1, Qt::Uninitialized);
    qint64 size = 0;
    // Reading stops once more than limit bytes are in. A part within the limit is read until Read
    // returns 0, so its length and CRC are checked.
    for (qint64 n; size <= limit && (n = entry.Read(bytes.data() + size, limit + 1 - size)) > 0;)
        size += n;
    bytes.truncate(size);
    return bytes;
}
