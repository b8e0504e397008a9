#include "ui/ButtonKeys.h"

#include <QKeyEvent>
#include <QObject>
#include <QPushButton>

namespace
{

class EnterPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The event travels up from the focused widget; only the button itself answers it.
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        if (!key->isAutoRepeat()) // a held key presses once, as Space does
            button->click();
        return true;
    }
};

} // namespace

void EnterPressesFocusedButton(QObject *application)
{
    application->installEventFilter(new EnterPresses(application));
}
