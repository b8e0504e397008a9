#include "platform/IniFile.h"

#include "platform/FileError.h"
#include "platform/FileReplace.h"
#include "platform/IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// What tells one version of the file from another without reading it.
struct DiskStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static DiskStamp Of(const struct stat &st)
    {
        return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    friend bool operator==(const DiskStamp &a, const DiskStamp &b)
    {
        const auto same = [](const timespec &x, const timespec &y) {
            return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
        };
        if (!a.exists || !b.exists)
            return a.exists == b.exists;
        return a.device == b.device && a.inode == b.inode && a.size == b.size &&
               same(a.modified, b.modified) && same(a.changed, b.changed);
    }
};

// File systems stamp times in ticks (a few milliseconds, up to two seconds on FAT). A file
// changed within the tick of our parse could be changed again with the very same stamp, so a
// version that changed this recently is not trusted to stay what we parsed.
constexpr time_t RacyWindowSeconds = 2;

bool ChangedTooRecently(const DiskStamp &stamp)
{
    if (!stamp.exists)
        return false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return stamp.changed.tv_sec >= now.tv_sec - RacyWindowSeconds;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Parses "  -12 " the way an integer is written in a profile file: optional spaces, an optional
// sign, decimal digits, optional spaces, within the range of int.
std::optional<int> ParseInteger(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    std::string_view digits = text;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1); // from_chars takes only the minus sign
        digits = text;
    } else if (!text.empty() && text.front() == '-') {
        digits = text.substr(1);
    }
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

QString ResolveFileName(const QString &fileName)
{
    if (!fileName.contains(QLatin1Char('/')))
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .filePath(fileName);
    return QFileInfo(fileName).absoluteFilePath();
}

bool IsGraphicAscii(char c)
{
    return c > ' ' && c < '\x7f';
}

bool IsCommentStart(char c)
{
    return c == ';' || c == '#';
}

// Names are the program's own constants; these rules keep any name from being read back as
// something else (a header, a comment, a key with another name).
bool IsValidSectionName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return IsGraphicAscii(c) && c != '[' && c != ']';
    });
}

bool IsValidKeyName(std::string_view name)
{
    return !name.empty() && !IsCommentStart(name.front()) && name.front() != '[' &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return IsGraphicAscii(c) && c != '='; });
}

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Why the file could not be read: an errno, or the kind of special file it is.
struct ReadFailure {
    int error = 0;
    QString specialKind;
};

// Reads a regular file whole. O_NONBLOCK: a FIFO, socket or device in the file's place is
// opened without waiting for a writer, recognised by fstat and not read.
std::optional<ReadFailure> ReadFile(const QByteArray &name, std::string &data,
                                    std::optional<DiskStamp> &stamp)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            stamp = DiskStamp{};
            return std::nullopt;
        }
        return ReadFailure{errno, {}};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return ReadFailure{errno, {}};
    if (S_ISDIR(st.st_mode))
        return ReadFailure{EISDIR, {}};
    if (!S_ISREG(st.st_mode))
        return ReadFailure{0, SpecialFileKind(st.st_mode)};
    data.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        const ssize_t got = ::read(fd, data.data() + used, data.size() - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return ReadFailure{errno, {}};
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    data.resize(used);
    stamp = DiskStamp::Of(st);
    return std::nullopt;
}

} // namespace

struct TIniFile::State {
    explicit State(QString name)
        : fileName(std::move(name)), nativeName(QFile::encodeName(fileName))
    {
    }

    const QString fileName;
    const QByteArray nativeName;
    std::unique_ptr<IniText> text = std::make_unique<IniText>();
    // The file's bytes that `text` was parsed from or serialised to.
    std::string bytes;
    // The version of the file `text` holds; empty when `text` holds nothing known.
    std::optional<DiskStamp> parsed;
    bool parsedChangedRecently = false;
    std::optional<ReadFailure> readFailure;
    int snapshotDepth = 0;
    bool snapshotLooked = false;
    bool batchOpen = false;
    bool batchChanged = false;
    std::optional<FileError> batchRefusal;

    // Drops what memory holds, so the next access reads the disk.
    void Forget()
    {
        text = std::make_unique<IniText>();
        bytes.clear();
        parsed.reset();
        readFailure.reset();
    }

    // Reads the file; parses it only when its bytes differ from those `text` holds (a file read
    // again because it changed within the last tick, above all after our own save, mostly did
    // not change at all).
    void Reload()
    {
        const bool known = parsed.has_value();
        std::string data;
        std::optional<DiskStamp> stamp;
        std::optional<ReadFailure> failure = ReadFile(nativeName, data, stamp);
        if (!failure && known && stamp->exists && data == bytes) {
            parsed = stamp;
            parsedChangedRecently = ChangedTooRecently(*parsed);
            return;
        }
        Forget();
        readFailure = std::move(failure);
        if (readFailure)
            return;
        text = std::make_unique<IniText>(data);
        bytes = std::move(data);
        parsed = stamp;
        parsedChangedRecently = ChangedTooRecently(*parsed);
    }

