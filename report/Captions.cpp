#include "report/Captions.h"

#include "model/Catalogue.h"
#include "model/Usage.h"

#include <string_view>

namespace
{

QString LowerFirst(const QString &text)
{
    return text.left(1).toLower() + text.mid(1);
}

// "Eurotel" + "Špička" -> "Eurotel, špička"; a caption without a band stays as it is.
QString Pair(std::string_view first, std::string_view band)
{
    if (first.empty())
        return Utf8(band);
    return Utf8(first) + QStringLiteral(", ") + LowerFirst(Utf8(band));
}

} // namespace

QString FieldCaption(std::size_t index)
{
    const InputField &field = InputFields[index];
    return field.band ? Pair(Caption(field.line), Caption(*field.band)) : Utf8(Caption(field.line));
}

QString ColumnCaption(RateColumn column)
{
    const ColumnInfo &info = Columns()[static_cast<std::size_t>(column)];
    return Pair(info.networkCaption, info.bandCaption);
}

QString ColumnCaptionInSentence(RateColumn column)
{
    const ColumnInfo &info = Columns()[static_cast<std::size_t>(column)];
    // "WAP" and "SMS" stand alone and keep their capitals; a network is a common noun.
    return info.networkCaption.empty() ? Utf8(info.bandCaption) : LowerFirst(ColumnCaption(column));
}
