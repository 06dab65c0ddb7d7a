#include "preview/frm_text.h"

#include "app/error_advice.h"
#include "app/globals.h"
#include "app/services.h"
#include "app/twips.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/font_system.h"
#include "platform/runtime_error.h"
#include "preview/list_file.h"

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

// The busy pointer over a widget for the length of a step.
class BusyPointer
{
public:
    explicit BusyPointer(QWidget *widget)
        : m_widget(widget)
    {
        m_widget->setCursor(Qt::WaitCursor);
    }
    ~BusyPointer() { m_widget->unsetCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    QWidget *m_widget;
};

bool isEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

frmText::frmText(Services &services, QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmText"));
    setWindowTitle(QStringLiteral("Sample Text"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    QFont formFont(m_services.fonts.ResolveFamily(QStringLiteral("MS Sans Serif")));
    formFont.setPointSizeF(8.25);
    formFont.setBold(true);
    setFont(formFont);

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
    txtURL = new QPlainTextEdit(this);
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

QString frmText::textFilePath() const
{
    return m_services.globals.AppDir + TextFileName;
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
    const QString path = textFilePath();
    try {
        if (!fileExists(path) || fileLength(path) == 0)
            return;
        clearList();
        readListFile(path, ListDialogLimit, [this](const ListRecord &record) {
            TitleArray.append(record.first);
            TextArray.append(record.second);
            addListEntry(record.first);
        });
    } catch (const RuntimeError &error) {
        ReportError(m_services.dialogs, error);
    }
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

void frmText::addListEntry(const QString &title)
{
    int row = lstDesc->count();
    // Entries equal apart from case keep the order in which they were added.
    while (row > 0
           && QString::compare(lstDesc->item(row - 1)->text(), title, Qt::CaseInsensitive) > 0)
        --row;
    lstDesc->insertItem(row, title);
}

int frmText::findListEntryExact(const QString &text) const
{
    for (int row = 0; row < lstDesc->count(); ++row) {
        if (QString::compare(lstDesc->item(row)->text(), text, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void frmText::clearList()
{
    lstDesc->clear();
    TitleArray.clear();
    TextArray.clear();
}

void frmText::txtDesc_Change()
{
    const QString title = txtDesc->text().trimmed();
    cmdAdd->setEnabled(findListEntryExact(title) < 0 && !title.isEmpty()
                       && !txtURL->toPlainText().trimmed().isEmpty());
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
    const qsizetype entries = std::min<qsizetype>(lstDesc->count(), TitleArray.size());
    for (qsizetype k = 0; k < entries; ++k) {
        if (TitleArray[k] == title) {
            txtDesc->setText(title);
            QString text = TextArray[k];
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            txtURL->setPlainText(text);
            return;
        }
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
    try {
        appendListRecord(textFilePath(), {title, text});
    } catch (const RuntimeError &error) {
        // The boxes keep what was typed, so the user can try again.
        ReportError(m_services.dialogs, error);
        return;
    }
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
    const QString path = textFilePath();
    BusyPointer busy(this);

    // Every record is read, not only the listed ones, so that records beyond
    // the list's limit survive; the new file replaces the old one in one step.
    try {
        if (fileExists(path)) {
            QList<ListRecord> kept;
            for (const ListRecord &record : readListFile(path)) {
                if (record.first != title)
                    kept.append(record);
            }
            replaceListFile(path, m_services.globals.AppDir + ScratchFileName, kept);
        }
    } catch (const RuntimeError &error) {
        ReportError(m_services.dialogs, error);
    }

    txtDesc->clear();
    txtURL->clear();
    bool hasRecords = false;
    try {
        hasRecords = fileExists(path) && fileLength(path) > 0;
    } catch (const RuntimeError &) {
        hasRecords = false;
    }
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
