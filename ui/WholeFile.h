#pragma once

#include <QByteArray>
#include <QString>

// Replaces the whole file at `path` with `bytes`, or leaves it as it was. A folder or file
// marked read-only (its owner may not write it, which stops even an administrator here), a
// missing folder, a full disk or any other failure raises Exception with a Czech message that
// names the file and the reason; no partial file and no temporary copy is left behind.
void WriteWholeFile(const QString &path, const QByteArray &bytes);
