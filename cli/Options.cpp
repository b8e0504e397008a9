/*
 * Parses the command line into CliOptions and gives the usage and help texts and the lookups of
 * profiles and tariffs by name. Parser walks the arguments once. Those that look like quantities,
 * or come after "--", gather as quantities; any other goes to Option, which may take the following
 * argument as its value. Parse then checks how the options combine. Every fault is thrown as a
 * BadUsageFailure, and the names of profiles, tariffs and kinds are matched without accents or
 * case.
 */
#include "cli/Options.h"

#include "cli/CliFailure.h"
#include "model/Catalogue.h"
#include "model/MyTariffSetting.h"
#include "model/Profiles.h"
#include "platform/TextFolding.h"
#include "report/Captions.h"
#include "report/Quoting.h"
#include "report/TariffKinds.h"
#include "report/UsageTexts.h"

#include <QStringList>
#include <functional>
#include <string_view>

namespace
{

[[nodiscard]] QString ProfileNames()
{
    QStringList names;
    // Profile names joined by commas, for the unknown-profile message and the help text.
    for (int i = 0; i < ProfileCount; ++i)
        names.append(ProfileName(i));
    return names.join(QStringLiteral(", "));
}

// "Relax (Er), Relax Plus (Erp), …": what --muj-tarif accepts.
[[nodiscard]] QString TariffNames()
{
    QStringList names;
    for (const Tariff *tariff : TariffsInDisplayOrder())
        names.append(QStringLiteral("%1 (%2)").arg(Utf8(tariff->name), Utf8(tariff->code)));
    return names.join(QStringLiteral(", "));
}

[[nodiscard]] QString KindKeys()
{
    // The two kind keys, for the message about an unknown --druh value.
    return KindKey(TariffKind::Prepaid) + QStringLiteral(", ") + KindKey(TariffKind::Contract);
}

template <class Choice, std::size_t N>
Choice PickValue(const QString &option, const QString &value,
                 const std::array<std::pair<std::string_view, Choice>, N> &choices)
{
    // Matching is exact and case-sensitive against the fixed names, and the first match wins. An
    // unknown value is refused with the option's name.
    for (const auto &[name, choice] : choices) {
        if (value == QLatin1String(name.data(), static_cast<qsizetype>(name.size())))
            return choice;
    }
    throw BadUsageFailure(QStringLiteral("neznámá hodnota %1 volby %2").arg(Quoted(value), option));
}

constexpr std::array<std::pair<std::string_view, OutputFormat>, 3> Formats = {
    {{"table", OutputFormat::Table}, {"csv", OutputFormat::Csv}, {"json", OutputFormat::Json}}};
constexpr std::array<std::pair<std::string_view, SortOrder>, 2> SortOrders = {
    {{"price", SortOrder::Price}, {"catalogue", SortOrder::Catalogue}}};

// A negative number or "-" (an empty field) is a quantity, not an option.
[[nodiscard]] bool LooksLikeQuantity(const QString &argument)
{
    // "-5", "-.5", "-,5" and a lone "-" count as quantities, as does any argument not starting
    // with '-', the empty one included. "--sort" and "-h" are options.
    return !argument.startsWith(QLatin1Char('-')) || argument.size() == 1 ||
           argument[1].isDigit() || argument[1] == QLatin1Char('.') ||
           argument[1] == QLatin1Char(',');
}

class Parser
{
public:
    explicit Parser(std::span<const QString> arguments)
        : arguments_(arguments.begin(), arguments.end())
    {
    }