    DiskStamp LookAtDisk() const
    {
        struct stat st = {};
        if (::stat(nativeName.constData(), &st) != 0)
            return {};
        return DiskStamp::Of(st);
    }

    // Brings `text` to what the file holds now, looking at the disk once per snapshot.
    void Refresh()
    {
        if (batchOpen)
            return; // the batch's writes live only in memory until Commit
        if (snapshotDepth > 0) {
            if (snapshotLooked)
                return;
            snapshotLooked = true;
        }
        if (parsed && !parsedChangedRecently && *parsed == LookAtDisk())
            return;
        Reload();
    }

    // A file that cannot be read cannot be changed without losing what it holds.
    void ThrowIfUnreadable() const
    {
        if (!readFailure)
            return;
        if (!readFailure->specialKind.isEmpty())
            throw FileError(FileError::Failure::NotRegularFile, fileName, 0, {}, {},
                            readFailure->specialKind);
        throw FileError(FileError::Failure::Read, fileName, readFailure->error);
    }

    void CheckWrite(std::string_view section, std::string_view key, const QString &value) const
    {
        if (!IsValidSectionName(section) || !IsValidKeyName(key))
            throw FileError(FileError::Failure::InvalidName, fileName, 0, Latin1(section),
                            Latin1(key));
        for (const QChar c : value) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                throw FileError(FileError::Failure::LineBreakInValue, fileName, 0, Latin1(section),
                                Latin1(key));
            if (c.isNull())
                throw FileError(FileError::Failure::NulInValue, fileName, 0, Latin1(section),
                                Latin1(key));
        }
    }

    void Set(std::string_view section, std::string_view key, const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        text->Set(section, key, std::string_view(utf8.constData(), utf8.size()));
    }

    // Replaces the file with what `text` holds, which then stays in memory as the file's
    // content; a failed save leaves no trace in memory either.
    void Save()
    {
        try {
            std::string serialised = text->Serialise();
            const struct stat written = ReplaceFile(fileName, serialised);
            // The stamp is the written file's: whatever changes it afterwards is read again.
            bytes = std::move(serialised);
            parsed = DiskStamp::Of(written);
            parsedChangedRecently = ChangedTooRecently(*parsed);
        } catch (...) {
            Forget();
            throw;
        }
    }

    std::optional<std::string_view> Find(std::string_view section, std::string_view key)
    {
        Refresh();
        return text->Find(section, key);
    }
};

TIniFile::TIniFile(const QString &fileName) : d_(std::make_unique<State>(ResolveFileName(fileName)))
{
}

// Every write is on the disk when WriteString or Commit returns; nothing is left to complete.
TIniFile::~TIniFile() = default;

const QString &TIniFile::FileName() const
{
    return d_->fileName;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue)
{
    const auto text = d_->Find(section, key);
    if (!text)
        return defaultValue;
    return ParseInteger(*text).value_or(defaultValue);
}

QString TIniFile::ReadString(std::string_view section, std::string_view key,
                             const QString &defaultValue)
{
    const auto text = d_->Find(section, key);
    if (!text)
        return defaultValue;
    // fromUtf8 drops a byte order mark at the start; here it is the value's first character.
    if (text->starts_with("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                           QStringConverter::Flag::Stateless);
        return decoder(QByteArrayView(text->data(), static_cast<qsizetype>(text->size())));
    }
    return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
}

void TIniFile::WriteString(std::string_view section, std::string_view key, const QString &value)
{
    State &d = *d_;
    if (d.batchOpen) {
        try {
            d.CheckWrite(section, key, value);
            d.ThrowIfUnreadable();
            d.Set(section, key, value);
        } catch (const FileError &refusal) {
            d.batchRefusal = refusal;
            throw;
        }
        d.batchChanged = true;
        return;
    }
    d.CheckWrite(section, key, value);
    d.Refresh();
    d.ThrowIfUnreadable();
    d.Set(section, key, value);
    d.Save();
}

TIniFile::ReadSnapshot::ReadSnapshot(TIniFile &file) : file_(file)
{
    ++file_.d_->snapshotDepth;
}

TIniFile::ReadSnapshot::~ReadSnapshot()
{
    if (--file_.d_->snapshotDepth == 0)
        file_.d_->snapshotLooked = false;
}

// Batches do not nest: the file has one set of pending writes.
TIniFile::WriteBatch::WriteBatch(TIniFile &file) : file_(file)
{
    State &d = *file_.d_;
    Q_ASSERT(!d.batchOpen);
    d.Refresh();
    d.batchOpen = true;
    d.batchChanged = false;
    d.batchRefusal.reset();
}

TIniFile::WriteBatch::~WriteBatch()
{
    if (committed_)
        return;
    State &d = *file_.d_;
    d.batchOpen = false;
    if (d.batchChanged)
        d.Forget();
}

void TIniFile::WriteBatch::Commit()
{
    if (committed_)
        return;
    committed_ = true;
    State &d = *file_.d_;
    d.batchOpen = false;
    if (d.batchRefusal) {
        // A refused write ends the batch: writing the others would store half of it.
        d.Forget();
        throw FileError(*d.batchRefusal);
    }
    if (d.batchChanged)
        d.Save();
}
