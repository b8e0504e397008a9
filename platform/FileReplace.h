#pragma once

#include <QString>
#include <string_view>
#include <sys/stat.h>

// Replaces a file's whole content as one step: a copy beside the file, written, synced once and
// renamed over the file, so the file is always either the old or the new content. A symbolic
// link stays a link: its target file is replaced, and the copy lives in the target's folder.
//
// - The copy is born without a name (O_TMPFILE) and locked before it gets one, a hidden name no
//   user would choose: ".<file name>.sazbomer-XXXXXX". A save killed between naming and
//   renaming leaves such a copy; the next replacement in that folder removes copies of exactly
//   that name that are regular files and that no living replacement holds locked. Nothing else
//   is ever removed, no link is followed, and no special file is opened in a way that blocks.
//   (Where the file system cannot make unnamed files, the copy is named at once and locked
//   right after.)
// - The new file gets the old file's permissions, or those of a new file under the umask.
// - Missing folders are made. A file that is a folder, FIFO, socket or device is refused.
// Raises FileError (path, what failed, the system's reason) and leaves the old file as it was.
// Returns the new file's status, as the rename left it.
struct stat ReplaceFile(const QString &path, std::string_view bytes);

// Test seam: the sync that makes the copy's bytes durable before the rename (fdatasync by
// default). A function returning -1 with errno set makes the replacement fail.
using SyncFunction = int (*)(int fd);
SyncFunction SetSyncFunction(SyncFunction sync);

// What a special file is, in a word: "FIFO", "socket" or "device".
[[nodiscard]] QString SpecialFileKind(mode_t mode);

// The name a copy of `fileName` gets, less its six random characters.
[[nodiscard]] QString CopyNamePrefix(const QString &fileName);
