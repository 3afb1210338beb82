// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a dialog or message box ends with, and the message-box icons the flow asks for. The values
// are the platform's own dialog ids and message-box styles; the names differ from the platform's
// macros so that these can live beside its headers on Windows.
enum DialogId : int
{
    IdOk = 1,
    IdCancel = 2,
};

enum MessageBoxStyle : unsigned
{
    MbOk = 0x00,
    MbIconWarning = 0x30,
    MbIconInformation = 0x40,
};
