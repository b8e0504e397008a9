/*
 * Folds text for comparison: NFD splits accented letters into base and mark, the non-spacing marks
 * are dropped, then case is folded.
 */
#include "platform/TextFolding.h"

QString WithoutAccentsOrCase(QStringView text)
{
    QString plain;
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    return plain.toCaseFolded();
}
