#pragma once

#include "model/Catalogue.h"
#include "report/Ranking.h"

#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
struct ChartMeasures;

// One bar of the price chart.
struct ChartBar {
    QString tariff; // the tariff's name
    Operator op = Operator::Eurotel;
    double price = 0;
    QString priceText; // as the results window shows it
    int rank = 0;
    bool cheapest = false;
    bool cheapestOfOperator = false; // the lowest price of its operator's group
    bool mine = false;               // the user's own tariff
    QStringList marks;               // the row's marks in words (MarkWords)
};

// How the amounts read: as the results window shows a price, or as money, rounded to haléře
// (sums over bills).
enum class ChartAmounts { Prices, Sums };

// The bars of the prices shown (30, or one kind alone) from the cheapest up (equal prices in the
// results window's order); `mine` is the user's own tariff, or null.
[[nodiscard]] std::vector<ChartBar> ChartBars(const Summary &summary, const Tariff *mine,
                                              ChartAmounts amounts = ChartAmounts::Prices);

// What the chart shows: the bars under a title whose first line (bold) says what the prices
// are and the rest where they come from.
struct ChartContent {
    std::vector<ChartBar> bars;
    QStringList title;
};

// Where the parts of the chart lie. The painting takes every place from here, so what the
// layout promises is what the picture shows.
struct ChartLegendEntry {
    enum class Key { Operator, Cheapest, CheapestOfOperator, Mine };
    Key key = Key::Operator;
    Operator op = Operator::Eurotel; // of an operator's entry
    QString text;
    QRect keyRect; // the sample of the mark or the operator's bar start
    QRect rect;    // the sample and the text
};
struct ChartRowPlaces {
    QRect row;   // the band behind the row: the cheapest is marked on it, my tariff framed
    QRect mark;  // where an operator's cheapest is marked
    QRect label; // the tariff's name, aligned to its right
    QRect cue;   // the bar's start: the operator's initial on its colour
    QRect bar;   // the rest of the bar, as long as the price (empty at 0)
    QRect price; // the price's text, as wide as the widest
    QRect tag;   // "Můj tarif" (empty on the other rows)
};
struct ChartPlaces {
    QRect title;
    std::vector<ChartLegendEntry> legend;
    std::vector<ChartRowPlaces> rows; // as the bars
};

// The chart of some content in some font. The texts are measured once, when it is made; then
// it is laid out and painted at any size.
class ChartPicture
{
public:
    ChartPicture(ChartContent content, const QFont &font);
    ~ChartPicture();
    ChartPicture(ChartPicture &&) noexcept;
    ChartPicture &operator=(ChartPicture &&) noexcept;

    [[nodiscard]] const ChartContent &Content() const { return content_; }
    [[nodiscard]] ChartPlaces LayOut(const QRect &area) const;
    // The smallest area in which nothing of the chart is cut or overlaps: the title and the
    // legend wrap to the width, the rows at their least height.
    [[nodiscard]] QSize MinimumSize() const;
    // The size the chart opens with: wider than the least, and rows a little apart.
    [[nodiscard]] QSize PreferredSize() const;
    // Paints the chart into the area with the palette's colours (Base, Text, Highlight and
    // HighlightedText) and the operators' colours, which read on light and dark backgrounds
    // alike.
    void Paint(QPainter &painter, const QRect &area, const QPalette &palette) const;

private:
    ChartContent content_;
    std::unique_ptr<const ChartMeasures> measures_;
};

// A bar in words: "1. Go Quatro (Eurotel): 409,3 Kč".
[[nodiscard]] QString ChartBarName(const ChartBar &bar);
