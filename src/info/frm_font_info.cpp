/*
 * Builds the Font Information dialog from a list of InfoFace values. A list of faces sits above
 * one caption and one read-only box for each InfoFieldNames entry, all placed in twips inside a
 * scroll area, with the note and the Copy, Open folder and Close buttons below it. Picking a face
 * fills each box from that face's field of the same name. Copy puts InfoClipboardText on the
 * clipboard, and Open folder emits OpenFolder with the file's folder. On its first showing the
 * dialog shrinks to the room WindowRoom allows and turns scrolling on, and a focus watch brings
 * the focused box into view.
 */
#include "info/frm_font_info.h"

#include "base/form_tools.h"
#include "base/screen_reader.h"
#include "base/twips.h"
#include "platform/window_room.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace glyphor {

namespace {

// "Licence address" gives "txtLicenceAddress".
QString boxName(const QString &fieldName)
{
    // Split skips empty words, so a doubled blank in a caption adds nothing to the box name.
    QString name = QStringLiteral("txt");
    for (const QString &word : fieldName.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        name += word.left(1).toUpper() + word.mid(1);
    return name;
}

void setBoxText(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setText(text);
        // The cursor goes back to the start, so a long value shows its beginning rather than its
        // end.
        line->setCursorPosition(0);
    } else if (auto *lines = qobject_cast<QPlainTextEdit *>(box)) {
        lines->setPlainText(text);
    }
}

} // namespace

