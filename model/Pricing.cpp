#include "model/Pricing.h"

#include <cmath>

namespace
{

struct Bands {
    double peak, offPeak, night;
};

Bands EurotelBands(const UsageRecord &u)
{
    return {u.EurotelPeak, u.EurotelOffPeak, u.EurotelNight};
}
Bands OskarBands(const UsageRecord &u)
{
    return {u.OskarPeak, u.OskarOffPeak, u.OskarNight};
}
Bands TMobileBands(const UsageRecord &u)
{
    return {u.TMobilePeak, u.TMobileOffPeak, u.TMobileNight};
}
Bands TelecomBands(const UsageRecord &u)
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
        return {EurotelBands(u), Sum(TMobileBands(u), OskarBands(u))};
    case Operator::Oskar:
        return {OskarBands(u), Sum(TMobileBands(u), EurotelBands(u))};
    case Operator::TMobile:
        break;
    }
    return {TMobileBands(u), Sum(EurotelBands(u), OskarBands(u))};
}

} // namespace

std::optional<double> BaseFee(const Tariff &tariff)
{
    return tariff.baseFee;
}

namespace
{

// Hands the terms of a tariff's price to `add(column, quantity, rate)` in the order they are
// summed: the one place that says which quantity meets which rate. The order is part of the
// result: extended-precision sums are not associative.
template <class Add>
void ForEachTerm(const Tariff &tariff, const UsageRecord &usage, const RateTable &rates, Add add)
{
    const auto rate = [&](RateColumn column) -> long double {
        return rates[static_cast<std::size_t>(RateIndex(tariff.index, column))];
    };
    const Networks n = NetworksOf(tariff.op, usage);
    const Bands tel = TelecomBands(usage);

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
}

// The sum of the terms in their order, starting from the first term itself (not from zero, which
// would turn a price of -0 into +0), rounded to double at the end.
class TermSum
{
public:
    void Add(const PriceTerm &term)
    {
        sum_ = empty_ ? term.Amount() : sum_ + term.Amount();
        empty_ = false;
    }
    [[nodiscard]] double Price() const { return static_cast<double>(sum_); }

private:
    long double sum_ = 0;
    bool empty_ = true;
};

} // namespace

TariffResult PriceWithTerms(const Tariff &tariff, const UsageRecord &usage, const RateTable &rates)
{
    TariffResult result;
    result.tariff = &tariff;
    TermSum sum;
    ForEachTerm(tariff, usage, rates,
                [&](std::optional<RateColumn> column, long double quantity, long double rate) {
                    const PriceTerm term{column, quantity, rate};
                    result.termStore[static_cast<std::size_t>(result.termCount++)] = term;
                    sum.Add(term);
                });
    result.price = sum.Price();
    return result;
}

double PriceOf(const Tariff &tariff, const UsageRecord &usage, const RateTable &rates)
{
    TermSum sum;
    ForEachTerm(tariff, usage, rates,
                [&](std::optional<RateColumn> column, long double quantity, long double rate) {
                    sum.Add({column, quantity, rate});
                });
    return sum.Price();
}

PriceOutOfRange::PriceOutOfRange(const Tariff &tariff)
    : Exception(QStringLiteral("the price of tariff %1 is out of range").arg(Utf8(tariff.code))),
      tariff_(&tariff)
{
}

void CheckFinite(const Tariff &tariff, double price)
{
    if (!std::isfinite(price))
        throw PriceOutOfRange(tariff);
}
