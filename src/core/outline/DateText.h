// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

// "March 5, 2001" for one day, "March 5, 2001 to March 9, 2001" for a run; English month names, no
// leading zeros. The earlier day comes first whichever order they are given in; an invalid `last`
// means one day, an invalid `first` gives an empty text.
QString formatDateRange(const QDate& first, const QDate& last);
