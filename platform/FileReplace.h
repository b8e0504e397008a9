#pragma once

#include "platform/FileError.h"

#include <QString>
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

// Reads the file whole. Its type is looked at before it is opened: a FIFO, socket or device is
// never opened (nor waited on), a folder fails with EISDIR. Files of 2 GiB and more fail with
// EFBIG.
[[nodiscard]] FileContent ReadWholeFile(const QString &path);

// Replaces a file's whole content as one step: `build` gets the file's current bytes (none when
// it does not exist) and returns the new ones, which are written to a copy beside the file,
// synced once and renamed over the file, so the file is always either the old or the new
// content.
// - A link stays a link: its target is replaced, and a dangling link's target is created.
//   Missing folders of `path` itself are made; a link's target folder must exist.
// - The copy gets the file's permissions, and its owner and group where the user may set them,
//   and its extended attributes; a new file gets the umask's permissions.
// - A file that cannot be read, a folder, FIFO, socket or device, and a file the user may not
//   write are refused. A file size limit (SIGXFSZ) is a failure like any other.
// - Saves of this program hold the folder's lock (flock) from reading the file to the rename, so
//   none reads the file while another puts its copy in place. Holding it, a save removes the
//   copies of saves that died (".<file name>.sazbomer-XXXXXX"): regular files under exactly
//   that name that no running save holds locked. Without that lock nothing is removed.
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
