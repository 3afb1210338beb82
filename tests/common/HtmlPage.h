// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The first and last lines of an exported HTML page, in the single-byte form and in UTF-8.

#include <QByteArray>

inline const QByteArray kHtmlHead =
    "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=iso-8859-1\"><TITLE>Notes</TITLE></HEAD>\n<BODY>\n";
inline const QByteArray kHtmlHeadUtf8 =
    "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=utf-8\"><TITLE>Notes</TITLE></HEAD>\n<BODY>\n";
inline const QByteArray kHtmlTail = "</BODY></HTML>\n";
