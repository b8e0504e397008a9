#include "ui/SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

SaveDialog PlatformSaveDialog()
{
    return [](QWidget *owner, const QString &caption, const QString &suggestedPath,
              const QString &filter) {
        return QFileDialog::getSaveFileName(owner, caption, suggestedPath, filter);
    };
}

QString InDocuments(const QString &fileName)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(fileName);
}

QString WithDefaultSuffix(const QString &path, const QString &suffix)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}
