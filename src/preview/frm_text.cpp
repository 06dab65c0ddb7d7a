#include "preview/frm_text.h"

#include "base/conversions.h"
#include "base/error_advice.h"
#include "base/error_trap.h"
#include "base/form_tools.h"
#include "base/globals.h"
#include "base/services.h"
#include "base/twips.h"
#include "platform/dialogs.h"
#include "platform/runtime_error.h"
#include "preview/sample_text_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace glyphor {

namespace {

const QString TextFileName = QStringLiteral("text.txt");
const QString ScratchFileName = QStringLiteral("tmp.txt");

const QString DoubleQuoteRefused = QStringLiteral(
    "A title or sample text cannot contain a double quote (\"), because text.txt cannot "
    "store it.  Please use another character, such as two single quotes ('').");

bool isEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

frmText::frmText(Services &services, QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_services(services)
    , m_list(services.globals.AppDir + TextFileName, services.globals.AppDir + ScratchFileName)
{
    setObjectName(QStringLiteral("frmText"));
    setWindowTitle(QStringLiteral("Sample Text"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(FormFont(m_services.fonts));

    createControls();
    placeControls();
    ReadDescIntoArray();
}

frmText::~frmText() = default;

void frmText::createControls()
{
    Label1_2 = new QLabel(QStringLiteral("&Title:"), this);
    Label1_2->setObjectName(QStringLiteral("Label1_2"));
    txtDesc = new QLineEdit(this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    Label1_2->setBuddy(txtDesc);

    Label1_1 = new QLabel(QStringLiteral("Sample &Text:"), this);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    txtURL = new SampleTextBox(this);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    txtURL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtURL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtURL->setTabChangesFocus(true);
    Label1_1->setBuddy(txtURL);

    Label1_0 = new QLabel(QStringLiteral("&Existing Titles:"), this);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    lstDesc = new QListWidget(this);
    lstDesc->setObjectName(QStringLiteral("lstDesc"));
    lstDesc->setSelectionMode(QAbstractItemView::SingleSelection);
    Label1_0->setBuddy(lstDesc);

    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdRemove = new QPushButton(QStringLiteral("&Remove"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Only the text box makes Add the default button; Qt's automatic default
    // would let Enter in the title box add the text.
    for (QPushButton *button : {cmdAdd, cmdRemove, cmdClose})
        button->setAutoDefault(false);
    cmdAdd->setEnabled(false);
    cmdRemove->setEnabled(false);

    for (QLabel *label : {Label1_2, Label1_1, Label1_0})
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);

    txtDesc->installEventFilter(this);
    txtURL->installEventFilter(this);

    connect(txtDesc, &QLineEdit::textChanged, this, &frmText::txtDesc_Change);
    connect(txtURL, &QPlainTextEdit::textChanged, this, &frmText::txtURL_Change);
    connect(lstDesc, &QListWidget::itemSelectionChanged, this, &frmText::lstDesc_Click);
    // A click on the entry already selected shows it again.
    connect(lstDesc, &QListWidget::itemClicked, this, &frmText::lstDesc_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmText::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmText::cmdRemove_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmText::placeControls()
{
    const double dpi = logicalDpiX();
    setFixedSize(TwipsRect(0, 0, 4650, 4905, dpi).size());

    // The labels are sized to their text and keep their right edge just left
    // of the boxes, so a wider substitute font does not run into them.
    const int labelRight = TwipsToPixels(1350, dpi);
    const auto placeLabel = [&](QLabel *label, int left, int top) {
        const int width =
            std::max(labelRight - TwipsToPixels(left, dpi), label->sizeHint().width());
        label->setGeometry(labelRight - width, TwipsToPixels(top, dpi), width,
                           label->sizeHint().height());
    };
    placeLabel(Label1_2, 990, 210);
    txtDesc->setGeometry(TwipsRect(1380, 180, 3105, 285, dpi));
    placeLabel(Label1_1, 420, 540);
    txtURL->setGeometry(TwipsRect(1380, 510, 3105, 1875, dpi));
    placeLabel(Label1_0, 330, 2490);
    lstDesc->setGeometry(TwipsRect(1380, 2460, 3135, 1815, dpi));
    cmdAdd->setGeometry(TwipsRect(660, 4410, 1200, 375, dpi));
    cmdRemove->setGeometry(TwipsRect(2010, 4410, 1200, 375, dpi));
    cmdClose->setGeometry(TwipsRect(3330, 4410, 1200, 375, dpi));
}

// The text box's text with its line breaks as CR LF, as the file keeps them.
QString frmText::typedText() const
{
    QString text = txtURL->toPlainText();
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void frmText::ReadDescIntoArray()
{
    // The titles read before a failure stay listed.
    RunHandler(*this, [this] {
        if (!m_list.HasContent())
            return;
        lstDesc->clear();
        m_list.Load();
        lstDesc->addItems(m_list.SortedTitles());
    }, [this](const RuntimeError &error) {
        lstDesc->clear();
        lstDesc->addItems(m_list.SortedTitles());
        ReportError(m_services.dialogs, error);
    });
}

QStringList frmText::ListTitles() const
{
    QStringList titles;
    titles.reserve(lstDesc->count());
    for (int row = 0; row < lstDesc->count(); ++row)
        titles.append(lstDesc->item(row)->text());
    return titles;
}

void frmText::showEvent(QShowEvent *event)
{
    // The window frame is known only once the window exists, and the place
    // depends on the dialog's outer height.
    if (!m_placed && parentWidget()) {
        m_placed = true;
        move(PlaceAboveCentre(parentWidget()->frameGeometry(), frameGeometry().size()));
    }
    QDialog::showEvent(event);
}

void frmText::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closing(ListTitles());
    }
    QDialog::done(result);
}

void frmText::clearList()
{
    lstDesc->clear();
    m_list.Clear();
}

void frmText::txtDesc_Change()
{
    const QString title = Trim(txtDesc->text());
    cmdAdd->setEnabled(m_list.FindTitle(title) < 0 && !title.isEmpty()
                       && !Trim(txtURL->toPlainText()).isEmpty());
}

void frmText::txtDesc_GotFocus()
{
    txtDesc->selectAll();
}

void frmText::txtURL_Change()
{
    txtDesc_Change();
}

void frmText::txtURL_GotFocus()
{
    txtURL->selectAll();
    cmdAdd->setDefault(true);
}

void frmText::txtURL_LostFocus()
{
    cmdAdd->setDefault(false);
}

void frmText::lstDesc_Click()
{
    const QList<QListWidgetItem *> selected = lstDesc->selectedItems();
    if (selected.isEmpty())
        return;
    cmdRemove->setEnabled(true);
    const QString title = selected.front()->text();
    if (const auto stored = m_list.SecondOf(title)) {
        txtDesc->setText(title);
        QString text = *stored;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        txtURL->SetText(text);
    }
}

void frmText::cmdAdd_Click()
{
    const QString title = txtDesc->text();
    const QString text = typedText();
    if (!fieldCanBeStored(title) || !fieldCanBeStored(text)) {
        m_services.dialogs.MsgBox(DoubleQuoteRefused, Mb::Information,
                                  QStringLiteral("Please Note"));
        return;
    }
    // On failure the boxes keep what was typed, so the user can try again.
    if (!RunHandler(*this, m_services.dialogs, [&] { m_list.Add({title, text}); }))
        return;
    ReadDescIntoArray();
    txtDesc->clear();
    txtURL->clear();
    txtDesc->setFocus();
}

void frmText::cmdRemove_Click()
{
    const QList<QListWidgetItem *> selected = lstDesc->selectedItems();
    if (selected.isEmpty()) {
        cmdRemove->setEnabled(false);
        return;
    }
    const QString title = selected.front()->text();
    BusyPointer busy(*this);
    RunHandler(*this, m_services.dialogs, [&] { m_list.Remove(title); });

    txtDesc->clear();
    txtURL->clear();
    bool hasRecords = false;
    IgnoringErrors([&] { hasRecords = m_list.HasContent(); });
    if (hasRecords)
        ReadDescIntoArray();
    else
        clearList();

    cmdRemove->setEnabled(false);
    txtDesc->setFocus();
    if (lstDesc->count() > 0) {
        lstDesc->clearSelection();
        lstDesc->setCurrentRow(0);
        lstDesc->setFocus();
    }
}

bool frmText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtDesc) {
        if (event->type() == QEvent::FocusIn)
            txtDesc_GotFocus();
    } else if (watched == txtURL) {
        if (event->type() == QEvent::FocusIn) {
            txtURL_GotFocus();
        } else if (event->type() == QEvent::FocusOut) {
            txtURL_LostFocus();
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (isEnterKey(key)) {
                // Enter belongs to the default button; Ctrl+Enter types a line break.
                if (key->modifiers() & Qt::ControlModifier)
                    txtURL->insertPlainText(QStringLiteral("\n"));
                else if (cmdAdd->isDefault() && cmdAdd->isEnabled())
                    cmdAdd->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmText::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        cmdClose->click();
        return;
    }
    // As on the system's dialogs, Enter presses the button that has the focus.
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
