#include "platform/FileReplace.h"

#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace
{

SyncFunction syncFunction = &::fdatasync;

constexpr std::string_view CopyMarker = ".sazbomer-";
constexpr std::size_t RandomPartLength = 6;

[[noreturn]] void Fail(const QString &path, int error)
{
    throw FileError(FileError::Failure::Replace, path, error);
}

// Closes a descriptor once; unlinks the copy's name unless the rename took it.
class Copy
{
public:
    ~Copy()
    {
        if (!name_.isEmpty() && !renamed_)
            ::unlink(name_.constData());
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd_ = -1;
    QByteArray name_; // empty while the copy has no name
    bool renamed_ = false;
};

bool IsCopyName(std::string_view name, std::string_view prefix)
{
    return name.size() == prefix.size() + RandomPartLength && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9');
                       });
}

// A save killed between naming its copy and renaming it leaves the copy behind. Such a copy is
// a regular file under our own name pattern that no living save holds locked (a living save
// locks its copy before the copy has a name). lstat and O_NOFOLLOW | O_NONBLOCK: no link is
// followed and no FIFO or device is waited on.
void RemoveAbandonedCopies(const QByteArray &folder, std::string_view prefix)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.constData()), &::closedir);
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir.get());
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (!IsCopyName(name, prefix))
            continue;
        struct stat byName = {};
        if (::fstatat(dirFd, entry->d_name, &byName, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(byName.st_mode))
            continue;
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat opened = {};
        if (::fstat(fd, &opened) == 0 && opened.st_ino == byName.st_ino &&
            opened.st_dev == byName.st_dev && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
}

// The copy, locked, with a name given only once its content is complete (O_TMPFILE), or named
// at once where the file system cannot make unnamed files.
void MakeCopy(Copy &copy, const QByteArray &folder, const QByteArray &pattern, mode_t mode,
              const QString &path)
{
    copy.fd_ = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (copy.fd_ < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            Fail(path, errno);
        copy.name_ = pattern;
        copy.fd_ = ::mkostemp(copy.name_.data(), O_CLOEXEC);
        if (copy.fd_ < 0) {
            const int error = errno;
            copy.name_.clear();
            Fail(path, error);
        }
    }
    ::flock(copy.fd_, LOCK_EX);
    // Also for a copy made with its mode: the umask may have narrowed it.
    ::fchmod(copy.fd_, mode);
}

// Gives an unnamed copy its name: a random one from the pattern, tried until free.
void NameCopy(Copy &copy, const QByteArray &pattern, const QString &path)
{
    if (!copy.name_.isEmpty())
        return;
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(copy.fd_);
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned long long seed = static_cast<unsigned long long>(::getpid()) * 2654435761ULL ^
                              reinterpret_cast<std::uintptr_t>(&copy);
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    seed ^= static_cast<unsigned long long>(now.tv_nsec) << 20;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = pattern;
        for (qsizetype i = name.size() - qsizetype(RandomPartLength); i < name.size(); ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            name[i] = Letters[(seed >> 33) % (sizeof(Letters) - 1)];
        }
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            copy.name_ = name;
            return;
        }
        if (errno != EEXIST)
            Fail(path, errno);
    }
    Fail(path, EEXIST);
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return syncFunction(fd) == 0 ? 0 : errno;
}

// The permissions of the file being replaced, or those a new file gets; refuses what is no
// regular file.
mode_t CheckTarget(const QByteArray &target, const QString &path)
{
    struct stat st = {};
    if (::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            Fail(path, EISDIR);
        if (!S_ISREG(st.st_mode))
            throw FileError(FileError::Failure::NotRegularFile, path, 0, {}, {},
                            SpecialFileKind(st.st_mode));
        if (::access(target.constData(), W_OK) != 0)
            Fail(path, errno);
        return st.st_mode & 07777;
    }
    if (errno != ENOENT)
        Fail(path, errno);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

QString SpecialFileKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("socket");
    return QStringLiteral("device");
}

SyncFunction SetSyncFunction(SyncFunction sync)
{
    return std::exchange(syncFunction, sync ? sync : &::fdatasync);
}

QString CopyNamePrefix(const QString &fileName)
{
    return QLatin1Char('.') + fileName + QLatin1String(CopyMarker.data(), CopyMarker.size());
}

struct stat ReplaceFile(const QString &path, std::string_view bytes)
{
    const QFileInfo info(path);
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(info.absolutePath()).toStdString(),
                                        error);
    if (error)
        Fail(path, error.value());

    const QString canonical = info.canonicalFilePath();
    const QFileInfo target(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray prefix = QFile::encodeName(CopyNamePrefix(target.fileName()));
    const mode_t mode = CheckTarget(targetName, path);

    RemoveAbandonedCopies(folder, std::string_view(prefix.constData(), prefix.size()));
    const QByteArray pattern = folder + '/' + prefix + "XXXXXX";
    Copy copy;
    MakeCopy(copy, folder, pattern, mode, path);
    // One checked sync of the copy before the rename is the one flush a save costs; the folder
    // is not synced after it, so a power cut right after a save may bring back the previous
    // whole file, never a mix of the two.
    if (const int failure = WriteAll(copy.fd_, bytes); failure != 0)
        Fail(path, failure);
    NameCopy(copy, pattern, path);
    if (::rename(copy.name_.constData(), targetName.constData()) != 0)
        Fail(path, errno);
    copy.renamed_ = true;
    struct stat written = {};
    ::fstat(copy.fd_, &written);
    return written;
}
