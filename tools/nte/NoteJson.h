#pragma once

#include <QByteArray>
#include <QString>

class NodeList;

// The outline as JSON: {"notes":[{"title":...,"text":...,"level":...,"icon":...,"reserved":...}]}.
// Strings are UTF-8; a UTF-16 surrogate without its partner is written as a \uXXXX escape so the
// note's exact code units come back when the JSON is read again.
QByteArray NodeListToJson(const NodeList& nodes);

// Fills `nodes` from JSON of that shape ("reserved" may be left out). On failure returns false,
// leaves `nodes` empty and says in `error` where the JSON is wrong.
bool NodeListFromJson(const QByteArray& json, NodeList& nodes, QString& error);
