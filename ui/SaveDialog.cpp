/*
 * Wraps the platform's file dialogs as replaceable function objects and builds save paths from
 * them: AskSavePath suggests the name in SaveFolder, appends the suffix when the chosen name has
 * none, and only then asks MayReplace about an existing file.
 */
#include "ui/SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

SaveDialog PlatformSaveDialog()
{
    return [](QWidget *owner, const QString &caption, const QString &suggestedPath,
              const QString &filter) {
        return QFileDialog::getSaveFileName(owner, caption, suggestedPath, filter);
    };
}

OpenDialog PlatformOpenDialog()
{
    return
        [](QWidget *owner, const QString &caption, const QString &folder, const QString &filter) {
            return QFileDialog::getOpenFileName(owner, caption, folder, filter);
        };
}

QString SaveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when no documents location is reported or it is not an
    // existing folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

namespace
{

bool MayReplace(QWidget *owner, const QString &path)
{
    // No is the default button, so Enter keeps the existing file.
    return QMessageBox::question(owner, QStringLiteral("Potvrdit uložení"),
                                 QStringLiteral("Soubor „%1“ již existuje.\nChcete jej nahradit?")
                                     .arg(QDir::toNativeSeparators(path)),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

QString AskSavePath(QWidget *owner, const SaveDialog &dialog, const QString &caption,
                    const QString &fileName, const QString &filter, const QString &suffix)
{
    const QString chosen = dialog(owner, caption, QDir(SaveFolder()).filePath(fileName), filter);
    // A cancel (empty text) or a name with any suffix, such as "ceny.txt", is returned unchanged;
    // "ceny" becomes "ceny.csv".
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    const QString path = chosen + QLatin1Char('.') + suffix;
    if (QFileInfo::exists(path) && !MayReplace(owner, path))
        return {};
    return path;
}
