// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// Text files shipped for the desktop are in the Windows ANSI code page, Windows-1252. Every byte
// becomes one UTF-16 unit; the five bytes that code page leaves undefined keep their own value.
QString decodeWindows1252(QByteArrayView bytes);
