/*
 * Runs a modal dialog that edits a file of two-field records, each a title and a second text. A
 * subclass builds the controls and hands them to SetControls, which wires the title box, second
 * box, list and buttons to the handlers here. The records are reached only through m_list, which
 * loads, adds, removes and finds them. The list widget mirrors m_list's sorted titles and is
 * rebuilt after each change. The second box is read and written only through SecondText,
 * ShowSecond, ClearSecond and SelectSecond. Closing emits closing once, with the titles shown.
 */
#include "base/titled_list_dialog.h"

#include "base/conversions.h"
#include "base/error_advice.h"
#include "base/error_trap.h"
#include "base/form_tools.h"
#include "base/services.h"
#include "base/twips.h"
#include "platform/dialogs.h"
#include "platform/runtime_error.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace glyphor {

TitledListDialog::TitledListDialog(Services &services, TitledListFile list, QString doubleQuoteRefused,
                                   QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_services(services)
    , m_list(std::move(list))
    , m_doubleQuoteRefused(std::move(doubleQuoteRefused))
{
    SetUpDialog(*this, DialogPlace::AboveOwner);
    setModal(true);
    setFont(FormFont(m_services.fonts));
}

TitledListDialog::~TitledListDialog() = default;

void TitledListDialog::SetControls(const Controls &controls)
{
    // SetControls must run before any handler can fire, since every handler dereferences these
    // pointers unchecked.
    m_controls = controls;
    // Only the second box makes Add the default button; Qt's automatic
    // default would let Enter in the title box add the record.
    for (QPushButton *button : {m_controls.add, m_controls.remove, m_controls.close})
        button->setAutoDefault(false);
    // Both start disabled: UpdateAdd turns Add on for a new title with a non-blank second text,
    // and a list selection turns Remove on.
    m_controls.add->setEnabled(false);
    m_controls.remove->setEnabled(false);
    m_controls.list->setSelectionMode(QAbstractItemView::SingleSelection);

    // The filter selects a box's whole text when it gains focus, and makes Add the default button
    // only while the second box has focus.
    m_controls.title->installEventFilter(this);
    m_controls.second->installEventFilter(this);

    connect(m_controls.title, &QLineEdit::textChanged, this, &TitledListDialog::UpdateAdd);
    connect(m_controls.list, &QListWidget::itemSelectionChanged, this, &TitledListDialog::list_Click);
    // A click on the entry already selected shows it again.
    connect(m_controls.list, &QListWidget::itemClicked, this, &TitledListDialog::list_Click);
    connect(m_controls.add, &QPushButton::clicked, this, &TitledListDialog::cmdAdd_Click);
    connect(m_controls.remove, &QPushButton::clicked, this, &TitledListDialog::cmdRemove_Click);
    connect(m_controls.close, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel *TitledListDialog::MakeCaption(const QString &text, const char *name, QWidget &box)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(&box);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // A list is not named by its caption as a box is; a screen reader reads
    // the caption's words as its name.
    if (qobject_cast<QAbstractItemView *>(&box) && box.accessibleName().isEmpty())
        box.setAccessibleName(QString(text).remove(u'&').remove(u':').trimmed());
    return label;
}

TitledListDialog::Buttons TitledListDialog::MakeButtons()
{
    const auto button = [this](const QString &caption, const char *name) {
        auto *made = new QPushButton(caption, this);
        made->setObjectName(QLatin1String(name));
        return made;
    };
    return {button(QStringLiteral("&Add"), "cmdAdd"), button(QStringLiteral("&Remove"), "cmdRemove"),
            button(QStringLiteral("Close"), "cmdClose")};
}

// Three 1200 by 375 twip buttons at fixed left edges 660, 2010 and 3330 twips; the caller chooses
// only their row.
void TitledListDialog::PlaceButtons(int topTwips) const
{
    const double dpi = logicalDpiX();
    m_controls.add->setGeometry(TwipsRect(660, topTwips, 1200, 375, dpi));
    m_controls.remove->setGeometry(TwipsRect(2010, topTwips, 1200, 375, dpi));
    m_controls.close->setGeometry(TwipsRect(3330, topTwips, 1200, 375, dpi));
}

// Right-aligns the label at rightTwips, as wide as the span back to leftTwips or its own size
// hint, whichever is wider, but capped at room; e.g. right 300 px, left 100 px, hint 120 px and
// room 280 px give width 200 at x 100.
void TitledListDialog::PlaceLabel(QLabel &label, int rightTwips, int leftTwips, int topTwips) const
{
    const double dpi = logicalDpiX();
    const int right = TwipsToPixels(rightTwips, dpi);
    // Never nearer the form's edge than its captions keep; held there, the
    // caption gets a slightly smaller font.
    const int room = right - TwipsToPixels(CaptionEdgeTwips, dpi);
    const int width = std::min(std::max(right - TwipsToPixels(leftTwips, dpi), label.sizeHint().width()), room);
    label.setGeometry(right - width, TwipsToPixels(topTwips, dpi), width, label.sizeHint().height());
    FitCaptionFont(label, width);
}

void TitledListDialog::showList()
{
    m_controls.list->clear();
    m_controls.list->addItems(m_list.SortedTitles());
}

void TitledListDialog::ReadListIntoArray()
{
    // The titles read before a failure stay listed.
    RunHandler(*this, [this] {
        if (!m_list.HasContent())
            return;
        m_controls.list->clear();
        // Clearing before Load means the error handler's showList lists only what this load read,
        // never stale titles.
        m_list.Load();
        showList();
    }, [this](const RuntimeError &error) {
        showList();
        ReportError(m_services.dialogs, error);
    });
}

QStringList TitledListDialog::ListedTitles() const
{
    QStringList titles;
    titles.reserve(m_controls.list->count());
    for (int row = 0; row < m_controls.list->count(); ++row)
        titles.append(m_controls.list->item(row)->text());
    return titles;
}

// Every way of closing reaches done: Close, Escape and the window's close button all go through
// reject. m_closed makes closing fire only the first time.
void TitledListDialog::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closing(ListedTitles());
    }
    QDialog::done(result);
}

