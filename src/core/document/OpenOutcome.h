// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What became of a step that puts other notes into the document (New, Open, Import, recovered
// changes, a backup): done, given up by the user, or failed, with the messages saying why in the
// order they were met, and whether the old contents were lost on the way (the document is then
// a new, empty one).
struct OpenOutcome
{
    enum class Result
    {
        Done,
        Cancelled,
        Failed,
    };
    Result result = Result::Done;
    QStringList reasons;
    bool contentsLost = false;

    bool done() const { return result == Result::Done; }
    bool cancelled() const { return result == Result::Cancelled; }
    bool failed() const { return result == Result::Failed; }

    static OpenOutcome cancel() { return {Result::Cancelled, {}, false}; }
    static OpenOutcome failure(const QString& reason) { return {Result::Failed, {reason}, false}; }
};
