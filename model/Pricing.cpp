#include "model/Pricing.h"

#include "platform/Exception.h"

#include <cmath>

namespace
{

struct Bands {
    double peak, offPeak, night;
};

Bands Eurotel(const UsageRecord &u)
{
    return {u.EurotelPeak, u.EurotelOffPeak, u.EurotelNight};
}
Bands Oskar(const UsageRecord &u)
{
    return {u.OskarPeak, u.OskarOffPeak, u.OskarNight};
}
Bands TMobile(const UsageRecord &u)
{
    return {u.TMobilePeak, u.TMobileOffPeak, u.TMobileNight};
}
Bands Telecom(const UsageRecord &u)
{
    return {u.TelecomPeak, u.TelecomOffPeak, u.TelecomNight};
}

// The two other mobile networks, added per band in extended precision.
struct OtherBands {
    long double peak, offPeak, night;
};

OtherBands Sum(const Bands &a, const Bands &b)
{
    return {static_cast<long double>(a.peak) + b.peak,
            static_cast<long double>(a.offPeak) + b.offPeak,
            static_cast<long double>(a.night) + b.night};
}

struct Networks {
    Bands own;
    OtherBands other;
};

Networks NetworksOf(Operator op, const UsageRecord &u)
{
    switch (op) {
    case Operator::Eurotel:
        return {Eurotel(u), Sum(TMobile(u), Oskar(u))};
    case Operator::Oskar:
        return {Oskar(u), Sum(TMobile(u), Eurotel(u))};
    case Operator::TMobile:
        break;
    }
    return {TMobile(u), Sum(Eurotel(u), Oskar(u))};
}

} // namespace

std::optional<double> BaseFee(const Tariff &tariff)
{
    return tariff.baseFee;
}

TariffResult PriceTariff(const Tariff &tariff, const UsageRecord &usage, const RateTable &rates)
{
    TariffResult result;
    result.tariff = &tariff;
    const auto add = [&](std::optional<RateColumn> column, long double quantity, long double rate) {
        result.termStore[static_cast<std::size_t>(result.termCount++)] = {column, quantity, rate};
    };
    const auto rate = [&](RateColumn column) -> long double {
        return rates[static_cast<std::size_t>(RateIndex(tariff.index, column))];
    };
    const Networks n = NetworksOf(tariff.op, usage);
    const Bands tel = Telecom(usage);

    // The order of the terms is part of the result: extended-precision sums are not associative.
    add(Vs, n.own.peak, rate(Vs));
    if (const auto fee = BaseFee(tariff))
        add(std::nullopt, 1, *fee);
    add(Vm, n.own.offPeak, rate(Vm));
    add(Vn, n.own.night, rate(Vn));
    add(Js, n.other.peak, rate(Js));
    add(Jm, n.other.offPeak, rate(Jm));
    add(Jn, n.other.night, rate(Jn));
    add(Ts, tel.peak, rate(Ts));
    add(Tm, tel.offPeak, rate(Tm));
    add(Tn, tel.night, rate(Tn));
    add(W, usage.WapMinutes, rate(W));
    add(S, usage.SmsCount, rate(S));

    const auto terms = result.Terms();
    long double p = terms.front().Amount();
    for (const PriceTerm &term : terms.subspan(1))
        p += term.Amount();
    result.price = static_cast<double>(p);
    return result;
}

void CheckFinite(const TariffResult &result)
{
    if (!std::isfinite(result.price))
        throw Exception(QStringLiteral("Cena tarifu „%1“ je mimo rozsah čísel.")
                            .arg(Utf8(result.tariff->name)));
}

double TariffPrice(const Tariff &tariff, const UsageRecord &usage, const RateTable &rates)
{
    const TariffResult result = PriceTariff(tariff, usage, rates);
    CheckFinite(result);
    return result.price;
}
