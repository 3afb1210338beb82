// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pictures and help page are compiled into the program's library; a library's resources must
// be registered before their first use. Safe to call any number of times.
void initResources();

#include <QIcon>
#include <QList>

// The icon strip: 40 pictures of 16 x 16. 0 is the document (the root item), 2 to 20 the note
// icons, 21 to 39 their grey copies for a pending cut (icon + 19).
const QList<QIcon>& iconStrip();
// The picture at `index`, or a null icon for an index outside the strip (a foreign file may hold
// any number).
QIcon iconStripPicture(qint64 index);
