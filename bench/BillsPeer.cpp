// The arithmetic floor of sazbomer-cli --bills: a minimal program that reads the same bills file
// (header, label column, ';', a decimal comma), prices each row under the 30 tariffs in long
// double with the engine's own formula and built-in rates, and prints the CSV shape of
// sazbomer-cli (one line per tariff from the cheapest, every row's price and the total) with
// std::to_chars. No checks, no messages, no 15-digit rounding: what any program doing this job
// must at least spend.
//
// Usage: bills_peer FILE >OUT

#include "model/Calculation.h"
#include "model/Catalogue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const RateTable rates = DefaultRateTable();
    const auto &tariffs = TariffsInDisplayOrder();

    std::vector<std::string> labels;
    std::vector<double> prices; // 30 per row
    std::array<long double, TariffCount> sums{};
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        std::size_t start = line.find(';');
        labels.emplace_back(line, 0, start);
        UsageRecord usage;
        for (const InputField &field : InputFields) {
            const std::size_t end = std::min(line.find(';', start + 1), line.size());
            std::string number = line.substr(start + 1, end - start - 1);
            std::replace(number.begin(), number.end(), ',', '.');
            std::from_chars(number.data(), number.data() + number.size(), usage.*field.target);
            start = end;
        }
        for (std::size_t i = 0; i < TariffCount; ++i) {
            const double price = PriceOf(*tariffs[i], usage, rates);
            prices.push_back(price);
            sums[i] += price;
        }
    }

    std::array<std::size_t, TariffCount> order{};
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sums[a] < sums[b]; });
    std::string out;
    std::array<char, 32> number{};
    const auto put = [&](double value) {
        out.append(number.data(), std::to_chars(number.begin(), number.end(), value).ptr);
    };
    out += "tarif";
    for (const std::string &label : labels)
        out += ',' + label;
    out += ",celkem\n";
    for (const std::size_t i : order) {
        out.append(tariffs[i]->code);
        for (std::size_t row = 0; row < labels.size(); ++row) {
            out += ',';
            put(prices[row * TariffCount + i]);
        }
        out += ',';
        put(static_cast<double>(sums[i]));
        out += '\n';
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
