#include "platform/FileReplace.h"

#include <QFile>
#include <QFileInfo>

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <sys/acl.h>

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
    explicit Descriptor(int opened = -1) : fd(opened) {}
    Descriptor(Descriptor &&other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor &operator=(Descriptor other) noexcept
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
    explicit Copy(QByteArray pattern) : name(std::move(pattern)) {}
    Copy(Copy &&other) noexcept
        : descriptor(std::move(other.descriptor)), name(std::move(other.name)),
          named(std::exchange(other.named, false))
    {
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
    for (int attempt = 0; !copy.named && attempt < 100; ++attempt) { // a name taken: another
        for (qsizetype i = copy.name.size() - qsizetype(RandomLength); i < copy.name.size(); ++i)
            copy.name[i] = Letters[::arc4random_uniform(sizeof(Letters) - 1)];
        copy.named = ::linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD, copy.name.constData(),
                              AT_SYMLINK_FOLLOW) == 0;
        if (!copy.named && errno == ENOENT && ::access("/proc/self/fd", X_OK) != 0)
            return false;
        if (!copy.named && errno != EEXIST)
            Fail(path, errno);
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

OpenedFile ReadWholeFile(const QString &path, off_t limit = MaxFileSize,
                         const struct stat *held = nullptr)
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
    if ((content.kept = held && SameStamp(*held, content.status)))
        return opened;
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

// The user's own extended attributes are kept; security labels are the system's to give, trusted
// ones root's, and the ACL is copied with the mode.
int UserAttribute(const char *name, struct error_context *)
{
    return std::string_view(name).starts_with("user.");
}

// The file's access ACL and user extended attributes onto the copy, as `cp --preserve=all` copies
// them. An ACL the copy cannot take leaves the group's bits at the owning group's own entry: in
// the mode they show the ACL's mask, which may be wider.
void CopyAttributes(int from, int to, mode_t mode)
{
    ::attr_copy_fd(nullptr, from, nullptr, to, &UserAttribute, nullptr);
    if (::perm_copy_fd(nullptr, from, nullptr, to, nullptr) == 0)
        return;
    mode_t group = 0;
    if (const acl_t acl = ::acl_get_fd(from)) {
        acl_entry_t entry = nullptr;
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        acl_permset_t permissions = nullptr;
        for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1;
             which = ACL_NEXT_ENTRY)
            if (::acl_get_tag_type(entry, &tag) == 0 && tag == ACL_GROUP_OBJ &&
                ::acl_get_permset(entry, &permissions) == 0)
                for (const acl_perm_t bit : {ACL_READ, ACL_WRITE, ACL_EXECUTE})
                    group |= ::acl_get_perm(permissions, bit) == 1 ? mode_t(bit) << 3 : 0;
        ::acl_free(acl);
    }
    ::fchmod(to, (mode & ~mode_t(070)) | (mode & group));
}

void WriteAll(int fd, std::string_view bytes, const QString &path)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR)
            Fail(path, errno);
        bytes.remove_prefix(std::size_t(std::max<ssize_t>(written, 0)));
    }
}

} // namespace

bool SameStamp(const struct stat &then, const struct stat &now)
{
    const auto same = [](const timespec &a, const timespec &b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_size == then.st_size &&
           same(now.st_mtim, then.st_mtim) && same(now.st_ctim, then.st_ctim);
}

bool UnchangedSince(const FileContent &read, const struct stat &now)
{
    const struct stat &then = read.status;
    // 2 s between the last change and the read: beyond any file system's granularity of times.
    const long long sinceChange = (read.readAt.tv_sec - then.st_ctim.tv_sec) * 1'000'000'000LL +
                                  (read.readAt.tv_nsec - then.st_ctim.tv_nsec);
    return !read.failure && sinceChange > 2'000'000'000LL && SameStamp(then, now);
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
Copy WriteCopy(const QByteArray &pattern, bool unnamed, const CopyOf &of, std::string_view content,
               const QString &path)
{
    Copy copy{pattern};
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
    WriteAll(fd, content, path);
    if (ReplaceSeams::sync(fd) != 0)
        Fail(path, errno);
    return copy;
}

Copy NamedCopy(const QByteArray &pattern, const CopyOf &of, std::string_view content,
               const QString &path)
{
    Copy copy = WriteCopy(pattern, ReplaceSeams::unnamedCopies, of, content, path);
    if (copy.named || Name(copy, path))
        return copy;
    return WriteCopy(pattern, false, of, content, path); // no /proc to name it through
}

} // namespace

struct stat ReplaceFile(const QString &path,
                        const std::function<std::string_view(FileContent &&)> &build,
                        const struct stat *held)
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

    OpenedFile current = ReadWholeFile(path, MaxFileSize, held);
    if (current.content.failure && !current.content.absent)
        throw *current.content.failure;
    const CopyOf of{!current.content.absent, current.content.status, current.file.fd};
    if (of.exists && ::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0)
        Fail(path, errno);
    if (of.exists && of.status.st_nlink > 1)
        throw FileError(FileError::Failure::HardLinked, path, 0);
    const std::string_view content = build(std::move(current.content));

    if (lock == Lock::Won)
        RemoveAbandonedCopies(folder.fd, {prefix.constData(), std::size_t(prefix.size())});
    const QByteArray pattern = folderName + '/' + prefix + "XXXXXX";
    Copy copy = NamedCopy(pattern, of, content, path);
    if (ReplaceSeams::rename(copy.name.constData(), targetName.constData()) != 0)
        Fail(path, errno);
    copy.named = false;
    struct stat written = {};
    ::fstat(copy.descriptor.fd, &written); // after the rename: its change time too
    return written;
}
