#pragma once

#include <QString>
#include <functional>

class QWidget;

// Asks the user where to save a file: returns the chosen path, or an empty text when the user
// cancels. The program uses the platform's file dialog; tests put a stand-in in its place.
using SaveDialog = std::function<QString(QWidget *owner, const QString &caption,
                                         const QString &suggestedPath, const QString &filter)>;

[[nodiscard]] SaveDialog PlatformSaveDialog();

// The suggested path of a file to save: `fileName` in the user's documents folder.
[[nodiscard]] QString InDocuments(const QString &fileName);

// The path with ".<suffix>" added when the chosen name has no suffix of its own.
[[nodiscard]] QString WithDefaultSuffix(const QString &path, const QString &suffix);
