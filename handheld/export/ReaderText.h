#pragma once

#include <QString>
#include <QStringView>

// Line breaks as the text pane stores them: every CR LF, lone CR and lone LF becomes CR LF.
QString WithCrLf(QStringView text);
