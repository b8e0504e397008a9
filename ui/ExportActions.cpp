/*
 * Keeps one table with the name, text and shortcut of each export action, indexed by the action's
 * enum value, and builds a QAction from an entry.
 */
#include "ui/ExportActions.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>
#include <array>

namespace
{

struct ActionInfo {
    const char *name;
    const char *text;
    QKeySequence::StandardKey standardShortcut; // UnknownKey: `shortcut` instead
    QKeyCombination shortcut;
};
// The entries must stay in ExportAction's order, because InfoOf indexes this table by the
// enumerator's value. The chart has no standard key, so its entry carries Ctrl+G itself.
constexpr std::array<ActionInfo, ExportActionCount> Actions = {{
    {"CopyAction", "Kopírovat", QKeySequence::Copy, {}},
    {"SaveCsvAction", "Uložit jako CSV…", QKeySequence::Save, {}},
    {"ChartAction", "Graf", QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_G},
}};

const ActionInfo &InfoOf(ExportAction action)
{
    return Actions[static_cast<std::size_t>(action)];
}

} // namespace

QString ExportActionText(ExportAction action)
{
    return QString::fromUtf8(InfoOf(action).text);
}

QAction *AddExportAction(QWidget *window, ExportAction action, std::function<void()> run)
{
    const ActionInfo &info = InfoOf(action);
    auto *added = new QAction(ExportActionText(action), window);
    added->setObjectName(QString::fromLatin1(info.name));
    added->setShortcut(info.standardShortcut == QKeySequence::UnknownKey
                           ? QKeySequence(info.shortcut)
                           : QKeySequence(info.standardShortcut));
    // With `window` as the connection's context, `run` is no longer called once the window is
    // destroyed.
    QObject::connect(added, &QAction::triggered, window, std::move(run));
    window->addAction(added);
    return added;
}
