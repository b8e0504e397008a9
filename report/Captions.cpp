#include "report/Captions.h"

#include "model/Catalogue.h"

#include <array>

namespace
{

constexpr std::array<std::string_view, 6> LineCaptions = {
    "Eurotel", "Oskar", "T-Mobile", "Telecom", "WAP", "Počet odeslaných SMS"};
constexpr std::array<std::string_view, 3> BandCaptions = {"Špička", "Mimo špičku", "Noční hodiny"};

// The settings window's group and column captions, indexed by RateColumn. Its columns are
// narrow: the night is "Noc" there.
struct RateColumnCaptions {
    std::string_view network; // empty for WAP and SMS
    std::string_view band;
};
constexpr std::string_view OwnNetwork = "Vlastní síť";
constexpr std::string_view OtherNetwork = "Jiná síť";
constexpr std::string_view FixedNetwork = "Pevná síť";
constexpr std::string_view Peak = BandCaptions[static_cast<std::size_t>(Band::Peak)];
constexpr std::string_view OffPeak = BandCaptions[static_cast<std::size_t>(Band::OffPeak)];
constexpr std::string_view Night = "Noc";
constexpr std::array<RateColumnCaptions, RateColumnCount> RateColumnCaptionTable = {{
    {OwnNetwork, Peak},
    {OwnNetwork, OffPeak},
    {OwnNetwork, Night},
    {OtherNetwork, Peak},
    {OtherNetwork, OffPeak},
    {OtherNetwork, Night},
    {FixedNetwork, Peak},
    {FixedNetwork, OffPeak},
    {FixedNetwork, Night},
    {{}, "SMS"},
    {{}, LineCaptions[static_cast<std::size_t>(UsageLine::Wap)]},
}};

// "Eurotel" + "Špička" -> "Eurotel, špička"; a caption without a band stays as it is.
QString Pair(std::string_view first, std::string_view band)
{
    if (first.empty())
        return Utf8(band);
    return Utf8(first) + QStringLiteral(", ") + LowerFirst(Utf8(band));
}

} // namespace

std::string_view Caption(UsageLine line)
{
    return LineCaptions[static_cast<std::size_t>(line)];
}

std::string_view Caption(Band band)
{
    return BandCaptions[static_cast<std::size_t>(band)];
}

std::string_view NetworkCaption(RateColumn column)
{
    return RateColumnCaptionTable[static_cast<std::size_t>(column)].network;
}

std::string_view BandCaption(RateColumn column)
{
    return RateColumnCaptionTable[static_cast<std::size_t>(column)].band;
}

QString FieldCaption(std::size_t index)
{
    const InputField &field = InputFields[index];
    return field.band ? Pair(Caption(field.line), Caption(*field.band)) : Utf8(Caption(field.line));
}

QString ColumnCaption(RateColumn column)
{
    return Pair(NetworkCaption(column), BandCaption(column));
}

QString LowerFirst(const QString &text)
{
    return text.left(1).toLower() + text.mid(1);
}

QString ColumnCaptionInSentence(RateColumn column)
{
    // "WAP" and "SMS" stand alone and keep their capitals; a network is a common noun.
    return NetworkCaption(column).empty() ? Utf8(BandCaption(column))
                                          : LowerFirst(ColumnCaption(column));
}
