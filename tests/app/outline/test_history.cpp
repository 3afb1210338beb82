// SPDX-License-Identifier: GPL-3.0-or-later
// The history of changes, run in the program's window: every change a user makes to the outline
// or to a note is one step, Undo and Redo walk the steps as far as they go, and the document is
// unmodified exactly in the state it was opened or last saved in.

#include "FindBarInput.h"
#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "OutlineFixture.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"
#include "core/outline/OutlineModel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace {

// The outline the test keeps by itself: notes in outline order with their depth below the root.
struct RefNote
{
    QString title;
    QString text;
    quint32 icon;
    quint32 depth;
    bool operator==(const RefNote&) const = default;
};
using RefOutline = std::vector<RefNote>;

// One past the sub-tree of the note at index `i`.
size_t SubtreeEnd(const RefOutline& notes, size_t i)
{
    size_t end = i + 1;
    while (end < notes.size() && notes[end].depth > notes[i].depth)
        ++end;
    return end;
}

} // namespace

class TestHistory : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_opened;

    void Start(const QList<TestNote>& notes = Fixture())
    {
        m_file = m_dir.filePath(QStringLiteral("history.nte"));
        StartOn(m_file, notes);
        m_opened = FileBytes(m_file);
        Tree()->OnExpandAll();
    }

    QString Outline() const { return Shape(Tree()->GetRootItem()); }
    QModelIndex At(qsizetype pos) const { return Tree()->IndexAt(pos); }
    void Select(qsizetype pos) { Tree()->SelectPosition(pos); }

    bool Edit(const char* id)
    {
        Tree()->setFocus();
        if (!QTest::qWaitFor([this] { return Tree()->hasFocus(); }))
            return false;
        return Frame()->isActionEnabled(id) && Frame()->triggerAction(id);
    }

    // The model, the node list, the shown text and the reference tell the same outline.
    void VerifyAgree(const RefOutline& ref) const
    {
        const NoteList& list = Doc()->GetNodeList();
        const OutlineModel* model = Tree()->GetModel();
        QCOMPARE(list.GetCount(), qsizetype(ref.size()));
        QCOMPARE(model->GetCount(), qsizetype(ref.size()));
        for (size_t i = 0; i < ref.size(); ++i) {
            const qsizetype pos = qsizetype(i) + 1;
            const Note* node = list.GetAt(pos);
            QCOMPARE(node->GetTitle(), ref[i].title);
            QCOMPARE(node->GetText(), ref[i].text);
            QCOMPARE(node->GetIcon(), ref[i].icon);
            QCOMPARE(node->GetLevel(), ref[i].depth);
            QCOMPARE(model->Depth(pos), ref[i].depth);
        }
        // The tree as a view walks it: the same notes at the same depths.
        std::vector<std::pair<QString, quint32>> walked;
        const std::function<void(const QModelIndex&, quint32)> walk = [&](const QModelIndex& at,
                                                                          quint32 depth) {
            for (int row = 0; row < model->rowCount(at); ++row) {
                const QModelIndex child = model->index(row, 0, at);
                walked.emplace_back(child.data().toString(), depth);
                walk(child, depth + 1);
            }
        };
        walk(Tree()->GetRootItem(), 1);
        QCOMPARE(walked.size(), ref.size());
        for (size_t i = 0; i < ref.size(); ++i) {
            QCOMPARE(walked[i].first, ref[i].title);
            QCOMPARE(walked[i].second, ref[i].depth);
        }
        if (const unsigned shown = Tree()->GetCurrentPos())
            QCOMPARE(Text()->GetText(), ref[shown - 1].text);
    }

    static RefOutline FromNotes(const QList<TestNote>& notes)
    {
        RefOutline ref;
        for (const TestNote& n : notes)
            ref.push_back({n.title, n.text, n.icon, n.level});
        return ref;
    }

