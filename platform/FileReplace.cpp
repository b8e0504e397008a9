#include "platform/FileReplace.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <sys/file.h>
#include <unistd.h>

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

// Waits for another save's lock (saves take milliseconds), not for one stopped in a save.
bool LockFolder(int folder, int operation = LOCK_EX)
{
    for (int waited = 0; ::flock(folder, operation | LOCK_NB) != 0; ++waited) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited == 5000)
            return false;
        ::usleep(1000); // 5 s in all
    }
    return true;
}

// With the folder locked no save of this program is between making and renaming its copy; older
// ones lock theirs. lstat, O_NOFOLLOW, O_NONBLOCK: no link followed, no FIFO or device waited on.
void RemoveAbandonedCopies(int folder, std::string_view prefix)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::fdopendir(::dup(folder)), &::closedir);
    while (const dirent *entry = dir ? ::readdir(dir.get()) : nullptr) {
        const std::string_view name(entry->d_name);
        struct stat byName = {}, opened = {};
        if (name.size() != prefix.size() + RandomLength || !name.starts_with(prefix) ||
            name.find_first_not_of(Letters, prefix.size()) != std::string_view::npos ||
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

// The copy, its name removed unless it was renamed.
struct Copy {
    Descriptor descriptor;
    QByteArray name; // a pattern until it is named
    bool named = false;
    ~Copy()
    {
        if (named)
            ::unlink(name.constData());
    }
};

// An unnamed copy gets a random name of the copies' pattern (through /proc: linkat).
void Name(Copy &copy, const QString &path)
{
    const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(copy.descriptor.fd);
    std::random_device random; // fresh in every process, also after a fork
    for (int attempt = 0; !copy.named && attempt < 100; ++attempt) {
        for (qsizetype i = copy.name.size() - qsizetype(RandomLength); i < copy.name.size(); ++i)
            copy.name[i] = Letters[random() % (sizeof(Letters) - 1)];
        copy.named = ::linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD, copy.name.constData(),
                              AT_SYMLINK_FOLLOW) == 0;
        if (!copy.named && errno != EEXIST)
            Fail(path, errno);
    }
    if (!copy.named)
        Fail(path, EEXIST);
}

} // namespace

static FileContent ReadWholeFile(const QString &path, std::size_t limit)
{
    const QByteArray name = QFile::encodeName(path);
    FileContent content;
    const auto fail = [&](int error) {
        content.absent = error == ENOENT || error == ENOTDIR;
        content.failure = FileError(FileError::Failure::Read, path, error);
        content.bytes.clear();
        return content;
    };
    if (::stat(name.constData(), &content.status) != 0)
        return fail(errno);
    if ((content.failure = Refusal(path, content.status.st_mode))) // a device is never opened
        return content;
    const Descriptor file{::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0 || ::fstat(file.fd, &content.status) != 0)
        return fail(errno);
    if (std::size_t(content.status.st_size) >= limit)
        return fail(EFBIG);
    content.bytes.resize(std::size_t(content.status.st_size) + 1); // one more: the end is seen
    std::size_t used = 0;
    for (ssize_t got = 1; got != 0; used += std::size_t(std::max<ssize_t>(got, 0))) {
        if (used == content.bytes.size() && used < limit)
            content.bytes.resize(std::min(2 * used, limit)); // the file grew meanwhile
        else if (used == content.bytes.size())
            return fail(EFBIG);
        got = ::read(file.fd, &content.bytes[used], content.bytes.size() - used);
        if (got < 0 && errno != EINTR)
            return fail(errno);
    }
    content.bytes.resize(used);
    return used < limit ? content : fail(EFBIG);
}

// Offsets into a tariff file's text are 32-bit.
constexpr std::size_t TextLimit = std::size_t(1) << 31;

FileContent ReadBetweenSaves(const QString &path)
{
    QString target;
    const Descriptor folder{TargetFolder(path, target)};
    LockFolder(folder.fd, LOCK_SH); // none: read all the same
    return ReadWholeFile(path, TextLimit);
}

FileContent ReadSmallFile(const QString &path, std::size_t limit)
{
    return ReadWholeFile(path, std::min(limit, TextLimit));
}

void ReplaceFile(const QString &path, const std::function<std::string(std::string &&)> &build)
{
    // Beyond a file size limit a write fails (EFBIG) instead of ending the program.
    if (const auto previous = std::signal(SIGXFSZ, SIG_IGN); previous != SIG_DFL)
        std::signal(SIGXFSZ, previous);
    std::error_code error;
    std::filesystem::create_directories(
        QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(), error);
    if (error)
        Fail(path, error.value());
    QString targetPath;
    const Descriptor folder{TargetFolder(path, targetPath)};
    const QFileInfo target(targetPath);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folderName = QFile::encodeName(target.absolutePath());
    const QByteArray prefix =
        QFile::encodeName(QLatin1Char('.') + target.fileName()) + ".sazbomer-";
    const bool locked = LockFolder(folder.fd); // none (-1, no flock here): nothing is removed

    FileContent current = ReadWholeFile(path, TextLimit);
    if (current.failure && !current.absent)
        throw *current.failure;
    if (!current.absent && ::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0)
        Fail(path, errno);
    const std::string bytes = build(std::move(current.bytes));

    if (locked)
        RemoveAbandonedCopies(folder.fd, {prefix.constData(), std::size_t(prefix.size())});
    // Unnamed (O_TMPFILE) where the file system and /proc allow it: a save killed before the
    // rename leaves nothing, and the sync is cheaper. Else named at once (mkostemp).
    Copy copy{{}, folderName + '/' + prefix + "XXXXXX"};
    if (ReplaceSeams::unnamedCopies && ::access("/proc/self/fd", X_OK) == 0)
        copy.descriptor.fd = ::open(folderName.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = copy.descriptor.fd >= 0;
    if (!unnamed && (copy.descriptor.fd = ::mkostemp(copy.name.data(), O_CLOEXEC)) < 0)
        Fail(path, errno);
    copy.named = !unnamed;
    const int fd = copy.descriptor.fd;
    ::flock(fd, LOCK_EX); // so a sweep of an older program leaves it alone
    // Owner and group before the mode (a new owner clears set-user-ID bits), where the user may.
    if (!current.absent && ::fchown(fd, current.status.st_uid, current.status.st_gid) != 0)
        (void)!::fchown(fd, static_cast<uid_t>(-1), current.status.st_gid);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, current.absent ? 0666 & ~mask : current.status.st_mode & 07777);
    for (std::string_view rest = bytes; !rest.empty();) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno != EINTR)
            Fail(path, errno);
        rest.remove_prefix(std::size_t(std::max<ssize_t>(written, 0)));
    }
    if (ReplaceSeams::sync(fd) != 0)
        Fail(path, errno);
    if (unnamed)
        Name(copy, path);
    if (ReplaceSeams::rename(copy.name.constData(), targetName.constData()) != 0)
        Fail(path, errno);
    copy.named = false;
}
