/*
 * Builds the Sample Text dialog, a TitledListDialog that pairs titles with multi-line samples kept
 * in text.txt under AppDir, with tmp.txt as its scratch file. The constructor creates the
 * controls, places them, and only then reads the stored titles. The Second methods move the sample
 * between the box, which uses "\n", and its stored form, which uses "\r\n". Enter in the sample
 * box is redirected to the default Add button.
 */
#include "preview/frm_text.h"

#include "base/globals.h"
#include "base/services.h"
#include "base/twips.h"
#include "preview/sample_text_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>


namespace glyphor {

namespace {

const QString TextFileName = QStringLiteral("text.txt");
const QString ScratchFileName = QStringLiteral("tmp.txt");

// Handed to the base dialog as its text for refusing titles or samples.
const QString DoubleQuoteRefused = QStringLiteral(
    "A title or sample text cannot contain a double quote (\"), because text.txt cannot "
    "store it.  Please use another character, such as two single quotes ('').");

} // namespace

frmText::frmText(Services &services, QWidget *mainWindow)
    : TitledListDialog(services,
                       TitledListFile(services.globals.AppDir + TextFileName,
                                      services.globals.AppDir + ScratchFileName),
                       DoubleQuoteRefused, mainWindow)
{
    setObjectName(QStringLiteral("frmText"));
    setWindowTitle(QStringLiteral("Sample Text"));

    createControls();
    placeControls();
    // Runs last, once every control exists and is placed.
    ReadDescIntoArray();
}

frmText::~frmText() = default;

void frmText::createControls()
{
    txtDesc = new QLineEdit(this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    Label1_2 = MakeCaption(QStringLiteral("&Title:"), "Label1_2", *txtDesc);

    txtURL = new SampleTextBox(this);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    txtURL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtURL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves focus instead of inserting a tab, so the multi-line box does not trap the
    // keyboard.
    txtURL->setTabChangesFocus(true);
    Label1_1 = MakeCaption(QStringLiteral("Sample &Text:"), "Label1_1", *txtURL);

    lstDesc = new QListWidget(this);
    lstDesc->setObjectName(QStringLiteral("lstDesc"));
    Label1_0 = MakeCaption(QStringLiteral("&Existing Titles:"), "Label1_0", *lstDesc);

    const Buttons buttons = MakeButtons();
    cmdAdd = buttons.add;
    cmdRemove = buttons.remove;
    cmdClose = buttons.close;

    SetControls({txtDesc, txtURL, lstDesc, cmdAdd, cmdRemove, cmdClose});
    // The Add button's state is re-evaluated on every edit of the sample.
    connect(txtURL, &QPlainTextEdit::textChanged, this, &frmText::UpdateAdd);
}

void frmText::placeControls()
{
    const double dpi = logicalDpiX();
    // Geometry is given in twips and converted with the screen's logical dpi.
    setFixedSize(TwipsRect(0, 0, 4650, 4905, dpi).size());

    // The captions end just left of the boxes.
    const int labelRight = 1350;
    PlaceLabel(*Label1_2, labelRight, 990, 210);
    txtDesc->setGeometry(TwipsRect(1380, 180, 3105, 285, dpi));
    PlaceLabel(*Label1_1, labelRight, 420, 540);
    txtURL->setGeometry(TwipsRect(1380, 510, 3105, 1875, dpi));
    PlaceLabel(*Label1_0, labelRight, 330, 2490);
    lstDesc->setGeometry(TwipsRect(1380, 2460, 3135, 1815, dpi));
    PlaceButtons(4410);
}

QString frmText::SecondText() const
{
    QString text = txtURL->toPlainText();
    // Line separators become "\n" first so they also turn into CRLF, e.g. "a\nb" is stored as
    // "a\r\nb".
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void frmText::ShowSecond(const QString &stored)
{
    QString text = stored;
    // This reverses SecondText; a lone "\r" is kept as it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtURL->SetText(text);
}

void frmText::ClearSecond()
{
    txtURL->clear();
}

void frmText::SelectSecond()
{
    txtURL->selectAll();
}

bool frmText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtURL && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Covers both the main Return key and the keypad Enter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter belongs to the default button; Ctrl+Enter types a line break.
            if (key->modifiers() & Qt::ControlModifier)
                txtURL->insertPlainText(QStringLiteral("\n"));
            else if (AddButton().isDefault() && AddButton().isEnabled())
                AddButton().click();
            // Enter is consumed even when Add is disabled or not the default button, so a plain
            // Enter never types a line break.
            return true;
        }
    }
    // All other keys and watched objects go to the base dialog's filter.
    return TitledListDialog::eventFilter(watched, event);
}

} // namespace glyphor