private Q_SLOTS:
    void init() { ClearSettings(); }
    void cleanup() { app.reset(); }

    // Thousands of random changes, with random runs of Undo and Redo between them. After every
    // step the window and a plain reference outline agree, the document is modified exactly when
    // it is away from the state last saved, and undoing everything saves the opened bytes again.
    void randomChangesUndoAndRedo()
    {
        const quint32 seed = 20261217;
        QRandomGenerator random(seed);
        ScriptedPrompter prompter;
        Start();
        QAbstractItemModelTester watch(Tree()->model(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);

        std::vector<RefOutline> states{FromNotes(Fixture())};
        size_t now = 0;
        qsizetype clean = 0;
        int named = 0;
        const auto changed = [&](RefOutline next) {
            states.resize(now + 1);
            states.push_back(std::move(next));
            ++now;
            if (clean > qsizetype(now) - 1)
                clean = -1; // the saved state was dropped with what could be redone
        };
        const auto pick = [&](bool withRoot) -> qsizetype {
            const qsizetype count = qsizetype(states[now].size());
            if (count == 0)
                return 0;
            return withRoot ? random.bounded(count + 1) : 1 + random.bounded(count);
        };
        // Where a paste onto `target` puts notes, as the placement rule says, in reference terms:
        // the index the run goes to and the depth of its first note.
        const auto placeFor = [&](const RefOutline& ref, qsizetype target) {
            const QModelIndex item = At(target);
            const bool firstChild =
                target == 0 ||
                (Tree()->GetModel()->ChildCount(target) > 0 && Tree()->isExpanded(item)) ||
                item == NoteClipboard()->deletedParent();
            if (target == 0)
                return std::pair<size_t, quint32>(0, 1);
            const size_t i = size_t(target - 1);
            return firstChild ? std::pair<size_t, quint32>(i + 1, ref[i].depth + 1)
                              : std::pair<size_t, quint32>(SubtreeEnd(ref, i), ref[i].depth);
        };
        const auto moved = [&](RefOutline ref, size_t from, size_t to, quint32 depth, bool copy) {
            const size_t end = SubtreeEnd(ref, from);
            RefOutline run(ref.begin() + qsizetype(from), ref.begin() + qsizetype(end));
            const quint32 first = run.front().depth;
            for (RefNote& n : run)
                n.depth = n.depth - first + depth;
            if (!copy) {
                ref.erase(ref.begin() + qsizetype(from), ref.begin() + qsizetype(end));
                if (to > from)
                    to -= run.size();
            }
            ref.insert(ref.begin() + qsizetype(to), run.begin(), run.end());
            return ref;
        };

        for (int step = 0; step < 2500; ++step) {
            const RefOutline& ref = states[now];
            const int kind = ref.size() > 40 ? int(random.bounded(3)) : int(random.bounded(18));
            QString what;
            switch (kind) {
            case 0:
            case 1: { // delete
                if (ref.empty())
                    break;
                const qsizetype pos = pick(false);
                what = QStringLiteral("delete %1").arg(pos);
                RefOutline next = ref;
                const size_t i = size_t(pos - 1);
                next.erase(next.begin() + qsizetype(i),
                           next.begin() + qsizetype(SubtreeEnd(ref, i)));
                Select(pos);
                Editing()->deleteSelected();
                changed(std::move(next));
                break;
            }
            case 2: { // undo and redo runs
                const int run = 1 + int(random.bounded(5));
                const bool back = random.bounded(2) == 0;
                what = QStringLiteral("%1 x%2").arg(back ? "undo" : "redo").arg(run);
                for (int i = 0; i < run; ++i) {
                    const bool can = back ? now > 0 : now + 1 < states.size();
                    QCOMPARE(back ? NoteClipboard()->undo() : NoteClipboard()->redo(), can);
                    if (can)
                        now = back ? now - 1 : now + 1;
                    VerifyAgree(states[now]);
                }
                break;
            }
            case 3:
            case 4: { // insert a note or a sub-note
                const qsizetype sel = pick(true);
                const bool sub = kind == 4;
                const QString title = QStringLiteral("N%1").arg(++named);
                const quint32 icon = 2 + random.bounded(19);
                what = QStringLiteral("insert %1 %2 at %3").arg(sub).arg(title).arg(sel);
                RefOutline next = ref;
                size_t at = 0;
                quint32 depth = 1;
                if (sel > 0 && sub) {
                    at = size_t(sel);
                    depth = ref[size_t(sel - 1)].depth + 1;
                } else if (sel > 0) {
                    at = SubtreeEnd(ref, size_t(sel - 1));
                    depth = ref[size_t(sel - 1)].depth;
                }
                next.insert(next.begin() + qsizetype(at), RefNote{title, QString(), icon, depth});
                Select(sel);
                prompter.catalogue = Choose(title, int(icon));
                if (sub)
                    Editing()->insertSubNote();
                else
                    Editing()->insertNote();
                changed(std::move(next));
                break;
            }
            case 5: { // rename
                if (ref.empty())
                    break;
                const qsizetype pos = pick(false);
                const QString title = QStringLiteral("R%1").arg(++named);
                what = QStringLiteral("rename %1").arg(pos);
                RefOutline next = ref;
                next[size_t(pos - 1)].title = title;
                Select(pos);
                Tree()->RenameSelected(title);
                changed(std::move(next));
                break;
            }
            case 6: { // change the icon
                if (ref.empty())
                    break;
                const qsizetype pos = pick(false);
                const quint32 icon = 2 + random.bounded(19);
                what = QStringLiteral("icon %1").arg(pos);
                Select(pos);
                prompter.iconAnswers << int(icon);
                Editing()->changeIcon();
                if (ref[size_t(pos - 1)].icon != icon) {
                    RefOutline next = ref;
                    next[size_t(pos - 1)].icon = icon;
                    changed(std::move(next));
                }
                break;
            }
            case 7:
            case 8: { // copy or cut, and paste
                if (ref.empty())
                    break;
                const bool copy = kind == 7;
                const qsizetype source = pick(false);
                const qsizetype target = pick(true);
                what = QStringLiteral("%1 %2 onto %3")
                           .arg(copy ? "copy" : "cut")
                           .arg(source)
                           .arg(target);
                Select(source);
                QVERIFY(copy ? NoteClipboard()->copy() : NoteClipboard()->cut());
                const bool valid = copy || NoteClipboard()->isValidMove(At(source), At(target));
                const auto [to, depth] = placeFor(ref, target);
                Select(target);
                prompter.messages.clear();
                NoteClipboard()->paste();
                if (valid) {
                    changed(moved(ref, size_t(source - 1), to, depth, copy));
                    QVERIFY(prompter.messages.isEmpty());
                } else {
                    QCOMPARE(prompter.messages.size(), 1);
                    NoteClipboard()->clearCutMark();
                }
                break;
            }
            case 9: { // a drop
                if (ref.empty())
                    break;
                const qsizetype source = pick(false);
                const qsizetype target = pick(true);
                what = QStringLiteral("drop %1 onto %2").arg(source).arg(target);
                const bool valid = NoteClipboard()->isValidMove(At(source), At(target));
                const auto [to, depth] = placeFor(ref, target);
                prompter.messages.clear();
                NoteClipboard()->moveByDrop(At(source), At(target));
                if (valid)
                    changed(moved(ref, size_t(source - 1), to, depth, false));
                else
                    QCOMPARE(prompter.messages.size(), 1);
                break;
            }
            case 10: { // typing, written back when another note is selected
                if (ref.empty())
                    break;
                const qsizetype pos = pick(false);
                const QString text =
                    ref[size_t(pos - 1)].text + QStringLiteral(" q%1").arg(++named);
                what = QStringLiteral("type into %1").arg(pos);
                Select(pos);
                Text()->setPlainText(text);
                RefOutline next = ref;
                next[size_t(pos - 1)].text = text;
                changed(std::move(next));
                Select(pick(true));
                break;
            }
            case 11: { // Replace All from the first note, or a save now and then
                if (random.bounded(4) == 0) {
                    what = QStringLiteral("save");
                    QVERIFY(Frame()->triggerAction("fileSave"));
                    clean = qsizetype(now);
                    break;
                }
                if (ref.empty())
                    break;
                const bool up = random.bounded(2) == 0;
                const QString find = up ? QStringLiteral("q") : QStringLiteral("Q");
                const QString replace = up ? QStringLiteral("Q") : QStringLiteral("q");
                what = QStringLiteral("replace all %1").arg(find);
                RefOutline next = ref;
                bool any = false;
                for (RefNote& n : next) {
                    any = any || n.text.contains(find);
                    n.text.replace(find, replace);
                }
                Select(1);
                FindBar* bar = FillFindBar(Frame(), true, find, QStringLiteral("case"), replace);
                QVERIFY(PressFindBar(bar, "replaceAllButton"));
                bar->close();
                if (any)
                    changed(std::move(next));
                break;
            }
            case 12:
            case 13:
            case 14:
            case 15: { // move up, move down, indent, outdent
                if (ref.empty())
                    break;
                const qsizetype pos = pick(false);
                const size_t i = size_t(pos - 1);
                const size_t end = SubtreeEnd(ref, i);
                const quint32 depth = ref[i].depth;
                // The previous sibling, the next one and the parent, by index (npos: none).
                size_t previous = std::string::npos;
                for (size_t j = i; j-- > 0 && ref[j].depth >= depth;) {
                    if (ref[j].depth == depth) {
                        previous = j;
                        break;
                    }
                }
                const bool hasNext = end < ref.size() && ref[end].depth == depth;
                size_t parent = std::string::npos;
                for (size_t j = i; j-- > 0;) {
                    if (ref[j].depth < depth) {
                        parent = j;
                        break;
                    }
                }
                static const char* const ids[] = {"noteMoveUp", "noteMoveDown", "noteIndent",
                                                  "noteOutdent"};
                what = QStringLiteral("arrange %1 at %2").arg(kind - 12).arg(pos);
                std::optional<RefOutline> next;
                if (kind == 12 && previous != std::string::npos)
                    next = moved(ref, i, previous, depth, false);
                else if (kind == 13 && hasNext)
                    next = moved(ref, i, SubtreeEnd(ref, end), depth, false);
                else if (kind == 14 && previous != std::string::npos)
                    next = moved(ref, i, i, depth + 1, false);
                else if (kind == 15 && parent != std::string::npos)
                    next = moved(ref, i, SubtreeEnd(ref, parent), depth - 1, false);
                Select(pos);
                QCOMPARE(Frame()->isActionEnabled(ids[kind - 12]), next.has_value());
                if (next) {
                    QVERIFY(Frame()->triggerAction(ids[kind - 12]));
                    QCOMPARE(Tree()->currentIndex().data().toString(), ref[i].title);
                    changed(std::move(*next));
                }
                break;
            }
            case 16: { // sort the children of a note, or the top level
                const qsizetype pos = pick(true);
                what = QStringLiteral("sort %1").arg(pos);
                const size_t first = size_t(pos);
                const size_t end = pos == 0 ? ref.size() : SubtreeEnd(ref, size_t(pos - 1));
                std::vector<RefOutline> runs;
                for (size_t j = first; j < end; j = SubtreeEnd(ref, j))
                    runs.emplace_back(ref.begin() + qsizetype(j),
                                      ref.begin() + qsizetype(SubtreeEnd(ref, j)));
                QCollator collator(QLocale(QLocale::English));
                collator.setCaseSensitivity(Qt::CaseInsensitive);
                collator.setNumericMode(true);
                std::vector<RefOutline> sorted = runs;
                std::stable_sort(sorted.begin(), sorted.end(),
                                 [&](const RefOutline& a, const RefOutline& b) {
                                     return collator.compare(a.front().title, b.front().title) < 0;
                                 });
                Select(pos);
                QCOMPARE(Frame()->isActionEnabled("noteSortChildren"), runs.size() > 1);
                if (runs.size() < 2)
                    break;
                QVERIFY(Frame()->triggerAction("noteSortChildren"));
                if (sorted != runs) {
                    RefOutline next(ref.begin(), ref.begin() + qsizetype(first));
                    for (const RefOutline& run : sorted)
                        next.insert(next.end(), run.begin(), run.end());
                    next.insert(next.end(), ref.begin() + qsizetype(end), ref.end());
                    changed(std::move(next));
                }
                break;
            }
            case 17: { // a note typed in place, kept or dropped
                const qsizetype sel = pick(true);
                const bool sub = random.bounded(2) == 0;
                const bool keep = random.bounded(4) != 0;
                const QString title = QStringLiteral("T%1").arg(++named);
                what = QStringLiteral("type %1 %2 at %3").arg(sub).arg(keep).arg(sel);
                size_t at = 0;
                quint32 depth = 1;
                if (sel == 0)
                    at = sub ? ref.size() : 0;
                else
                    at = SubtreeEnd(ref, size_t(sel - 1)), depth = ref[size_t(sel - 1)].depth + sub;
                Select(sel);
                Tree()->setFocus();
                QVERIFY(Frame()->triggerAction(sub ? "noteNewSub" : "noteNewBelow"));
                QWidget* editor = Tree()->indexWidget(Tree()->GetStartedNote());
                QVERIFY(editor);
                Tree()->EndStartedTitle(editor, keep ? title : QString(),
                                        OutlineView::TitleEnd::Keep);
                if (keep) {
                    RefOutline next = ref;
                    next.insert(next.begin() + qsizetype(at), RefNote{title, QString(), 0, depth});
                    changed(std::move(next));
                } else {
                    // What could be redone is gone, as after any change.
                    states.resize(now + 1);
                    if (clean > qsizetype(now))
                        clean = -1;
                }
                break;
            }
            default:
                break;
            }
            if (QTest::currentTestFailed()) {
                qWarning("seed %u, step %d: %s", seed, step, qPrintable(what));
                return;
            }
            VerifyAgree(states[now]);
            if (QTest::currentTestFailed()) {
                qWarning("seed %u, step %d: %s", seed, step, qPrintable(what));
                return;
            }
            QCOMPARE(Doc()->IsModified(), qsizetype(now) != clean);
        }

        // Back to the start: the file the document was opened from, byte for byte.
        while (NoteClipboard()->undo()) {
        }
        VerifyAgree(states[0]);
        QVERIFY(Frame()->triggerAction("fileSave"));
        QCOMPARE(FileBytes(m_file), m_opened);
    }

    // Scripted runs: each row a list of actions, then the outline, the text of the note shown,
    // whether the document is modified and whether Redo is offered.
    void cases_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("outline");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("canRedo");
        const QString fixture = QStringLiteral("A(A1(A1a) A2) B C(C1)");
        QTest::newRow("several undos step back one change each")
            << QStringList{"select 5", "rename X", "select 2", "delete",
                           "select 1", "insert N", "undo",     "undo"}
            << "A(A1(A1a) A2) X C(C1)"
            << "a1" << true << true;
        QTest::newRow("as far back as the document goes")
            << QStringList{"select 5", "rename X", "select 2", "delete", "select 1",
                           "insert N", "undo",     "undo",     "undo"}
            << fixture << "b" << false << true;
        QTest::newRow("and Redo steps forward again")
            << QStringList{"select 5", "rename X", "select 2", "delete", "select 1", "insert N",
                           "undo",     "undo",     "undo",     "redo",   "redo",     "redo"}
            << "A(A2) N X C(C1)"
            << "" << true << false;
        QTest::newRow("a new change drops what could be redone")
            << QStringList{"select 5", "rename X", "select 6", "rename Y",
                           "undo",     "select 1", "rename Z"}
            << "Z(A1(A1a) A2) X C(C1)"
            << "a" << true << false;
        QTest::newRow("undo back to the saved state leaves nothing to save")
            << QStringList{"select 5", "rename X", "save", "select 6", "rename Y", "undo"}
            << "A(A1(A1a) A2) X C(C1)"
            << "c" << false << true;
        QTest::newRow("undo past the saved state is a change again")
            << QStringList{"select 5", "rename X", "save", "undo"} << fixture << "b" << true
            << true;
        QTest::newRow("undo of a paste after cut")
            << QStringList{"select 2", "cut", "select 6", "paste", "undo"} << fixture << "a1"
            << false << true;
        QTest::newRow("undo of typing after switching notes")
            << QStringList{"select 5", "type typed", "select 7", "undo"} << fixture << "b" << false
            << true;
        QTest::newRow("typing then a change: the typing is undone last")
            << QStringList{"select 5", "type typed", "select 6", "delete", "undo"} << fixture << "c"
            << true << true;
        QTest::newRow("typed and typed back is no change")
            << QStringList{"select 5", "type typed", "type b", "select 6"} << fixture << "c"
            << false << false;
        QTest::newRow("a replacement is a step apart from typing after it")
            << QStringList{"select 2", "replace a z", "type z1typed", "select 3", "undo"} << fixture
            << "z1" << true << true;
        QTest::newRow("Replace All is one step")
            << QStringList{"select 1", "replaceall a z", "undo"} << fixture << "a" << false << true;
        QTest::newRow("a drop and its undo")
            << QStringList{"drop 7 1", "undo"} << fixture << "c1" << false << true;
        QTest::newRow("a new icon and its undo")
            << QStringList{"select 3", "icon 15", "undo"} << fixture << "a1a" << false << true;
        QTest::newRow("a date put into a new note is a step after the insert")
            << QStringList{"select 5", "insert Date", "undo"} << "A(A1(A1a) A2) B Date C(C1)"
            << "" << true << true;
        QTest::newRow("a sub-note, redone")
            << QStringList{"select 5", "insertsub S", "undo", "redo"} << "A(A1(A1a) A2) B(S) C(C1)"
            << "" << true << false;
    }
    void cases()
    {
        QFETCH(QStringList, script);
        QFETCH(QString, outline);
        QFETCH(QString, shown);
        QFETCH(bool, modified);
        QFETCH(bool, canRedo);
        ScriptedPrompter prompter;
        Start();
        for (const QString& line : std::as_const(script)) {
            const QStringList words = line.split(QLatin1Char(' '));
            const QString& verb = words[0];
            const QString arg = words.value(1);
            if (verb == QLatin1String("select")) {
                Select(arg.toInt());
            } else if (verb == QLatin1String("rename")) {
                Tree()->RenameSelected(arg);
            } else if (verb == QLatin1String("delete")) {
                QVERIFY(Frame()->triggerAction("noteDelete"));
            } else if (verb == QLatin1String("insert") || verb == QLatin1String("insertsub")) {
                prompter.catalogue = Choose(arg, 3);
                prompter.dateAnswers << std::make_pair(QDate(2026, 12, 17), QDate(2026, 12, 17));
                QVERIFY(Frame()->triggerAction(verb == QLatin1String("insert") ? "noteInsert"
                                                                               : "noteInsertSub"));
            } else if (verb == QLatin1String("icon")) {
                prompter.iconAnswers << arg.toInt();
                QVERIFY(Frame()->triggerAction("noteChangeIcon"));
            } else if (verb == QLatin1String("type")) {
                Text()->setPlainText(arg);
            } else if (verb == QLatin1String("cut") || verb == QLatin1String("paste") ||
                       verb == QLatin1String("undo") || verb == QLatin1String("redo")) {
                const char* id = verb == QLatin1String("cut")     ? "editCut"
                                 : verb == QLatin1String("paste") ? "editPaste"
                                 : verb == QLatin1String("undo")  ? "editUndo"
                                                                  : "editRedo";
                QVERIFY2(Edit(id), qPrintable(line));
            } else if (verb == QLatin1String("save")) {
                QVERIFY(Frame()->triggerAction("fileSave"));
            } else if (verb == QLatin1String("drop")) {
                NoteClipboard()->moveByDrop(At(arg.toInt()), At(words.value(2).toInt()));
            } else if (verb == QLatin1String("replace")) {
                FindBar* bar =
                    FillFindBar(Frame(), true, arg, QStringLiteral("case"), words.value(2));
                QVERIFY(bar);
                prompter.replaceAnswers = {ReplaceAnswer::Replace};
                QVERIFY(Frame()->triggerAction("replaceNext"));
                QVERIFY(prompter.replaceAnswers.isEmpty());
                bar->close();
            } else if (verb == QLatin1String("replaceall")) {
                FindBar* bar =
                    FillFindBar(Frame(), true, arg, QStringLiteral("case"), words.value(2));
                QVERIFY(PressFindBar(bar, "replaceAllButton"));
                bar->close();
                QVERIFY(Doc()->GetNodeText(4).startsWith(words.value(2)));
                // All says how many it replaced.
                QVERIFY(!prompter.messages.isEmpty() &&
                        prompter.messages.takeLast().contains(QLatin1String("replacement")));
            } else {
                QFAIL(qPrintable(line));
            }
        }
        QCOMPARE(Outline(), outline);
        QCOMPARE(Text()->GetText(), shown);
        QCOMPARE(Doc()->IsModified(), modified);
        QCOMPARE(NoteClipboard()->canRedo(), canRedo);
        QVERIFY(prompter.messages.isEmpty());
        if (!modified) {
            QVERIFY(Frame()->triggerAction("fileSave"));
            if (!script.contains(QStringLiteral("save")))
                QCOMPARE(FileBytes(m_file), m_opened);
        }
    }

    // Undo and Redo name the change they act on in their status tips while the outline has the
    // focus, and are unavailable with nothing to act on.
    void statusTipsNameTheChange()
    {
        ScriptedPrompter prompter;
        Start();
        QVERIFY(!Edit("editUndo"));
        QVERIFY(!Frame()->isActionEnabled("editRedo"));
        Select(5);
        QVERIFY(Frame()->triggerAction("noteDelete"));
        Tree()->setFocus();
        QTRY_VERIFY(Tree()->hasFocus());
        QCOMPARE(Frame()->action("editUndo")->statusTip(), QStringLiteral("Undo Delete Note"));
        QVERIFY(Edit("editUndo"));
        QCOMPARE(Frame()->action("editRedo")->statusTip(), QStringLiteral("Redo Delete Note"));
        QVERIFY(!Frame()->isActionEnabled("editUndo"));
    }

    // Revert to Backup replaces the notes: the history starts again there, and stepping back to
    // that start is still a change to save, since the file holds other notes.
    void revertedNotesStartANewHistory()
    {
        ScriptedPrompter prompter;
        Start();
        const QString backup = m_file + QLatin1Char('~');
        QFile::remove(backup);
        QVERIFY(QFile::copy(m_file, backup));
        Select(5);
        Tree()->RenameSelected(QStringLiteral("X"));
        prompter.fileAnswers << backup;
        QVERIFY(Frame()->triggerAction("fileRevertToBackup"));
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QVERIFY(Doc()->IsModified());
        QVERIFY(!NoteClipboard()->canUndo());
        Select(6);
        Tree()->RenameSelected(QStringLiteral("Y"));
        QVERIFY(Edit("editUndo"));
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QVERIFY(Doc()->IsModified());
    }

    // A move puts back the levels a file had, even where they skip, so undoing it saves the
    // same bytes.
    void undoOfAMoveKeepsTheFilesLevels()
    {
        ScriptedPrompter prompter;
        Start({{"A", "a", 1, 5}, {"Deep", "d", 3, 6}, {"B", "b", 1, 9}});
        NoteClipboard()->moveByDrop(At(2), At(3));
        QCOMPARE(Outline(), QStringLiteral("A B Deep"));
        QCOMPARE(Doc()->GetNodeList().GetAt(3)->GetLevel(), 1u);
        QVERIFY(Edit("editUndo"));
        QCOMPARE(Outline(), QStringLiteral("A(Deep) B"));
        QVERIFY(!Doc()->IsModified());
        QVERIFY(Frame()->triggerAction("fileSave"));
        QCOMPARE(FileBytes(m_file), m_opened);
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestHistory)
#include "test_history.moc"
