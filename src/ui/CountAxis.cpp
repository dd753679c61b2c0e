/*
 * Makes a 0-to-most count axis with integer labels; most 4 gives ticks 0 to 4, and most 0 gives
 * range 0 to 1.
 */
#include "CountAxis.h"

#include <algorithm>

#include <QValueAxis>

QValueAxis *CountAxis(qint64 most)
{
    auto *y = new QValueAxis();
    y->setLabelFormat(QStringLiteral("%.0f"));
    const qint64 top = std::max<qint64>(most, 1);
    y->setRange(0, static_cast<double>(top));
    if (top <= 10)
        y->setTickCount(static_cast<int>(top) + 1);
    else
        y->applyNiceNumbers();
    return y;
}
