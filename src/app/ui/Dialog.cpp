// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Dialog.h"

#include "app/Prompter.h"
#include "app/ui/InputPanel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

// Runs modal dialogs that copy members into controls at the start and back on OK, either as one
// body or as pages under tabs. DoModal() calls OnInitDialog(), and Qt's accept() and reject() are
// routed to OnOK() and OnCancel(), which end the dialog through EndDialog(). A paged dialog does
// the exchange page by page: a page loads when first activated and saves when left, with
// OnTabChanged() driving both.
QSize DialogUnitsToPixels(const QWidget* widget, int cx, int cy)
{
    const QFontMetrics metrics(widget->font());
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The string has 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds it. A width of 390 gives 15, then 16 / 2 = 8 for an average of 7.5.
    const int baseX = (alphabetWidth / 26 + 1) / 2;
    const int baseY = metrics.height();
    // Multiplied before dividing, to keep the fraction: 50 units at a base of 7 are 350 / 4 = 87
    // pixels, where 7 / 4 first would leave only 50.
    return {cx * baseX / 4, cy * baseY / 8};
}

void ExchangeCheck(bool save, QCheckBox* box, int& value)
{
    if (save)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value == 1);
}

void ExchangeText(bool save, QLineEdit* edit, QString& value)
{
    if (save)
        value = edit->text();
    else
        edit->setText(value);
}

// ---------------------------------------------------------------------------------------------

Dialog::Dialog(QWidget* parent) : QDialog(parent)
{
    m_body = new QWidget(this);
    m_buttons = new QDialogButtonBox(Qt::Horizontal, this);
    m_ok = m_buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &Dialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &Dialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_body, 1);
    layout->addWidget(m_buttons);
}

int Dialog::DoModal()
{
    OnInitDialog();
    // Without a call to SetDialogSize the size stays invalid and the layout alone decides how
    // large the dialog is.
    if (m_dialogUnits.isValid()) {
        layout()->activate();
        const QSize bodyHint = m_body->sizeHint();
        // What the dialog needs around its body: margins, spacing and the button row. It is added
        // back below, since the dialog units measure the body only.
        const QSize frame = sizeHint() - bodyHint;
        const QSize body = DialogUnitsToPixels(this, m_dialogUnits.width(), m_dialogUnits.height())
                               .expandedTo(bodyHint);
        resize((body + frame).expandedTo(minimumSizeHint()));
    }
    // A result other than Accepted, whatever number EndDialog was given, comes back as Rejected.
    return exec() == Accepted ? Accepted : Rejected;
}

void Dialog::EndDialog(int result)
{
    // Must go to done() and not to accept() or reject(), which lead back through OnOK() or
    // OnCancel() to here.
    done(result);
}

void Dialog::UpdateData(bool save)
{
    DoDataExchange(save);
}

void Dialog::accept()
{
    OnOK();
}

void Dialog::reject()
{
    OnCancel();
}

void Dialog::OnInitDialog()
{
    UpdateData(false);
}

void Dialog::OnOK()
{
    UpdateData(true);
    EndDialog(Accepted);
}

void Dialog::OnCancel()
{
    EndDialog(Rejected);
}

void Dialog::DoDataExchange(bool) {}

QPushButton* Dialog::AddCancelButton()
{
    QPushButton* cancel =
        m_buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    return cancel;
}

void Dialog::SetDialogSize(int cx, int cy)
{
    m_dialogUnits = QSize(cx, cy);
}

void Dialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored;
    // the input panel is set only when the program itself shows the dialog.
    if (!event->spontaneous())
        ApplyInputPanelPreference(this);
}

// ---------------------------------------------------------------------------------------------

PreferencesPage::PreferencesPage(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption)
{}

void PreferencesPage::UpdateData(bool save)
{
    DoDataExchange(save);
}

void PreferencesPage::DoDataExchange(bool) {}

void PreferencesPage::OnInitDialog()
{
    UpdateData(false);
}

void PreferencesPage::OnSetActive()
{
    // Coming back to a page does not load it again, so what was typed there earlier stays.
    if (!m_bShown) {
        m_bShown = true;
        OnInitDialog();
    }
}

void PreferencesPage::OnKillActive()
{
    UpdateData(true);
}

void PreferencesPage::OnOK() {}

void PreferencesPage::OnCancel() {}

// ---------------------------------------------------------------------------------------------

PagedDialog::PagedDialog(QWidget* parent) : Dialog(parent)
{
    m_tabs = new QTabWidget(Body());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &PagedDialog::OnTabChanged);
}

void PagedDialog::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

void PagedDialog::AddPage(PreferencesPage* page)
{
    m_tabs->addTab(page, page->GetCaption());
}

int PagedDialog::GetPageCount() const
{
    return m_tabs->count();
}

PreferencesPage* PagedDialog::GetPage(int index) const
{
    // The cast relies on AddPage being the one way a page gets into the tabs. An index out of
    // range gives nullptr.
    return static_cast<PreferencesPage*>(m_tabs->widget(index));
}

PreferencesPage* PagedDialog::GetActivePage() const
{
    return m_nActive >= 0 ? GetPage(m_nActive) : nullptr;
}

int PagedDialog::GetActiveIndex() const
{
    return m_nActive;
}

void PagedDialog::SetActivePage(int index)
{
    // Before the run the index is only remembered, and OnInitDialog checks its range. During the
    // run the tab change leads to OnTabChanged.
    if (m_bRunning)
        m_tabs->setCurrentIndex(index);
    else
        m_nStartPage = index;
}

void PagedDialog::OnInitDialog()
{
    // Set before a page is selected, because OnTabChanged ignores every change until then,
    // including the one the tab widget reports when the first page is added.
    m_bRunning = true;
    if (GetPageCount() == 0)
        return;
    if (m_nStartPage < 0 || m_nStartPage >= GetPageCount())
        m_nStartPage = 0;
    // The tab widget already shows a page before the sheet runs; only now does one become active.
    if (m_tabs->currentIndex() != m_nStartPage)
        m_tabs->setCurrentIndex(m_nStartPage);
    else
        OnTabChanged(m_nStartPage);
}

void PagedDialog::OnTabChanged(int index)
{
    if (!m_bRunning || index == m_nActive)
        return;
    // The old page saves while m_nActive still names it. At the first activation m_nActive is -1,
    // so there is no page to leave.
    if (PreferencesPage* leaving = GetActivePage())
        leaving->OnKillActive();
    m_nActive = index;
    if (PreferencesPage* page = GetActivePage())
        page->OnSetActive();
}

void PagedDialog::OnOK()
{
    // No tab change happens on OK, so the page in front has to be told here to save its controls
    // before the pages apply.
    if (PreferencesPage* active = GetActivePage())
        active->OnKillActive();
    for (int i = 0; i < GetPageCount(); ++i) {
        // A page never shown has not loaded its controls, so it has nothing to apply.
        if (GetPage(i)->WasShown())
            GetPage(i)->OnOK();
    }
    EndDialog(Accepted);
}

void PagedDialog::OnCancel()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (GetPage(i)->WasShown())
            GetPage(i)->OnCancel();
    }
    EndDialog(Rejected);
}