void TitledListDialog::clearList()
{
    m_controls.list->clear();
    m_list.Clear();
}

// Add is enabled only when FindTitle does not find the trimmed title and both trimmed texts are
// non-blank.
void TitledListDialog::UpdateAdd()
{
    const QString title = Trim(m_controls.title->text());
    m_controls.add->setEnabled(m_list.FindTitle(title) < 0 && !title.isEmpty()
                               && !Trim(SecondText()).isEmpty());
}

// A title that m_list no longer knows leaves the boxes as they were, though Remove is still
// enabled.
void TitledListDialog::list_Click()
{
    const QList<QListWidgetItem *> selected = m_controls.list->selectedItems();
    if (selected.isEmpty())
        return;
    m_controls.remove->setEnabled(true);
    const QString title = selected.front()->text();
    if (const auto stored = m_list.SecondOf(title)) {
        m_controls.title->setText(title);
        ShowSecond(*stored);
    }
}

void TitledListDialog::cmdAdd_Click()
{
    // The boxes' texts are stored as typed, blanks included.
    const QString title = m_controls.title->text();
    const QString second = SecondText();
    // Checked before anything is written, so a refused text shows the message and stores nothing.
    if (!fieldCanBeStored(title) || !fieldCanBeStored(second)) {
        m_services.dialogs.MsgBox(m_doubleQuoteRefused, Mb::Information, QStringLiteral("Please Note"));
        return;
    }
    // On failure the boxes keep what was typed, so the user can try again.
    if (!RunHandler(*this, m_services.dialogs, [&] { m_list.Add({title, second}); }))
        return;
    // The list is rebuilt from the file rather than given the new title, so it shows what was
    // actually stored.
    ReadListIntoArray();
    m_controls.title->clear();
    ClearSecond();
    m_controls.title->setFocus();
}

void TitledListDialog::cmdRemove_Click()
{
    const QList<QListWidgetItem *> selected = m_controls.list->selectedItems();
    if (selected.isEmpty()) {
        m_controls.remove->setEnabled(false);
        return;
    }
    const QString title = selected.front()->text();
    BusyPointer busy(*this);
    // A failed removal is reported, but the rest still runs: the boxes are cleared and the list is
    // rebuilt from what the file now holds.
    RunHandler(*this, m_services.dialogs, [&] { m_list.Remove(title); });

    m_controls.title->clear();
    ClearSecond();
    bool hasRecords = false;
    // An error while asking counts as no records, and the list is then cleared.
    IgnoringErrors([&] { hasRecords = m_list.HasContent(); });
    if (hasRecords)
        ReadListIntoArray();
    else
        clearList();

    m_controls.remove->setEnabled(false);
    m_controls.title->setFocus();
    // With entries left, focus moves to the list's first row; an empty list leaves focus in the
    // title box.
    if (m_controls.list->count() > 0) {
        m_controls.list->clearSelection();
        m_controls.list->setCurrentRow(0);
        m_controls.list->setFocus();
    }
}

bool TitledListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_controls.title) {
        if (event->type() == QEvent::FocusIn)
            m_controls.title->selectAll();
    } else if (watched == m_controls.second) {
        if (event->type() == QEvent::FocusIn) {
            SelectSecond();
            m_controls.add->setDefault(true);
        } else if (event->type() == QEvent::FocusOut) {
            m_controls.add->setDefault(false);
        }
    }
    // The filter never consumes an event, so each one still reaches its box.
    return QDialog::eventFilter(watched, event);
}

void TitledListDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape clicks Close, which is the same path as a mouse click on it.
    if (event->matches(QKeySequence::Cancel)) {
        m_controls.close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace glyphor
