#include "ui/TypedLengthLimit.h"

#include <QLineEdit>
#include <QValidator>

namespace
{

// True when `after` is `before` with one contiguous piece taken out.
bool IsPureDeletion(const QString &before, const QString &after)
{
    if (after.size() >= before.size())
        return false;
    qsizetype prefix = 0;
    while (prefix < after.size() && after[prefix] == before[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < after.size() - prefix &&
           after[after.size() - 1 - suffix] == before[before.size() - 1 - suffix])
        ++suffix;
    return prefix + suffix == after.size();
}

// Judges the edits of one field. QLineEdit validates program-set text too (setText), and when
// that validation fails it stops undoing invalid user edits until the text is valid again; so
// program-set text must always pass, and only user edits are weighed. A user edit leaves the
// field's undo history non-empty, while setText clears it before validating.
class TypedLengthValidator final : public QValidator
{
public:
    TypedLengthValidator(QLineEdit *field, int limit)
        : QValidator(field), field_(field), limit_(limit), lastText_(field->text())
    {
        connect(field, &QLineEdit::textChanged, this,
                [this](const QString &text) { lastText_ = text; });
    }

    State validate(QString &text, int &) const override
    {
        if (text.size() <= limit_ || !IsUserEdit())
            return Acceptable;
        // A field holding a longer program-set text may still be shortened.
        return IsPureDeletion(lastText_, text) ? Acceptable : Invalid;
    }

private:
    [[nodiscard]] bool IsUserEdit() const { return field_->isUndoAvailable(); }

    QLineEdit *const field_;
    const int limit_;
    QString lastText_;
};

} // namespace

void LimitTypedLength(QLineEdit *field, int limit)
{
    field->setValidator(new TypedLengthValidator(field, limit));
}
