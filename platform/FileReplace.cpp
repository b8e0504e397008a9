#include "platform/FileReplace.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{

constexpr std::size_t RandomLength = 6; // mkostemp's letters and digits
constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

[[noreturn]] void Fail(const QString &path, int error)
{
    throw FileError(FileError::Failure::Replace, path, error);
}

struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(Descriptor &&other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(fd, other.fd);
        return *this;
    }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A folder, FIFO, socket or device in the file's place.
std::optional<FileError> Refusal(const QString &path, mode_t mode)
{
    if (S_ISDIR(mode))
        return FileError(FileError::Failure::Read, path, EISDIR);
    if (S_ISREG(mode))
        return std::nullopt;
    return FileError(FileError::Failure::NotRegularFile, path, 0, {}, {},
                     QString::fromLatin1(S_ISFIFO(mode)   ? "FIFO"
                                         : S_ISSOCK(mode) ? "socket"
                                                          : "device"));
}

// The file a path names through links (a dangling link's target too; a loop fails when the file is
// read), and its folder opened (or -1).
int TargetFolder(const QString &path, QString &target)
{
    target = QFileInfo(path).absoluteFilePath();
    for (int links = 0; links < 40 && QFileInfo(target).isSymLink(); ++links)
        target = QFileInfo(target).symLinkTarget();
    return ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

enum class Lock { Won, Held, Unsupported };

// Waits for another save's lock (saves take milliseconds), a bounded time: a program that holds
// it longer is stopped or hangs, and a save must then neither wait on nor go on without it. The
// tries come every millisecond: a program saving again at once frees the lock only briefly.
Lock LockFolder(int folder, int operation = LOCK_EX)
{
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(ReplaceSeams::lockWaitMilliseconds);
    while (::flock(folder, operation | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Lock::Unsupported; // no folder opened, or a file system without flock
        if (std::chrono::steady_clock::now() >= deadline)
            return Lock::Held;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Lock::Won;
}

// With the folder locked no save of this program is between making and renaming its copy; older
// ones lock theirs. lstat, O_NOFOLLOW, O_NONBLOCK: no link followed, no FIFO or device waited on.
// The folder's entries are read straight through its descriptor (getdents64), which the lock
// holds open at its start.
void RemoveAbandonedCopies(int folder, std::string_view prefix)
{
    alignas(dirent64) char entries[32768];
    for (ssize_t length; (length = ::getdents64(folder, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < length;) {
            const auto *const entry = reinterpret_cast<const dirent64 *>(entries + at);
            at += entry->d_reclen;
            const std::string_view name(entry->d_name);
            struct stat byName = {}, opened = {};
            if (name.size() != prefix.size() + RandomLength || !name.starts_with(prefix) ||
                name.find_first_not_of(Letters, prefix.size()) != std::string_view::npos ||
                (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) ||
                ::fstatat(folder, entry->d_name, &byName, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(byName.st_mode))
                continue;
            const Descriptor copy{
                ::openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
            if (copy.fd >= 0 && ::fstat(copy.fd, &opened) == 0 && opened.st_ino == byName.st_ino &&
                opened.st_dev == byName.st_dev && ::flock(copy.fd, LOCK_EX | LOCK_NB) == 0)
                ::unlinkat(folder, entry->d_name, 0);
        }
    }
}

// The copy, its name removed unless it was renamed.
struct Copy {
    Descriptor descriptor;
    QByteArray name; // a pattern until it is named
    bool named = false;
    Copy(Descriptor opened, QByteArray pattern)
        : descriptor(std::move(opened)), name(std::move(pattern))
    {
    }
    Copy(Copy &&other) noexcept
        : descriptor(std::move(other.descriptor)), name(std::move(other.name)),
          named(std::exchange(other.named, false))
    {
    }
    Copy &operator=(Copy &&other) noexcept
    {
        std::swap(descriptor, other.descriptor);
        name.swap(other.name);
        std::swap(named, other.named);
        return *this;
    }
    ~Copy()
    {
        if (named)
            ::unlink(name.constData());
    }
};

// An unnamed copy gets a random name of the copies' pattern (through /proc: linkat). False when
// there is no /proc to name it through.
bool Name(Copy &copy, const QString &path)
{
    const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(copy.descriptor.fd);
    // The clock's nanoseconds, mixed: different in every process and at every try, and no
    // system call (a name taken is tried again).
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t random =
        std::uint64_t(now.tv_sec) * 1'000'000'007ULL + std::uint64_t(now.tv_nsec);
    for (int attempt = 0; !copy.named && attempt < 100; ++attempt) {
        for (qsizetype i = copy.name.size() - qsizetype(RandomLength); i < copy.name.size(); ++i) {
            random = random * 6364136223846793005ULL + 1442695040888963407ULL;
            copy.name[i] = Letters[(random >> 33) % (sizeof(Letters) - 1)];
        }
        copy.named = ::linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD, copy.name.constData(),
                              AT_SYMLINK_FOLLOW) == 0;
        if (!copy.named && errno == ENOENT && ::access("/proc/self/fd", X_OK) != 0)
            return false;
        if (!copy.named && errno != EEXIST)
            Fail(path, errno);
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        random ^= std::uint64_t(now.tv_nsec);
    }
    if (!copy.named)
        Fail(path, EEXIST);
    return true;
}

// The file read whole, and the descriptor it was read through (for its attributes).
struct OpenedFile {
    FileContent content;
    Descriptor file;
};

OpenedFile ReadWholeFile(const QString &path, off_t limit = MaxFileSize)
{
    const QByteArray name = QFile::encodeName(path);
    OpenedFile opened;
    FileContent &content = opened.content;
    const auto fail = [&](FileError::Failure failure, int error) {
        content.absent =
            failure == FileError::Failure::Read && (error == ENOENT || error == ENOTDIR);
        content.failure = FileError(failure, path, error);
        content.bytes = {};
        return std::move(opened);
    };
    // Beyond the tariff file's own limit the file is refused as too large for the program; a
    // smaller limit (a settings file) is the system's "file too large".
    const FileError::Failure tooLarge =
        limit >= MaxFileSize ? FileError::Failure::TooLarge : FileError::Failure::Read;
    ::clock_gettime(CLOCK_REALTIME, &content.readAt);
    if (::stat(name.constData(), &content.status) != 0)
        return fail(FileError::Failure::Read, errno);
    if ((content.failure = Refusal(path, content.status.st_mode))) // a device is never opened
        return opened;
    if (content.status.st_size > limit)
        return fail(tooLarge, EFBIG);
    opened.file.fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (opened.file.fd < 0 || ::fstat(opened.file.fd, &content.status) != 0)
        return fail(FileError::Failure::Read, errno);
    if (content.status.st_size > limit)
        return fail(tooLarge, EFBIG);
    // One byte more than the file holds: a read that fills it tells that the file grew.
    content.bytes = ByteBuffer(std::size_t(content.status.st_size) + 1);
    for (;;) {
        ByteBuffer &bytes = content.bytes;
        const ssize_t got =
            ::read(opened.file.fd, bytes.Data() + bytes.Size(), bytes.Capacity() - bytes.Size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(FileError::Failure::Read, errno);
        bytes.SetSize(bytes.Size() + std::size_t(got));
        if (got == 0 || (bytes.Size() < bytes.Capacity() &&
                         bytes.Size() == std::size_t(content.status.st_size)))
            break; // the end, as the file's size tells, or as a read of nothing tells
        if (bytes.Size() > std::size_t(limit))
            return fail(tooLarge, EFBIG);
        if (bytes.Size() == bytes.Capacity()) { // the file grew meanwhile
            ByteBuffer larger(2 * bytes.Capacity());
            std::memcpy(larger.Data(), bytes.Data(), bytes.Size());
            larger.SetSize(bytes.Size());
            bytes = std::move(larger);
        }
    }
    return opened;
}

// The extended attributes a copy keeps: the access ACL and the user's own. (Security labels are
// the system's to give, trusted ones root's.)
bool KeptAttribute(std::string_view name)
{
    return name == "system.posix_acl_access" || name.starts_with("user.");
}

// The permissions of the owning group in an access ACL (its group entry, within the mask), or
// nothing when the value is no ACL. In a file's mode the group's bits show the ACL's mask.
std::optional<mode_t> OwningGroupBits(std::string_view acl)
{
    constexpr std::size_t Header = 4, Entry = 8;
    const auto number = [&](std::size_t at, std::size_t size) {
        unsigned value = 0;
        for (std::size_t i = size; i-- > 0;)
            value = value << 8 | static_cast<unsigned char>(acl[at + i]);
        return value;
    };
    if (acl.size() < Header || (acl.size() - Header) % Entry != 0 || number(0, 4) != 2)
        return std::nullopt;
    std::optional<unsigned> group, mask;
    for (std::size_t at = Header; at < acl.size(); at += Entry) {
        const unsigned tag = number(at, 2), permissions = number(at + 2, 2) & 7;
        if (tag == 0x04)
            group = permissions;
        else if (tag == 0x10)
            mask = permissions;
    }
    if (!group)
        return std::nullopt;
    return mode_t((*group & mask.value_or(7)) << 3);
}

// The file's kept extended attributes onto the copy (after its mode: an ACL sets the group's
// bits itself). Where the file system has none, there is nothing to keep.
void CopyAttributes(int from, int to, mode_t mode)
{
    char names[4096];
    const ssize_t length = ::flistxattr(from, names, sizeof names);
    for (std::size_t at = 0; length > 0 && at < std::size_t(length);) {
        const char *const name = names + at;
        at += std::strlen(name) + 1;
        if (!KeptAttribute(name))
            continue;
        char value[65536];
        const ssize_t size = ::fgetxattr(from, name, value, sizeof value);
        const bool kept = size >= 0 && ::fsetxattr(to, name, value, std::size_t(size), 0) == 0;
        if (!kept && std::string_view(name) == "system.posix_acl_access") {
            // Never wider than before: the owning group gets its own entry, not the mask.
            const auto group =
                size >= 0 ? OwningGroupBits({value, std::size_t(size)}) : std::nullopt;
            ::fchmod(to, (mode & ~mode_t(070)) | (group ? *group : mode_t(0)));
        }
    }
}

// All pieces in order, in as few writes as the system allows.
void WritePieces(int fd, const NewContent &content, const QString &path)
{
    std::vector<iovec> vectors;
    vectors.reserve(content.pieces.size());
    for (const std::string_view piece : content.pieces)
        if (!piece.empty())
            vectors.push_back({const_cast<char *>(piece.data()), piece.size()});
    for (std::size_t first = 0; first < vectors.size();) {
        const int count = int(std::min<std::size_t>(vectors.size() - first, IOV_MAX));
        ssize_t written = ::writev(fd, &vectors[first], count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            Fail(path, errno);
        for (; first < vectors.size() && std::size_t(written) >= vectors[first].iov_len; ++first)
            written -= ssize_t(vectors[first].iov_len);
        if (first < vectors.size()) { // a short write: the rest of this piece next
            vectors[first].iov_base = static_cast<char *>(vectors[first].iov_base) + written;
            vectors[first].iov_len -= std::size_t(written);
        }
    }
}

} // namespace

bool UnchangedSince(const FileContent &read, const struct stat &now)
{
    const struct stat &then = read.status;
    const auto same = [](const timespec &a, const timespec &b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    // 2 s between the last change and the read: beyond any file system's granularity of times.
    const long long sinceChange = (read.readAt.tv_sec - then.st_ctim.tv_sec) * 1'000'000'000LL +
                                  (read.readAt.tv_nsec - then.st_ctim.tv_nsec);
    const bool settled = sinceChange > 2'000'000'000LL;
    return !read.failure && settled && now.st_dev == then.st_dev && now.st_ino == then.st_ino &&
           now.st_size == then.st_size && same(now.st_mtim, then.st_mtim) &&
           same(now.st_ctim, then.st_ctim);
}

FileContent ReadBetweenSaves(const QString &path)
{
    QString target;
    const Descriptor folder{TargetFolder(path, target)};
    LockFolder(folder.fd, LOCK_SH); // none: read all the same
    return ReadWholeFile(path).content;
}

FileContent ReadSmallFile(const QString &path, std::size_t limit)
{
    return ReadWholeFile(path, off_t(std::min<std::size_t>(limit, std::size_t(MaxFileSize))))
        .content;
}

namespace
{

// What a copy takes from the file it replaces.
struct CopyOf {
    bool exists = false;
    struct stat status = {};
    int file = -1; // the file's descriptor, for its extended attributes
};

// A copy beside the file with the new content and the file's owner, group, mode and attributes,
// synced. Unnamed (O_TMPFILE) where the file system allows it and `unnamed`: a save killed before
// the rename leaves nothing, and the sync is cheaper. Else named at once (mkostemp).
Copy WriteCopy(const QByteArray &pattern, bool unnamed, const CopyOf &of, const NewContent &content,
               const QString &path)
{
    Copy copy{{}, pattern};
    const QByteArray folderName = pattern.left(pattern.lastIndexOf('/'));
    if (unnamed)
        copy.descriptor.fd = ::open(folderName.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool isUnnamed = copy.descriptor.fd >= 0;
    if (!isUnnamed && (copy.descriptor.fd = ::mkostemp(copy.name.data(), O_CLOEXEC)) < 0)
        Fail(path, errno);
    copy.named = !isUnnamed;
    const int fd = copy.descriptor.fd;
    ::flock(fd, LOCK_EX); // so a sweep of an older program leaves it alone
    // Owner and group before the mode (a new owner clears set-user-ID bits), where the user may.
    if (of.exists && ::fchown(fd, of.status.st_uid, of.status.st_gid) != 0)
        (void)!::fchown(fd, static_cast<uid_t>(-1), of.status.st_gid);
    mode_t mode = of.status.st_mode & 07777;
    if (!of.exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    if (of.exists)
        CopyAttributes(of.file, fd, mode);
    WritePieces(fd, content, path);
    if (ReplaceSeams::sync(fd) != 0)
        Fail(path, errno);
    return copy;
}

} // namespace

void ReplaceFile(const QString &path, const std::function<NewContent(FileContent &&)> &build)
{
    QString targetPath;
    Descriptor folder{TargetFolder(path, targetPath)};
    if (folder.fd < 0 && errno == ENOENT) { // missing folders are made
        std::error_code error;
        std::filesystem::create_directories(
            QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(), error);
        if (error)
            Fail(path, error.value());
        folder = Descriptor{TargetFolder(path, targetPath)};
    }
    const QFileInfo target(targetPath);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folderName = QFile::encodeName(target.absolutePath());
    const QByteArray prefix =
        QFile::encodeName(QLatin1Char('.') + target.fileName()) + ".sazbomer-";
    const Lock lock = LockFolder(folder.fd); // unsupported: nothing is removed
    if (lock == Lock::Held)
        throw FileError(FileError::Failure::Locked, path, 0);

    OpenedFile current = ReadWholeFile(path);
    if (current.content.failure && !current.content.absent)
        throw *current.content.failure;
    const CopyOf of{!current.content.absent, current.content.status, current.file.fd};
    if (of.exists && ::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0)
        Fail(path, errno);
    if (of.exists && of.status.st_nlink > 1)
        throw FileError(FileError::Failure::HardLinked, path, 0);
    const NewContent content = build(std::move(current.content));

    if (lock == Lock::Won)
        RemoveAbandonedCopies(folder.fd, {prefix.constData(), std::size_t(prefix.size())});
    const QByteArray pattern = folderName + '/' + prefix + "XXXXXX";
    Copy copy = WriteCopy(pattern, ReplaceSeams::unnamedCopies, of, content, path);
    if (!copy.named && !Name(copy, path)) // no /proc to name it through: a named copy instead
        copy = WriteCopy(pattern, false, of, content, path);
    if (ReplaceSeams::rename(copy.name.constData(), targetName.constData()) != 0)
        Fail(path, errno);
    copy.named = false;
}
