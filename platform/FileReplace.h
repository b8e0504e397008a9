#pragma once

#include "platform/FileError.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// A regular file's bytes, or why there are none.
struct FileContent {
    std::string bytes;
    std::optional<FileError> failure; // Read, or NotRegularFile for a FIFO, socket or device
    bool absent = false;              // the failure is that the file does not exist
    struct stat status = {};          // when read
};

// Reads the file whole. A FIFO, socket or device is never opened, a folder fails with EISDIR,
// a file of 2 GiB or more with EFBIG.
[[nodiscard]] FileContent ReadWholeFile(const QString &path);

// Replaces a file's content as one step: `build` gets the current bytes (none for a new file)
// and returns the new ones, written to a copy beside the file, synced, renamed over the file.
// - A link stays a link: its target is replaced, a dangling link's target created. Missing
//   folders of `path` are made; a link target's folder must exist.
// - The copy gets the file's mode, owner and group as far as the user may set them; a new file
//   the umask's mode.
// - A file that cannot be read or written, a folder, FIFO, socket or device are refused. A file
//   size limit (SIGXFSZ) is a failure like any other.
// - A save holds the folder's lock (flock) from reading the file to the rename, so no save of
//   this program reads the file while another puts its copy in place; holding it, it removes
//   the copies of saves that died (".<file name>.sazbomer-XXXXXX" regular files that no running
//   save holds locked). Without the lock nothing is removed.
// Raises FileError (the path, what failed, the system's reason) and leaves the file as it was.
void ReplaceFile(const QString &path, const std::function<std::string(std::string &&)> &build);

// Test seams: the sync that makes the copy durable (one returning -1 with errno set fails the
// save) and the rename that puts it in place.
struct ReplaceSeams {
    static inline int (*sync)(int fd) = &::fdatasync;
    static inline int (*rename)(const char *from, const char *to) = &::rename;
};
using SyncFunction = int (*)(int fd);
// Sets the sync (nullptr: fdatasync) and returns the one set before.
inline SyncFunction SetSyncFunction(SyncFunction sync)
{
    return std::exchange(ReplaceSeams::sync, sync ? sync : &::fdatasync);
}