frmFontInfo::frmFontInfo(std::vector<InfoFace> faces, const QFont &formFont, QWidget *mainWindow)
    : QDialog(mainWindow), m_faces(std::move(faces))
{
    setObjectName(QStringLiteral("frmFontInfo"));
    setWindowTitle(QStringLiteral("Font Information"));
    SetUpDialog(*this, DialogPlace::AboveOwner);
    setModal(true);
    setFont(formFont);
    QFont controlFont = formFont;
    controlFont.setBold(false);
    // Every TwipsRect below is given this dpi; without a screen, 96 is used.
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;

    // The faces and the fields lie in an area that scrolls where the screen
    // is too small for the whole dialog; the note and the buttons stay
    // below it.
    scrFields = new QScrollArea(this);
    scrFields->setObjectName(QStringLiteral("scrFields"));
    scrFields->setFrameShape(QFrame::NoFrame);
    scrFields->setFocusPolicy(Qt::NoFocus);
    // Both scroll bars stay off at the design size; fitScreen turns them on only when it shortens
    // or narrows the dialog.
    scrFields->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrFields->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("fraFields"));

    lblFaces = new QLabel(QStringLiteral("F&aces:"), fields);
    lblFaces->setObjectName(QStringLiteral("lblFaces"));
    lblFaces->move(TwipsRect(120, 90, 0, 0, dpi).topLeft());
    lblFaces->adjustSize();
    lstFaces = new QListWidget(fields);
    lstFaces->setObjectName(QStringLiteral("lstFaces"));
    lstFaces->setFont(controlFont);
    lstFaces->setGeometry(TwipsRect(120, 330, 7560, 780, dpi));
    lblFaces->setBuddy(lstFaces);
    lstFaces->setAccessibleName(QStringLiteral("Faces"));
    for (const InfoFace &face : m_faces)
        lstFaces->addItem(face.label);

    // Sizes in twips: a one-line box is 285 high with a step of 315, and a box of several lines is
    // 600 high with a step of 645. The first field starts at 1230, which is 120 below the list's
    // bottom at 330 + 780.
    constexpr int LineHeight = 285, LineStep = 315, BoxHeight = 600, BoxStep = 645;
    int top = 1230;
    QWidget *previous = lstFaces;
    for (const InfoField &field : InfoFieldNames()) {
        auto *caption = new QLabel(field.name + u':', fields);
        // The caption shares the box's name after "lbl": "Licence address" gives
        // "lblLicenceAddress".
        caption->setObjectName(QStringLiteral("lbl") + boxName(field.name).mid(3));
        caption->move(TwipsRect(120, top + 45, 0, 0, dpi).topLeft());
        caption->adjustSize();
        QWidget *box = nullptr;
        if (field.multiLine) {
            auto *lines = new QPlainTextEdit(fields);
            lines->setReadOnly(true);
            lines->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            lines->setTabChangesFocus(true);
            lines->setGeometry(TwipsRect(1680, top, 6000, BoxHeight, dpi));
            box = lines;
            top += BoxStep;
        } else {
            auto *line = new QLineEdit(fields);
            line->setReadOnly(true);
            line->setGeometry(TwipsRect(1680, top, 6000, LineHeight, dpi));
            box = line;
            top += LineStep;
        }
        box->setObjectName(boxName(field.name));
        box->setFont(controlFont);
        // A screen reader names each value by its caption.
        caption->setBuddy(box);
        // Tab order runs from the list of faces through the boxes in field order, then on to the
        // buttons.
        setTabOrder(previous, box);
        previous = box;
        m_captions.push_back(caption);
        m_boxes.push_back(box);
    }

    // A margin of 90 twips is left below the last box; top is now the height of the field area.
    top += 90;
    fields->resize(TwipsRect(0, 0, 7800, top, dpi).size());
    scrFields->setWidget(fields);
    // The scroll area starts exactly as large as the fields, so nothing scrolls until fitScreen
    // makes it smaller.
    scrFields->setGeometry(QRect(QPoint(0, 0), fields->size()));
    lblNote = new QuietLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setGeometry(TwipsRect(120, top + 60, 3500, 255, dpi));
    cmdCopy = new QPushButton(QStringLiteral("&Copy"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdCopy->setGeometry(TwipsRect(3720, top, 1200, 375, dpi));
    cmdCopy->setAutoDefault(false);
    cmdOpenFolder = new QPushButton(QStringLiteral("&Open folder"), this);
    cmdOpenFolder->setObjectName(QStringLiteral("cmdOpenFolder"));
    cmdOpenFolder->setGeometry(TwipsRect(5040, top, 1320, 375, dpi));
    cmdOpenFolder->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(TwipsRect(6480, top, 1200, 375, dpi));
    cmdClose->setDefault(true);
    for (QPushButton *button : {cmdCopy, cmdOpenFolder, cmdClose}) {
        setTabOrder(previous, button);
        previous = button;
    }
    // The height is the buttons' top, plus their 375 twips, plus a bottom margin of 120.
    m_designSize = TwipsRect(0, 0, 7800, top + 375 + 120, dpi).size();
    setFixedSize(m_designSize);
    KeepCaptionsWhole(*this);

    connect(lstFaces, &QListWidget::currentRowChanged, this, &frmFontInfo::lstFaces_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmFontInfo::cmdCopy_Click);
    connect(cmdOpenFolder, &QPushButton::clicked, this, &frmFontInfo::cmdOpenFolder_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // A box that takes the focus is shown whole; the scroll area itself
    // would bring no more than its text cursor into view.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this, dpi](QWidget *, QWidget *now) {
        QWidget *fields = scrFields->widget();
        // Focus moving to a button, or out of the dialog, leaves the scroll position alone.
        if (!now || !fields->isAncestorOf(now))
            return;
        const QRect box(now->mapTo(fields, QPoint(0, 0)), now->size());
        const int gap = TwipsToPixels(45, dpi);
        // ensureVisible takes a centre point and margins. Half the box's size plus the gap brings
        // the whole box into view, with 45 twips to spare on each side.
        scrFields->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + gap,
                                 box.height() / 2 + gap);
    });

    if (!m_faces.empty())
        lstFaces->setCurrentRow(0);
    // This call is explicit because an empty list fires no row change; the boxes are then cleared
    // and Copy and Open folder are disabled.
    lstFaces_Click();
    lstFaces->setFocus();
}

frmFontInfo::~frmFontInfo()
{
    // The boxes lose the focus while the dialog is taken down.
    disconnect(m_focusWatch);
}

