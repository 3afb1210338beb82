// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/DateText.h"

#include <algorithm>

namespace {

// English whatever the user's language: the text goes into notes that may be read anywhere.
constexpr const char16_t* kMonthNames[] = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December",
};

QString formatDay(const QDate& day)
{
    // QDate counts the years before 1 AD as negative numbers, without a year 0.
    const int year = day.year();
    const QString yearText =
        year > 0 ? QString::number(year) : QString::number(-year) + QStringLiteral(" BC");
    return QStringLiteral("%1 %2, %3")
        .arg(QString::fromUtf16(kMonthNames[day.month() - 1]))
        .arg(day.day())
        .arg(yearText);
}

} // namespace

QString formatDateRange(const QDate& first, const QDate& last)
{
    if (!first.isValid())
        return {};
    if (!last.isValid() || last == first)
        return formatDay(first);
    const auto [from, to] = std::minmax(first, last);
    return formatDay(from) + QStringLiteral(" to ") + formatDay(to);
}
