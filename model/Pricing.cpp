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

double TariffPrice(const Tariff &tariff, const UsageRecord &usage, const RateTable &rates)
{
    const auto rate = [&](RateColumn column) -> long double {
        return rates[static_cast<std::size_t>(RateIndex(tariff.index, column))];
    };
    const Networks n = NetworksOf(tariff.op, usage);
    const Bands tel = Telecom(usage);

    // The order of the terms is part of the result: extended-precision sums are not associative.
    long double p = n.own.peak * rate(Vs);
    if (const auto fee = BaseFee(tariff))
        p += *fee;
    p += n.own.offPeak * rate(Vm);
    p += n.own.night * rate(Vn);
    p += n.other.peak * rate(Js);
    p += n.other.offPeak * rate(Jm);
    p += n.other.night * rate(Jn);
    p += tel.peak * rate(Ts);
    p += tel.offPeak * rate(Tm);
    p += tel.night * rate(Tn);
    p += usage.WapMinutes * rate(W);
    p += usage.SmsCount * rate(S);

    const auto price = static_cast<double>(p);
    if (!std::isfinite(price))
        throw Exception(
            QStringLiteral("Cena tarifu „%1“ je mimo rozsah čísel.").arg(Utf8(tariff.name)));
    return price;
}