    CliOptions Parse()
    {
        QStringList quantities;
        bool optionsEnded = false;
        // next_ is a member because Option's value lambda advances it to take the following
        // argument.
        for (next_ = 0; next_ < arguments_.size();) {
            const QString argument = arguments_[next_++];
            // After "--", every argument is a quantity, even one that starts with dashes.
            if (optionsEnded || LooksLikeQuantity(argument))
                quantities.append(argument);
            else if (argument == QLatin1String("--"))
                optionsEnded = true;
            else
                Option(argument);
        }
        // Help and version return before any check, so "--help" alone is valid.
        if (options_.help || options_.version)
            return options_;
        if (!quantities.isEmpty()) {
            // Quantities are all or none: any count but InputFieldCount is refused, e.g. when one
            // is missing.
            if (quantities.size() != InputFieldCount)
                throw BadUsageFailure(QStringLiteral("čekáno %1 množství, zadáno %2")
                                          .arg(InputFieldCount)
                                          .arg(quantities.size()));
            options_.quantities.emplace();
            std::copy(quantities.begin(), quantities.end(), options_.quantities->begin());
        }
        // Exactly one source of usage is required: quantities, a profile or a bills file.
        const int sources = int(options_.quantities.has_value()) +
                            int(options_.profile.has_value()) + int(options_.billsPath.has_value());
        if (sources != 1)
            throw BadUsageFailure(
                sources == 0 ? QStringLiteral("zadejte množství, --profile nebo --bills")
                             : QStringLiteral("množství, --profile a --bills nelze kombinovat"));
        // --sloupce describes a bills file's columns, so it needs --bills.
        if (options_.columns && !options_.billsPath)
            throw BadUsageFailure(QStringLiteral("--sloupce platí jen s --bills"));
        if (options_.defaults && options_.ratesPath)
            throw BadUsageFailure(QStringLiteral("--rates a --defaults nelze kombinovat"));
        if (options_.myTariff && options_.noMyTariff)
            throw BadUsageFailure(QStringLiteral("--muj-tarif a --bez-muj-tarif nelze kombinovat"));
        return options_;
    }

private:
    void Option(const QString &argument)
    {
        // "--name=value" is split at the first '='. For example, "--rates=a=b" gives the value
        // "a=b", and "--format=" gives an empty value, which PickValue refuses.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        std::optional<QString> inlineValue;
        if (equals >= 0)
            inlineValue = argument.mid(equals + 1);
        // Without an inline value, the next argument is taken as it stands, even one starting with
        // '-'. So in "--rates --defaults", the path is "--defaults", and a missing one is an
        // error.
        const auto value = [&]() -> QString {
            if (inlineValue)
                return *inlineValue;
            if (next_ >= arguments_.size())
                throw BadUsageFailure(
                    QStringLiteral("volba %1 potřebuje hodnotu").arg(Quoted(name)));
            return arguments_[next_++];
        };
        // A flag refuses an inline value, so "--help=1" fails.
        const auto flag = [&](bool &target) {
            if (inlineValue)
                throw BadUsageFailure(QStringLiteral("volba %1 nemá hodnotu").arg(Quoted(name)));
            target = true;
        };

        // An option given twice keeps its last value; a flag is simply set again.
        if (name == QLatin1String("--help") || name == QLatin1String("-h"))
            flag(options_.help);
        else if (name == QLatin1String("--version"))
            flag(options_.version);
        else if (name == QLatin1String("--defaults"))
            flag(options_.defaults);
        else if (name == QLatin1String("--rates"))
            options_.ratesPath = value();
        else if (name == QLatin1String("--bills"))
            options_.billsPath = value();
        else if (name == QLatin1String("--sloupce"))
            options_.columns = Columns(value());
        else if (name == QLatin1String("--format"))
            options_.format = PickValue(name, value(), Formats);
        else if (name == QLatin1String("--sort"))
            options_.sort = PickValue(name, value(), SortOrders);
        else if (name == QLatin1String("--profile"))
            options_.profile = Profile(value());
        else if (name == QLatin1String("--muj-tarif"))
            options_.myTariff = MyTariff(value());
        else if (name == QLatin1String("--bez-muj-tarif"))
            flag(options_.noMyTariff);
        else if (name == QLatin1String("--druh"))
            options_.kind = Kind(name, value());
        else
            throw BadUsageFailure(QStringLiteral("neznámá volba %1").arg(Quoted(name)));
    }

    static int Profile(const QString &name)
    {
        if (const std::optional<int> profile = FindProfile(name))
            return *profile;
        throw BadUsageFailure(
            QStringLiteral("neznámý profil %1 (profily: %2)").arg(Quoted(name), ProfileNames()));
    }

    static ColumnChoice Columns(const QString &names)
    {
        QString fault;
        if (std::optional<ColumnChoice> choice = ParseColumnChoice(names, fault))
            return *choice;
        throw BadUsageFailure(QStringLiteral("--sloupce: ") + fault);
    }

    static int MyTariff(const QString &name)
    {
        // The catalogue index is returned; MyTariffPosition later uses it to index Tariffs().
        if (const Tariff *tariff = FindTariff(name))
            return tariff->index;
        throw BadUsageFailure(
            QStringLiteral("neznámý tarif %1 (tarify: %2)").arg(Quoted(name), TariffNames()));
    }

    static TariffKind Kind(const QString &option, const QString &value)
    {
        // Accents and case are removed from the value before the key lookup.
        if (const std::optional<TariffKind> kind = KindOfKey(WithoutAccentsOrCase(value)))
            return *kind;
        throw BadUsageFailure(QStringLiteral("neznámá hodnota %1 volby %2 (hodnoty: %3)")
                                  .arg(Quoted(value), option, KindKeys()));
    }

    QStringList arguments_;
    qsizetype next_ = 0;
    CliOptions options_;
};

} // namespace

CliOptions ParseArguments(std::span<const QString> arguments)
{
    return Parser(arguments).Parse();
}

std::optional<int> FindProfile(const QString &name)
{
    // Linear search; the first profile whose folded name equals the folded input wins. Per the
    // help text, "Zamestnani" finds the accented profile name.
    const QString wanted = WithoutAccentsOrCase(name);
    for (int i = 0; i < ProfileCount; ++i) {
        if (WithoutAccentsOrCase(ProfileName(i)) == wanted)
            return i;
    }
    return std::nullopt;
}

