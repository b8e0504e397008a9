#pragma once

// Zip archives made in a test (libzip, the reader's own library, writes them as any zip tool
// would), for files a spreadsheet program never writes: bombs, lies, broken parts.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

using ZipParts = std::vector<std::pair<std::string, std::string>>;

inline QByteArray MakeZip(const ZipParts &parts, bool stored = false)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.zip"));
    int error = 0;
    zip_t *zip = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const auto &[name, content] : parts) {
        zip_source_t *source = zip_source_buffer(zip, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE);
        EXPECT_GE(index, 0);
        if (stored)
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(zip), 0);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Sets the uncompressed size every header of the archive declares for its entries to `size`:
// the lie of a zip bomb.
inline void DeclareSizes(QByteArray &zip, quint32 size)
{
    const auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    };
    for (qsizetype at = 0; (at = zip.indexOf("PK\3\4", at)) >= 0; at += 4)
        put(at + 22);
    for (qsizetype at = 0; (at = zip.indexOf("PK\1\2", at)) >= 0; at += 4)
        put(at + 24);
}