void frmFontInfo::showEvent(QShowEvent *event)
{
    // Fitting and placing happen only on the first showing; later showings keep the size and place
    // the dialog already has.
    if (!m_placed) {
        m_placed = true;
        // The dialog is fitted before it is placed, so the placing uses the fitted frame size.
        fitScreen();
        if (parentWidget())
            move(PlaceAboveCentre(parentWidget()->frameGeometry(), frameGeometry().size()));
        KeepOnScreen(*this);
    }
    QDialog::showEvent(event);
}

void frmFontInfo::fitScreen()
{
    const QSize room = WindowRoom(*this);
    QSize fitted = m_designSize.boundedTo(room);
    const int shorter = m_designSize.height() - fitted.height();
    // The scroll bar of fields that scroll up and down comes beside them.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrFields);
    // When the height is cut, the width grows by the scroll bar's width, up to the room, so the
    // fields keep their design width beside the bar.
    if (shorter > 0)
        fitted.setWidth(std::min(m_designSize.width() + bar, room.width()));
    if (fitted == size())
        return;
    // The buttons keep to the right edge, the note to the left one while
    // there is room.
    const int wider = fitted.width() - m_designSize.width();
    if (shorter > 0)
        scrFields->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A horizontal bar is allowed only when the fitted width cannot hold the fields, plus the
    // vertical bar if it is shown.
    if (fitted.width() < m_designSize.width() + (shorter > 0 ? bar : 0))
        scrFields->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFixedSize(fitted);
    // Design 520×700 with room 800×500 and a 16-pixel bar: shorter is 200 and fitted is 536×500.
    // The scroll area becomes 536 wide and 200 pixels shorter, and the buttons move 16 right and
    // 200 up.
    scrFields->resize(fitted.width(), scrFields->height() - shorter);
    // The note moves left only when the dialog is narrower than its design; it never moves right.
    lblNote->move(lblNote->pos() + QPoint(std::min(wider, 0), -shorter));
    for (QPushButton *button : {cmdCopy, cmdOpenFolder, cmdClose})
        button->move(button->pos() + QPoint(wider, -shorter));
}

const InfoFace *frmFontInfo::selectedFace() const
{
    const int row = lstFaces->currentRow();
    // The current row is -1 when nothing is selected or the list is empty.
    if (row < 0 || row >= int(m_faces.size()))
        return nullptr;
    return &m_faces[std::size_t(row)];
}

void frmFontInfo::lstFaces_Click()
{
    const InfoFace *face = selectedFace();
    const std::vector<InfoField> names = InfoFieldNames();
    // m_boxes was built in InfoFieldNames order, so box i belongs to names[i].
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        QString value;
        if (face) {
            // A field the face lacks leaves its box empty, as it does for every field but File and
            // Size on an unreadable face.
            for (const InfoField &field : face->fields)
                if (field.name == names[i].name)
                    value = field.value;
        }
        setBoxText(m_boxes[i], value);
    }
    lblNote->setText(face && !face->readable ? CannotReadText() : QString());
    cmdCopy->setEnabled(face != nullptr);
    cmdOpenFolder->setEnabled(face && !face->path.isEmpty());
}

void frmFontInfo::cmdCopy_Click()
{
    if (const InfoFace *face = selectedFace())
        QGuiApplication::clipboard()->setText(InfoClipboardText(*face));
}

void frmFontInfo::cmdOpenFolder_Click()
{
    const InfoFace *face = selectedFace();
    if (!face || face->path.isEmpty())
        return;
    const qsizetype slash = face->path.lastIndexOf(QLatin1Char('/'));
    // The folder keeps its trailing slash: "/usr/share/fonts/a.ttf" gives "/usr/share/fonts/". A
    // path with no slash, or only a leading one, gives "/".
    Q_EMIT OpenFolder(slash <= 0 ? QStringLiteral("/") : face->path.left(slash + 1));
}

} // namespace glyphor
