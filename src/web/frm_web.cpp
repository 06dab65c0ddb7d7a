#include "web/frm_web.h"

#include "base/error_advice.h"
#include "base/error_trap.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "base/services.h"
#include "base/twips.h"
#include "platform/dialogs.h"
#include "platform/runtime_error.h"
#include "web/site_list.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace glyphor {

namespace {

const QString DoubleQuoteRefused = QStringLiteral(
    "A site name or Internet address cannot contain a double quote (\"), because url.txt "
    "cannot store it.  Please leave it out; in an address it can be written as %22.");

bool isEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

frmWeb::frmWeb(Services &services, QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_services(services)
    , m_sites(SiteListPath(services.globals), SiteScratchPath(services.globals))
{
    setObjectName(QStringLiteral("frmWeb"));
    setWindowTitle(QStringLiteral("Internet Sites"));
    // A fixed dialog frame without minimize or maximize box; as a dialog
    // owned by the main window it stays out of the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(FormFont(m_services.fonts));

    createControls();
    placeControls();
    ReadURLIntoArray();
}

frmWeb::~frmWeb() = default;

void frmWeb::createControls()
{
    Label1_2 = new QLabel(QStringLiteral("Site &Name:"), this);
    Label1_2->setObjectName(QStringLiteral("Label1_2"));
    txtSiteName = new QLineEdit(this);
    txtSiteName->setObjectName(QStringLiteral("txtSiteName"));
    Label1_2->setBuddy(txtSiteName);

    Label1_1 = new QLabel(QStringLiteral("In&ternet Address:"), this);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    txtURL = new QLineEdit(this);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    Label1_1->setBuddy(txtURL);

    Label1_0 = new QLabel(QStringLiteral("&Sites:"), this);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    lstSites = new QListWidget(this);
    lstSites->setObjectName(QStringLiteral("lstSites"));
    lstSites->setSelectionMode(QAbstractItemView::SingleSelection);
    Label1_0->setBuddy(lstSites);

    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdRemove = new QPushButton(QStringLiteral("&Remove"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Only the address box makes Add the default button; Qt's automatic
    // default would let Enter in the name box add the site.
    for (QPushButton *button : {cmdAdd, cmdRemove, cmdClose})
        button->setAutoDefault(false);
    cmdAdd->setEnabled(false);
    cmdRemove->setEnabled(false);

    for (QLabel *label : {Label1_2, Label1_1, Label1_0})
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);

    txtSiteName->installEventFilter(this);
    txtURL->installEventFilter(this);

    connect(txtSiteName, &QLineEdit::textChanged, this, &frmWeb::txtSiteName_Change);
    connect(txtURL, &QLineEdit::textChanged, this, &frmWeb::txtURL_Change);
    connect(lstSites, &QListWidget::itemSelectionChanged, this, &frmWeb::lstSites_Click);
    // A click on the entry already selected shows it again.
    connect(lstSites, &QListWidget::itemClicked, this, &frmWeb::lstSites_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmWeb::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmWeb::cmdRemove_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmWeb::placeControls()
{
    const double dpi = logicalDpiX();
    setFixedSize(TwipsRect(0, 0, 4650, 3450, dpi).size());

    // The labels are sized to their text and keep their right edge just left
    // of the boxes (which start at 1380), so a wider substitute font does not
    // run into them; the longest still fits between the form's edge and the box.
    const int labelRight = TwipsToPixels(1365, dpi);
    const auto placeLabel = [&](QLabel *label, int left, int top) {
        const int width =
            std::max(labelRight - TwipsToPixels(left, dpi), label->sizeHint().width());
        label->setGeometry(labelRight - width, TwipsToPixels(top, dpi), width,
                           label->sizeHint().height());
    };
    placeLabel(Label1_2, 540, 210);
    txtSiteName->setGeometry(TwipsRect(1380, 180, 3105, 285, dpi));
    placeLabel(Label1_1, 105, 540);
    txtURL->setGeometry(TwipsRect(1380, 510, 3105, 285, dpi));
    placeLabel(Label1_0, 930, 1020);
    lstSites->setGeometry(TwipsRect(1380, 990, 3135, 1815, dpi));
    cmdAdd->setGeometry(TwipsRect(660, 2940, 1200, 375, dpi));
    cmdRemove->setGeometry(TwipsRect(2010, 2940, 1200, 375, dpi));
    cmdClose->setGeometry(TwipsRect(3330, 2940, 1200, 375, dpi));
}

void frmWeb::showList()
{
    lstSites->clear();
    lstSites->addItems(m_sites.SortedTitles());
}

void frmWeb::ReadURLIntoArray()
{
    // The names read before a failure stay listed.
    RunHandler(*this, [this] {
        if (!m_sites.HasContent())
            return;
        lstSites->clear();
        m_sites.Load();
        showList();
    }, [this](const RuntimeError &error) {
        showList();
        ReportError(m_services.dialogs, error);
    });
}

QStringList frmWeb::ListNames() const
{
    QStringList names;
    names.reserve(lstSites->count());
    for (int row = 0; row < lstSites->count(); ++row)
        names.append(lstSites->item(row)->text());
    return names;
}

void frmWeb::showEvent(QShowEvent *event)
{
    // The window frame is known only once the window exists, and the place
    // depends on the dialog's outer height.
    if (!m_placed && parentWidget()) {
        m_placed = true;
        move(PlaceAboveCentre(parentWidget()->frameGeometry(), frameGeometry().size()));
    }
    QDialog::showEvent(event);
}

void frmWeb::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closing(ListNames());
    }
    QDialog::done(result);
}

void frmWeb::clearList()
{
    lstSites->clear();
    m_sites.Clear();
}

void frmWeb::txtSiteName_Change()
{
    const QString name = txtSiteName->text().trimmed();
    cmdAdd->setEnabled(m_sites.FindTitle(name) < 0 && !name.isEmpty()
                       && !txtURL->text().trimmed().isEmpty());
}

void frmWeb::txtSiteName_GotFocus()
{
    txtSiteName->selectAll();
}

void frmWeb::txtURL_Change()
{
    txtSiteName_Change();
}

void frmWeb::txtURL_GotFocus()
{
    txtURL->selectAll();
    cmdAdd->setDefault(true);
}

void frmWeb::txtURL_LostFocus()
{
    cmdAdd->setDefault(false);
}

void frmWeb::lstSites_Click()
{
    const QList<QListWidgetItem *> selected = lstSites->selectedItems();
    if (selected.isEmpty())
        return;
    cmdRemove->setEnabled(true);
    const QString name = selected.front()->text();
    if (const auto address = m_sites.SecondOf(name)) {
        txtSiteName->setText(name);
        txtURL->setText(*address);
    }
}

void frmWeb::cmdAdd_Click()
{
    // The boxes' texts are stored as typed, blanks included.
    const QString name = txtSiteName->text();
    const QString address = txtURL->text();
    if (!fieldCanBeStored(name) || !fieldCanBeStored(address)) {
        m_services.dialogs.MsgBox(DoubleQuoteRefused, Mb::Information,
                                  QStringLiteral("Please Note"));
        return;
    }
    // On failure the boxes keep what was typed, so the user can try again.
    if (!RunHandler(*this, m_services.dialogs, [&] { m_sites.Add({name, address}); }))
        return;
    ReadURLIntoArray();
    txtSiteName->clear();
    txtURL->clear();
    txtSiteName->setFocus();
}

void frmWeb::cmdRemove_Click()
{
    const QList<QListWidgetItem *> selected = lstSites->selectedItems();
    if (selected.isEmpty()) {
        cmdRemove->setEnabled(false);
        return;
    }
    const QString name = selected.front()->text();
    BusyPointer busy(*this);
    RunHandler(*this, m_services.dialogs, [&] { m_sites.Remove(name); });

    txtSiteName->clear();
    txtURL->clear();
    bool hasRecords = false;
    IgnoringErrors([&] { hasRecords = m_sites.HasContent(); });
    if (hasRecords)
        ReadURLIntoArray();
    else
        clearList();

    cmdRemove->setEnabled(false);
    txtSiteName->setFocus();
    if (lstSites->count() > 0) {
        lstSites->clearSelection();
        lstSites->setCurrentRow(0);
        lstSites->setFocus();
    }
}

bool frmWeb::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSiteName) {
        if (event->type() == QEvent::FocusIn)
            txtSiteName_GotFocus();
    } else if (watched == txtURL) {
        if (event->type() == QEvent::FocusIn)
            txtURL_GotFocus();
        else if (event->type() == QEvent::FocusOut)
            txtURL_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmWeb::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        cmdClose->click();
        return;
    }
    // As on the system's dialogs, Enter presses the button that has the
    // focus; in the address box it presses Add, the default button then.
    if (isEnterKey(event)) {
        auto *button = qobject_cast<QPushButton *>(focusWidget());
        if (button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace glyphor
