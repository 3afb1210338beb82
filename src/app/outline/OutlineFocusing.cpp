// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/OutlineFocusing.h"

#include "app/ActionRegistry.h"
#include "app/outline/OutlineView.h"
#include "core/outline/OutlineBranch.h"
#include "core/outline/OutlineModel.h"

#include <QAction>

// Shows the way down to the focused branch as a line of links, and runs the commands that move the
// focus to the selected note or up one level. Links and commands alike only call the view's
// focusOn; the view then emits focusChanged, on which the line is rewritten and the actions are
// enabled afresh. The focus itself is kept by the view alone, and the classes here ask for it each
// time.
OutlineBreadcrumb::OutlineBreadcrumb(OutlineView* view, QWidget* parent)
    : QLabel(parent), m_view(view)
{
    setObjectName(QStringLiteral("breadcrumb"));
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setContentsMargins(4, 2, 4, 2);
    // A title may be long: the line wraps rather than widening the window.
    setWordWrap(true);
    connect(this, &QLabel::linkActivated, this, [this](const QString& link) {
        bool ok = false;
        // The link is the outline position that refresh wrote into it, with 0 for the whole
        // outline.
        const qsizetype pos = link.toLongLong(&ok);
        if (ok)
            m_view->focusOn(pos);
    });
    connect(view, &OutlineView::focusChanged, this, &OutlineBreadcrumb::refresh);
    // A rename of an ancestor shows at once.
    connect(view->outlineModel(), &QAbstractItemModel::dataChanged, this, [this] {
        // A hidden line can wait: the next change of focus writes it anew.
        if (isVisible())
            refresh();
    });
    refresh();
}

void OutlineBreadcrumb::refresh()
{
    const OutlineModel* model = m_view->outlineModel();
    const qsizetype top = m_view->focusPos();
    if (top <= 0) {
        clear();
        hide();
        return;
    }
    const auto titleOf = [model](qsizetype pos) {
        // The label shows rich text, so a title such as "a < b" has to be escaped or it would be
        // read as markup.
        return model->data(model->indexAt(pos), Qt::DisplayRole).toString().toHtmlEscaped();
    };
    QStringList parts;
    // The title is filled in last, so a "%1" inside it is left as it stands.
    for (const qsizetype up : OutlineBranch::ancestors(*model, top))
        parts << QStringLiteral("<a href=\"%1\">%2</a>").arg(up).arg(titleOf(up));
    parts << QStringLiteral("<b>%1</b>").arg(titleOf(top));
    setText(parts.join(QStringLiteral(" &#8250; ")));
    show();
}

OutlineFocusing::OutlineFocusing(OutlineView* view, QObject* parent) : OutlineCommands(view, parent)
{
    connect(view, &OutlineView::stateChanged, this, &OutlineFocusing::updateActions);
    connect(view, &OutlineView::focusChanged, this, &OutlineFocusing::updateActions);
}

void OutlineFocusing::connectActions(const ActionRegistry& actions)
{
    m_focusIn = onAction(actions, "noteFocusIn", [this] { focusIn(); });
    m_focusOut = onAction(actions, "noteFocusOut", [this] { focusOut(); });
    updateActions();
}

void OutlineFocusing::updateActions()
{
    // The view's signals can arrive before connectActions has fetched the actions.
    if (!m_focusIn)
        return;
    m_focusIn->setEnabled(canFocusIn());
    m_focusOut->setEnabled(m_view->isFocused());
}

bool OutlineFocusing::canFocusIn() const
{
    // The root cannot be focused on, nor can the branch that is focused already, and the command
    // stays off while a title is being typed.
    const qsizetype pos = m_view->currentPos();
    return m_view->selectedItem().isValid() && !m_view->renameBoxWithFocus() && pos > 0 &&
           pos != m_view->focusPos();
}

void OutlineFocusing::focusIn()
{
    if (canFocusIn())
        m_view->focusOn(m_view->currentPos());
}

void OutlineFocusing::focusOut()
{
    const qsizetype top = m_view->focusPos();
    // For a top-level note the parent is the root at 0, and focusing there brings back the whole
    // outline.
    if (top > 0)
        m_view->focusOn(m_view->outlineModel()->parentOf(top));
}