const Tariff *FindTariff(const QString &codeOrName)
{
    // Each tariff in catalogue order is tried by code, then by name, and the first match of either
    // is returned. nullptr means no tariff matched.
    const QString wanted = WithoutAccentsOrCase(codeOrName);
    for (const Tariff &tariff : Tariffs()) {
        if (WithoutAccentsOrCase(Utf8(tariff.code)) == wanted ||
            WithoutAccentsOrCase(Utf8(tariff.name)) == wanted)
            return &tariff;
    }
    return nullptr;
}

namespace
{

// The three ways to call the program, written once for the short usage and the help.
QString UsageLines()
{
    // Shared by UsageText and HelpText, so the short usage and the help never differ.
    return QStringLiteral("Použití: sazbomer-cli [volby] Q1 … Q14\n"
                          "         sazbomer-cli [volby] --profile NÁZEV\n"
                          "         sazbomer-cli [volby] --bills SOUBOR|-\n");
}

} // namespace

QString UsageText()
{
    return UsageLines() + QStringLiteral("Podrobnosti: sazbomer-cli --help\n");
}

QString HelpText()
{
    QString quantities;
    // arg(i + 1, -2) left-aligns the number in two places, so "Q1 " and "Q10" line up.
    for (std::size_t i = 0; i < InputFieldCount; ++i)
        quantities += QStringLiteral("  Q%1  %2\n").arg(i + 1, -2).arg(FieldCaption(i));
    // The final arg call fills %1 to %6 in order: the profile names, the prepaid plural in lower
    // case and its key, the contract plural in lower case and its key, and the settings file name.
    return QStringLiteral(
               "Spočítá cenu měsíčního provolání u 30 tarifů stejně jako okna programu Sazbomer.\n"
               "\n") +
           UsageLines() +
           QStringLiteral(
               "\n"
               "Množství v pořadí polí hlavního okna (prázdné nebo „-“ je prázdné pole,\n"
               "desetinná čárka i tečka):\n") +
           quantities +
           QStringLiteral(
               "\n"
               "Volby:\n"
               "  --profile NÁZEV     předdefinovaný profil: %1\n"
               "                      (diakritika nepovinná, např. Zamestnani)\n"
               "  --bills SOUBOR|-    CSV, .ods nebo .xlsx s řádkem za každé vyúčtování (- je\n"
               "                      standardní vstup): nepovinný první sloupec s popiskem,\n"
               "                      14 sloupců množství, nepovinná hlavička; v CSV oddělovač\n"
               "                      „;“, „,“ nebo tabulátor;\n"
               "                      vypíše ceny každého řádku a součet za celé období\n"
               "                      (také .ods a .xlsx; záhlaví i pod nadpisem, ve dvou\n"
               "                      řádcích, nebo vyúčtování ve sloupcích; jak byl soubor\n"
               "                      přečten, řekne první řádek na standardním chybovém výstupu)\n"
               "  --sloupce ROLE,…    sloupce souboru s vyúčtováními od prvního: mesic, EuS EuM\n"
               "                      EuN OsS OsM OsN TmS TmM TmN TeS TeM TeN WAP SMS,\n"
               "                      - pro vynechaný; řádky nad prvním vyúčtováním jsou záhlaví\n"
               "  --format FORMÁT     table (výchozí), csv nebo json\n"
               "  --sort POŘADÍ       price (výchozí: od nejlevnějšího) nebo catalogue\n"
               "  --muj-tarif TARIF   můj tarif: kód nebo název (Er, „Řekni mi“; velikost\n"
               "                      písmen a diakritika nepovinné); výchozí je tarif\n"
               "                      zvolený v oknech (~/.config/%6)\n"
               "  --bez-muj-tarif     bez mého tarifu, ani toho z oken\n"
               "  --druh DRUH         jen %2 (%3) nebo jen %4 (%5)\n"
               "  --rates SOUBOR      sazby z jiného souboru s tarify\n"
               "  --defaults          výchozí sazby, uložené sazby se nepoužijí\n"
               "  --help              tato nápověda\n"
               "  --version           verze programu\n"
               "\n"
               "Sazby: uložené sazby uživatele (~/.config/Rodaro/RODARO.INI), jinak výchozí.\n"
               "S mým tarifem končí tabulka úsporou oproti němu a CSV a JSON uvádějí rozdíl\n"
               "každého tarifu proti mému tarifu a úsporu.\n"
               "Text v CSV, který začíná =, +, -, @ nebo tabulátorem, dostane na začátek\n"
               "apostrof; řídicí znaky se v CSV píší jako jejich obrázky (␛, ␊), v JSON\n"
               "jako \\u001b. Podrobnosti: man sazbomer-cli.\n"
               "Návratový kód: 0 úspěch, 1 chybný vstup, 2 chybná volba.\n"
               "\n"
               "Příklad: sazbomer-cli 10 20 30 5 0 0 0 0 7 1 0 0 3 25\n")
               .arg(ProfileNames(), KindPluralName(TariffKind::Prepaid).toLower(),
                    KindKey(TariffKind::Prepaid), KindPluralName(TariffKind::Contract).toLower(),
                    KindKey(TariffKind::Contract), Utf8(MyTariffSettingsFile));
}
