#include "bills/Zip.h"

#include "bills/SheetRows.h"

#include <zip.h>

namespace
{

QString Megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes >> 20);
}

} // namespace

ZipArchive::ZipArchive(QByteArray bytes, ZipLimits limits)
    : bytes_(std::move(bytes)), limits_(limits)
{
    if (bytes_.size() > limits_.file)
        Fail(QStringLiteral("soubor přesahuje %1").arg(Megabytes(limits_.file)));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(
        bytes_.constData(), static_cast<zip_uint64_t>(bytes_.size()), 0, &error);
    if (source != nullptr) {
        zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (zip_ == nullptr)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    if (zip_ == nullptr)
        Fail(QStringLiteral("soubor není platný archiv zip"));
    const zip_int64_t entries = zip_get_num_entries(zip_, 0);
    entries_ = std::max<zip_int64_t>(entries, 0);
}

ZipArchive::~ZipArchive()
{
    if (zip_ != nullptr)
        zip_discard(zip_);
}

void ZipArchive::Fail(const QString &what) const
{
    throw SheetFault{0, 0, what};
}

bool ZipArchive::Has(const QString &part) const
{
    return zip_name_locate(zip_, part.toUtf8().constData(), 0) >= 0;
}

// Whether `more` bytes inflated stay within the limits. Every byte inflated counts, a part read
// twice twice: the limit bounds the time as well as the memory.
void ZipArchive::Check(qint64 more, bool kept) const
{
    if (more > limits_.unpacked - unpacked_)
        Fail(QStringLiteral("rozbalený obsah přesahuje %1").arg(Megabytes(limits_.unpacked)));
    if (kept && more > limits_.kept - kept_)
        Fail(QStringLiteral("rozbalený obsah přesahuje %1").arg(Megabytes(limits_.kept)));
}

void ZipArchive::Count(qint64 more, bool kept)
{
    Check(more, kept);
    unpacked_ += more;
    if (kept)
        kept_ += more;
}

ZipArchive::Entry::Entry(ZipArchive &zip, const QString &part, bool kept)
    : zip_(zip), part_(part), kept_(kept)
{
    index_ = zip_name_locate(zip.zip_, part.toUtf8().constData(), 0);
    if (index_ < 0 || index_ >= zip.entries_)
        zip.Fail(QStringLiteral("chybí část „%1“").arg(part));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.zip_, static_cast<zip_uint64_t>(index_), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0 || stat.size > static_cast<zip_uint64_t>(INT64_MAX))
        zip.Fail(QStringLiteral("část „%1“ je poškozená").arg(part));
    declared_ = static_cast<qint64>(stat.size);
    zip.Check(declared_, kept); // refused by its declared size before inflating
    file_ = zip_fopen_index(zip.zip_, static_cast<zip_uint64_t>(index_), 0);
    if (file_ == nullptr)
        zip.Fail(QStringLiteral("část „%1“ nelze rozbalit (%2)")
                     .arg(part, QString::fromUtf8(zip_strerror(zip.zip_))));
}

ZipArchive::Entry::~Entry()
{
    if (file_ != nullptr)
        zip_fclose(file_);
}

qint64 ZipArchive::Entry::Read(char *to, qint64 size)
{
    const zip_int64_t n = zip_fread(file_, to, static_cast<zip_uint64_t>(size));
    if (n < 0)
        zip_.Fail(QStringLiteral("část „%1“ je poškozená (%2)")
                      .arg(part_, QString::fromUtf8(zip_file_strerror(file_))));
    read_ += n;
    zip_.Count(n, kept_);
    if (read_ > declared_)
        zip_.Fail(QStringLiteral("část „%1“ je delší, než udává archiv").arg(part_));
    return n;
}

QByteArray ZipArchive::ReadSmall(const QString &part, qint64 limit)
{
    if (!Has(part))
        return {};
    Entry entry(*this, part, true);
    QByteArray bytes(limit + 1, Qt::Uninitialized);
    qint64 size = 0;
    for (qint64 n; size <= limit && (n = entry.Read(bytes.data() + size, limit + 1 - size)) > 0;)
        size += n;
    bytes.truncate(size);
    return bytes;
}
