#pragma once

#include "platform/FileError.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// Bytes read from a file, in storage that is not zero-filled before the read fills it.
class ByteBuffer
{
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::size_t capacity)
        : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity)
    {
    }
    explicit ByteBuffer(std::string_view bytes) : ByteBuffer(bytes.size())
    {
        std::copy(bytes.begin(), bytes.end(), data_.get());
        size_ = bytes.size();
    }
    [[nodiscard]] char *Data() { return data_.get(); }
    [[nodiscard]] std::size_t Size() const { return size_; }
    [[nodiscard]] std::size_t Capacity() const { return capacity_; }
    void SetSize(std::size_t size) { size_ = size; }
    [[nodiscard]] std::string_view View() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A regular file's bytes, or why there are none.
struct FileContent {
    ByteBuffer bytes;
    std::optional<FileError>
        failure;             // Read, TooLarge, or NotRegularFile for a FIFO, socket or device
    bool absent = false;     // the failure is that the file does not exist
    bool kept = false;       // no bytes: the file is the one the caller holds (ReplaceFile)
    struct stat status = {}; // when read
    timespec readAt = {};    // the system's clock just before the file was opened
};

// Whether two states are one file unchanged: the same device, inode, size, modification and
// change times to the nanosecond.
[[nodiscard]] bool SameStamp(const struct stat &then, const struct stat &now);

// Whether `now` is the file `read` was read from, unchanged (SameStamp), and its last change long
// enough before that read (2 s) that any later change has a later change time, whatever the file
// system's clock granularity.
[[nodiscard]] bool UnchangedSince(const FileContent &read, const struct stat &now);

// Reads the file whole while no save of this program is replacing it (the folder's lock,
// shared), so it is never found missing halfway through a rename of two steps (FUSE). A FIFO,
// socket or device is never opened; a folder fails with EISDIR, a file over MaxFileSize with
// TooLarge before anything of it is read.
[[nodiscard]] FileContent ReadBetweenSaves(const QString &path);

// Reads a regular file whole without the folder's lock, for a file this program never
// replaces: its bytes as they are now, or a failure at once. A FIFO, socket or device is never
// opened; a folder fails with EISDIR, a file of more than `limit` bytes with EFBIG.
[[nodiscard]] FileContent ReadSmallFile(const QString &path, std::size_t limit);

// Replaces a file's content as one step: `build` gets the current bytes (none for a new file)
// and returns the new ones (kept alive by the caller), written to a copy beside the file, synced,
// renamed over the file.
// - A link stays a link: its target is replaced, a dangling link's target created. Missing
//   folders of `path` are made; a link target's folder must exist.
// - The copy gets the file's mode, owner and group as far as the user may set them, its access
//   ACL and user extended attributes; an ACL that cannot be kept narrows the group's bits to
//   the owning group's own entry, so no mode is ever widened.
// - Refused, the file untouched: a file that cannot be read or written, a folder, FIFO, socket
//   or device, a file over MaxFileSize, a file with other names (hard links, which the copy
//   would leave holding the old content), and a folder whose lock another program holds past a
//   short wait (Locked).
// - `held`: the stamp of the bytes the caller holds from its last read or save of the file. A file
//   that still has it (SameStamp) is not read again: `build` gets no bytes and `kept` set.
// - A save holds the folder's flock from reading the file to the rename; holding it, it removes
//   copies of saves that died (".<file name>.sazbomer-XXXXXX" files no running save holds
//   locked). Raises FileError and leaves the file as it was. A file size limit fails a write
//   only where the program ignores SIGXFSZ, which its start-up does.
// Returns the new file's status, the stamp of what `build` returned.
struct stat ReplaceFile(const QString &path,
                        const std::function<std::string_view(FileContent &&)> &build,
                        const struct stat *held = nullptr);

// Test seams: the sync that makes the copy durable (one returning -1 with errno set fails the
// save), the rename that puts it in place, whether a copy may be born unnamed (O_TMPFILE), and
// how long a save waits for another program's lock of the folder.
struct ReplaceSeams {
    static inline int (*sync)(int fd) = &::fdatasync;
    static inline int (*rename)(const char *from, const char *to) = &::rename;
    static inline bool unnamedCopies = true;
    static inline int lockWaitMilliseconds = 3000;
};
