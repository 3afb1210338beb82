// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Dialog.h"

#include "core/document/Prompter.h"
#include "app/ui/InputPanel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

QSize DialogUnitsToPixels(const QWidget* widget, int cx, int cy)
{
    const QFontMetrics metrics(widget->font());
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int baseX = (alphabetWidth / 26 + 1) / 2;
    const int baseY = metrics.height();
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

CDialog::CDialog(QWidget* parent) : QDialog(parent)
{
    m_body = new QWidget(this);
    m_buttons = new QDialogButtonBox(Qt::Horizontal, this);
    m_ok = m_buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_body, 1);
    layout->addWidget(m_buttons);
}

int CDialog::DoModal()
{
    OnInitDialog();
    if (m_dialogUnits.isValid()) {
        layout()->activate();
        const QSize bodyHint = m_body->sizeHint();
        const QSize frame = sizeHint() - bodyHint;
        const QSize body = DialogUnitsToPixels(this, m_dialogUnits.width(), m_dialogUnits.height())
                               .expandedTo(bodyHint);
        resize((body + frame).expandedTo(minimumSizeHint()));
    }
    return exec() == IDOK ? IDOK : IDCANCEL;
}

void CDialog::EndDialog(int result)
{
    done(result);
}

void CDialog::UpdateData(bool save)
{
    DoDataExchange(save);
}

void CDialog::accept()
{
    OnOK();
}

void CDialog::reject()
{
    OnCancel();
}

void CDialog::OnInitDialog()
{
    UpdateData(false);
}

void CDialog::OnOK()
{
    UpdateData(true);
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(bool) {}

QPushButton* CDialog::AddCancelButton()
{
    QPushButton* cancel =
        m_buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    return cancel;
}

void CDialog::SetDialogSize(int cx, int cy)
{
    m_dialogUnits = QSize(cx, cy);
}

void CDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ApplyInputPanelPreference(this);
}

// ---------------------------------------------------------------------------------------------

CPropertyPage::CPropertyPage(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption)
{}

void CPropertyPage::UpdateData(bool save)
{
    DoDataExchange(save);
}

void CPropertyPage::DoDataExchange(bool) {}

void CPropertyPage::OnInitDialog()
{
    UpdateData(false);
}

void CPropertyPage::OnSetActive()
{
    if (!m_bShown) {
        m_bShown = true;
        OnInitDialog();
    }
}

void CPropertyPage::OnKillActive()
{
    UpdateData(true);
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

// ---------------------------------------------------------------------------------------------

CPropertySheet::CPropertySheet(QWidget* parent) : CDialog(parent)
{
    m_tabs = new QTabWidget(Body());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
}

void CPropertySheet::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    m_tabs->addTab(page, page->GetCaption());
}

int CPropertySheet::GetPageCount() const
{
    return m_tabs->count();
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return static_cast<CPropertyPage*>(m_tabs->widget(index));
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return m_nActive >= 0 ? GetPage(m_nActive) : nullptr;
}

int CPropertySheet::GetActiveIndex() const
{
    return m_nActive;
}

void CPropertySheet::SetActivePage(int index)
{
    if (m_bRunning)
        m_tabs->setCurrentIndex(index);
    else
        m_nStartPage = index;
}

void CPropertySheet::OnInitDialog()
{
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

void CPropertySheet::OnTabChanged(int index)
{
    if (!m_bRunning || index == m_nActive)
        return;
    if (CPropertyPage* leaving = GetActivePage())
        leaving->OnKillActive();
    m_nActive = index;
    if (CPropertyPage* page = GetActivePage())
        page->OnSetActive();
}

void CPropertySheet::OnOK()
{
    if (CPropertyPage* active = GetActivePage())
        active->OnKillActive();
    for (int i = 0; i < GetPageCount(); ++i) {
        if (GetPage(i)->WasShown())
            GetPage(i)->OnOK();
    }
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (GetPage(i)->WasShown())
            GetPage(i)->OnCancel();
    }
    EndDialog(IDCANCEL);
}
