#pragma once

#include <QString>
#include <functional>

class QWidget;

// Asks the user where to save a file: returns the chosen path, or an empty text when the user
// cancels. The program uses the platform's file dialog; tests put a stand-in in its place.
using SaveDialog = std::function<QString(QWidget *owner, const QString &caption,
                                         const QString &suggestedPath, const QString &filter)>;

[[nodiscard]] SaveDialog PlatformSaveDialog();

// Asks the user which file to open: the chosen path, or an empty text when the user cancels.
using OpenDialog = std::function<QString(QWidget *owner, const QString &caption,
                                         const QString &folder, const QString &filter)>;

[[nodiscard]] OpenDialog PlatformOpenDialog();

// The folder files are saved to unless the user chooses another: the documents folder, or the
// home folder when there is none (never the working directory).
[[nodiscard]] QString SaveFolder();

// What to save a file of the given suffix ("csv") as: `dialog` asks, suggesting `fileName` in
// SaveFolder(); a chosen name without a suffix gets ".<suffix>". The dialog asked before
// replacing the name the user typed; when the suffix makes it another file that exists, the
// user is asked here whether to replace it. Empty when the user cancels either question.
[[nodiscard]] QString AskSavePath(QWidget *owner, const SaveDialog &dialog, const QString &caption,
                                  const QString &fileName, const QString &filter,
                                  const QString &suffix);
