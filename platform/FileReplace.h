#pragma once

#include "platform/FileError.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A regular file's bytes, or why there are none.
struct FileContent {
    std::string bytes;
    std::optional<FileError> failure; // Read, or NotRegularFile for a FIFO, socket or device
    bool absent = false;              // the failure is that the file does not exist
    struct stat status = {};          // when read
};

// Reads the file whole while no save of this program is replacing it (the folder's lock,
// shared), so it is never found missing halfway through a rename of two steps (FUSE). A FIFO,
// socket or device is never opened; a folder fails with EISDIR, a file of 2 GiB with EFBIG.
[[nodiscard]] FileContent ReadBetweenSaves(const QString &path);

// Reads a regular file whole without the folder's lock, for a file this program never
// replaces: its bytes as they are now, or a failure at once. A FIFO, socket or device is never
// opened; a folder fails with EISDIR, a file of `limit` bytes or more with EFBIG.
[[nodiscard]] FileContent ReadSmallFile(const QString &path, std::size_t limit);

// Replaces a file's content as one step: `build` gets the current bytes (none for a new file)
// and returns the new ones, written to a copy beside the file, synced, renamed over the file.
// - A link stays a link: its target is replaced, a dangling link's target created. Missing
//   folders of `path` are made; a link target's folder must exist.
// - The copy gets the file's mode, and owner and group as far as the user may set them.
// - A file that cannot be read or written and a folder, FIFO, socket or device are refused.
// - A save holds the folder's flock from reading the file to the rename; holding it, it removes
//   copies of saves that died (".<file name>.sazbomer-XXXXXX" files no running save holds
//   locked). Raises FileError and leaves the file as it was; SIGXFSZ is ignored for that.
void ReplaceFile(const QString &path, const std::function<std::string(std::string &&)> &build);

// Test seams: the sync that makes the copy durable (one returning -1 with errno set fails the
// save), the rename that puts it in place, whether a copy may be born unnamed (O_TMPFILE).
struct ReplaceSeams {
    static inline int (*sync)(int fd) = &::fdatasync;
    static inline int (*rename)(const char *from, const char *to) = &::rename;
    static inline bool unnamedCopies = true;
};
