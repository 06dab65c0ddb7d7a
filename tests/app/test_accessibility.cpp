// What a screen reader reads of the main window and of every dialog, and
// what the keyboard alone reaches, through Qt's accessibility interfaces.
#include "app/frm_main.h"
#include "base/form_tools.h"
#include "base/screen_reader.h"
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "catalog/grid.h"
#include "catalog/grid_model.h"
#include "copy/frm_sel_dir.h"
#include "main_window_fixture.h"
#include "modal_dialog.h"
#include "test_environment.h"
#include "preview/size_scroll_bar.h"
#include "print/frm_cancel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace glyphor::test {
namespace {

// One accessibility event as recordAnnouncement keeps it, for tests that check what a screen
// reader would have been told.
struct Announcement
{
    QAccessible::Event type;
    QObject *object;
    // The child index the event carries, copied as given.
    int child;
    // Set only for ValueChanged events, to the new value; empty for every other type.
    QVariant value;
};

// Points at the running test's vector from SetUp to TearDown and is null otherwise, so
// recordAnnouncement keeps events only while a test owns a place for them.
std::vector<Announcement> *g_announcements = nullptr;

// Copies the event's type, object and child into an Announcement, and for ValueChanged also the
// value, read through QAccessibleValueChangeEvent, the one payload the size test checks.
void recordAnnouncement(QAccessibleEvent &announced)
{
    QAccessibleEvent *event = &announced;
    // Events that arrive with no test running are dropped.
    if (!g_announcements)
        return;
    Announcement seen{event->type(), event->object(), event->child(), {}};
    if (event->type() == QAccessible::ValueChanged)
        seen.value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    g_announcements->push_back(seen);
}

// Class name then object name, such as "QLineEdit txtFontName", so a failure message says which
// control it means.
QString describe(const QWidget &widget)
{
    return QString::fromLatin1(widget.metaObject()->className()) + u' ' + widget.objectName();
}

// The controls of root that take the focus and that a screen reader would
// read without a name.
QStringList unnamedFocusable(QWidget &root)
{
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    // The root is checked too, not only its children.
    widgets.prepend(&root);
    QStringList unnamed;
    for (QWidget *widget : widgets) {
        // A combo box's open list is a window of its own, read with the box.
        if (widget->focusPolicy() == Qt::NoFocus || widget->window() != root.window() || widget->focusProxy())
            continue;
        // With no interface the name stays empty, so the control counts as unnamed.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        const QString name = iface ? iface->text(QAccessible::Name) : QString();
        // A name of dots or other signs ("...") says nothing when spoken.
        const bool says = std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetterOrNumber(); });
        // An empty name has no letter or digit and so is reported too.
        if (!says)
            unnamed << describe(*widget) + u' ' + name;
    }
    return unnamed;
}

// What a screen reader finds in the tree under iface that it should not:
// shown items with a blank name that are plain text, and column headers.
void collectNoise(QAccessibleInterface *iface, QStringList &noise, int depth = 0)
{
    // The depth cap ends the walk if the tree is deeper than 30 levels.
    if (!iface || depth > 30)
        return;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child)
            continue;
        // Hidden children are still descended into below; only the report needs the item to be
        // shown.
        const bool shown = !child->state().invisible;
        const QString name = child->text(QAccessible::Name).trimmed();
        QObject *object = child->object();
        // Items with no QObject behind them, such as a grid's cells, are named by their text
        // instead.
        const QString what = object ? QString::fromLatin1(object->metaObject()->className()) + u' '
                                          + object->objectName()
                                    : QStringLiteral("item ") + name;
        if (shown && child->role() == QAccessible::StaticText && name.isEmpty())
            noise << QStringLiteral("blank label: ") + what;
        if (shown && child->role() == QAccessible::ColumnHeader)
            noise << QStringLiteral("column header: ") + what;
        // Recurses under every child, shown or not, so a shown item under a hidden one is still
        // found.
        collectNoise(child, noise, depth + 1);
    }
}

QStringList treeNoise(QWidget &root)
{
    QStringList noise;
    collectNoise(QAccessible::queryAccessibleInterface(&root), noise);
    return noise;
}

// The access keys of root's captions that two captions share.
QStringList sharedAccessKeys(QWidget &root)
{
    // Keyed by the upper-cased last character of the mnemonic sequence, so "&t" and "&T" collide;
    // "Sample &Text:" gives an Alt sequence ending in "T" and files under 'T'.
    std::map<QChar, QStringList> byKey;
    const auto note = [&](const QString &caption) {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        // A caption with no access key gives an empty sequence and is skipped.
        if (!key.isEmpty())
            byKey[key.toString().back().toUpper()] << caption;
    };
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        // Only labels with a buddy are noted; other labels are skipped.
        if (label->buddy())
            note(label->text());
    }
    for (const QAbstractButton *button : root.findChildren<QAbstractButton *>())
        note(button->text());
    for (const QGroupBox *box : root.findChildren<QGroupBox *>())
        note(box->title());
    QStringList shared;
    // The map is ordered by key, and each entry joins its captions with '|' in the order found:
    // labels, then buttons, then frames.
    for (const auto &[key, captions] : byKey) {
        if (captions.size() > 1)
            shared << captions.join(u'|');
    }
    return shared;
}

// Installs recordAnnouncement in SetUp and removes it in TearDown; the watcher is removed before
// the pointer is cleared, and set before the pointer is set.
class Accessibility : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WatchAnnouncements(recordAnnouncement);
        g_announcements = &announcements;
    }

    void TearDown() override
    {
        WatchAnnouncements({});
        g_announcements = nullptr;
    }

    // Loads and shows the main window once per test; the screen fonts must be set before the load,
    // and the list tests below depend on these five families: Home gives DejaVu Sans, End gives
    // Liberation Serif, and typing "lib" gives Liberation Mono.
    frmMain &shown()
    {
        if (!m_shown) {
            f.fonts.screenFonts = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                                   QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Sans"),
                                   QStringLiteral("Liberation Serif")};
            frmMain &w = f.load();
            w.show();
            // Made active so that keyboard events and focus reach the window.
            QApplication::setActiveWindow(&w);
            m_shown = true;
        }
        return f.window();
    }

    // Runs act on the dialog the window's command opens.
    void inDialogOf(const char *command, const std::function<void(QDialog &)> &act)
    {
        frmMain &w = shown();
        const auto driven = driveNextModalDialog(act);
        w.findChild<QAction *>(QString::fromLatin1(command))->trigger();
        EXPECT_TRUE(*driven) << command;
    }

    MainWindowFixture f;
    std::vector<Announcement> announcements;
    bool m_shown = false;
};

// One window to check; the name picks a branch in inWindow when command is null.
struct WindowCase
{
    const char *name;
    const char *command; // nullptr: the main window or a dialog made here
};

class EveryWindow : public Accessibility, public ::testing::WithParamInterface<WindowCase>
{
protected:
    // Runs act on the window the parameter names. A case whose name matches no branch and has no
    // command runs act zero times, which the tests that count calls catch.
    void inWindow(const std::function<void(QWidget &)> &act)
    {
        const WindowCase &c = GetParam();
        frmMain &w = shown();
        const QString name = QString::fromLatin1(c.name);
        if (c.command) {
            inDialogOf(c.command, [&](QDialog &dialog) { act(dialog); });
        } else if (name == QLatin1String("MainWindow")) {
            // Both views, so the controls of each tab are seen shown.
            w.SetTab(0);
            // The main window is checked once per tab, so act runs twice for it.
            act(w);
            w.SetTab(1);
            act(w);
        } else if (name == QLatin1String("Destination")) {
            // Made on the stack with the main window as parent, and destroyed when the branch
            // ends.
            frmSelDir destination(f.system, f.dialogs, FormFont(f.fonts), QStringLiteral("/"), QStringLiteral("/"), &w);
            destination.show();
            act(destination);
        } else if (name == QLatin1String("Progress")) {
            frmCancel progress(FormFont(f.fonts), &w);
            progress.show();
            act(progress);
        }
    }
};

TEST_P(EveryWindow, EveryFocusableControlHasAName)
{
    // seen counts the calls of act; EXPECT_GT fails a case for which inWindow ran nothing.
    int seen = 0;
    inWindow([&](QWidget &window) {
        ++seen;
        EXPECT_EQ(unnamedFocusable(window), QStringList());
    });
    EXPECT_GT(seen, 0);
}

TEST_P(EveryWindow, NoBlankLabelsOrColumnHeadersAreRead)
{
    int seen = 0;
    inWindow([&](QWidget &window) {
        ++seen;
        EXPECT_EQ(treeNoise(window), QStringList());
    });
    EXPECT_GT(seen, 0);
}

TEST_P(EveryWindow, NoTwoCaptionsShareAnAccessKey)
{
    inWindow([&](QWidget &window) {
        QStringList shared = sharedAccessKeys(window);
        // The Sample Text dialog's captions are fixed as they are.
        const bool fixedPair = shared.removeAll(QStringLiteral("&Title:|Sample &Text:")) > 0;
        // The known pair must turn up for SampleText and nowhere else, so it can neither hide
        // another dialog's clash nor vanish unnoticed.
        EXPECT_EQ(fixedPair, QLatin1String(GetParam().name) == QLatin1String("SampleText"));
        EXPECT_EQ(shared, QStringList());
    });
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Windows, EveryWindow,
                         ::testing::Values(WindowCase{"MainWindow", nullptr}, WindowCase{"Print", "selPrint"},
                                           WindowCase{"FindAFontFile", "selFindFont"},
                                           WindowCase{"SampleText", "selARCST"},
                                           WindowCase{"InternetSites", "selAddSite"},
                                           WindowCase{"FontInformation", "selFontInfo"},
                                           WindowCase{"Destination", nullptr}, WindowCase{"Progress", nullptr}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Accessibility, TheListsTheNameBoxAndTheSampleBoxAreNamedByTheirRoles)
{
    frmMain &w = shown();
    MainWindowControls c(w);
    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    EXPECT_EQ(name(c.grdFonts), QStringLiteral("Installed typefaces"));
    EXPECT_EQ(name(c.grdFiles), QStringLiteral("Font files"));
    EXPECT_EQ(name(c.dirDirectory), QStringLiteral("Folder"));
    EXPECT_EQ(name(c.drvDrive), QStringLiteral("Drive"));
    EXPECT_EQ(name(c.txtDisp), QStringLiteral("Sample text"));
    // The name box is checked on tab 0, the tab that shows it.
    w.SetTab(0);
    EXPECT_EQ(name(c.txtFontName), QStringLiteral("Typeface:"));
    // Keeps the two text boxes from being read alike.
    EXPECT_NE(name(c.txtFontName), name(c.txtDisp));
}

TEST_F(Accessibility, FontInformationNamesEachValueByItsCaption)
{
    int boxes = 0;
    inDialogOf("selFontInfo", [&](QDialog &dialog) {
        for (QWidget *box : dialog.findChildren<QWidget *>()) {
            if (!qobject_cast<QLineEdit *>(box) && !qobject_cast<QPlainTextEdit *>(box))
                continue;
            const QLabel *caption = nullptr;
            for (const QLabel *label : dialog.findChildren<QLabel *>()) {
                if (label->buddy() == box)
                    caption = label;
            }
            // ASSERT in the lambda leaves only the lambda, so a box with no caption ends the check
            // of that dialog.
            ASSERT_NE(caption, nullptr) << box->objectName().toStdString();
            // The accessible name must equal the label's text exactly.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), caption->text());
            ++boxes;
        }
    });
    // At least five boxes, so a dialog found empty does not pass.
    EXPECT_GE(boxes, 5);
}

TEST_F(Accessibility, TheSizeScrollBarReadsThePointSize)
{
    frmMain &w = shown();
    MainWindowControls c(w);
    ASSERT_EQ(c.vscSize->Size(), 12);
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(c.vscSize);
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ScrollBar);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Point size"));
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 12);
    EXPECT_EQ(bar->valueInterface()->minimumValue().toInt(), 1);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 99);

    // Cleared so that only the events of the trigger below are seen.
    announcements.clear();
    w.findChild<QAction *>(QStringLiteral("selIncreaseSize"))->trigger();
    ASSERT_EQ(c.vscSize->Size(), 13);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 13);
    QVariant lastValue;
    // The last ValueChanged event for the bar wins, so any values announced before it do not
    // matter.
    for (const Announcement &seen : announcements) {
        if (seen.type == QAccessible::ValueChanged && seen.object == c.vscSize)
            lastValue = seen.value;
    }
    EXPECT_EQ(lastValue.toInt(), 13) << "the last value announced is the size";

    // A screen reader setting the value sets the size.
    bar->valueInterface()->setCurrentValue(20);
    // Setting 20 through the interface changes both the bar's size and the size box's text.
    EXPECT_EQ(c.vscSize->Size(), 20);
    EXPECT_EQ(c.txtFontSize->text(), QStringLiteral("20"));
}

TEST_F(Accessibility, TheStatusLineIsAStatusBarNamedByItsMessage)
{
    frmMain &w = shown();
    MainWindowControls c(w);
    QAccessibleInterface *line = QAccessible::queryAccessibleInterface(c.lblStatusBar);
    EXPECT_EQ(line->role(), QAccessible::StatusBar);
    c.lblStatusBar->setText(QStringLiteral(" Printed to '/tmp/a.pdf'"));
    // The leading space of the text is not in the name.
    EXPECT_EQ(line->text(QAccessible::Name), QStringLiteral("Printed to '/tmp/a.pdf'"));
    // A label announces its new text as a new name only while no fixed name
    // is set; the test platform has no screen reader to hear it.
    EXPECT_TRUE(c.lblStatusBar->accessibleName().isEmpty());
}

// Home puts the highlight on DejaVu Sans; typing "lib" moves it to Liberation Mono, the first of
// the five families that begins so, and the name box and the focused child's name both follow it.
TEST_F(Accessibility, TypingInTheListMovesTheHighlightAndThePreviewFollows)
{
    frmMain &w = shown();
    MainWindowControls c(w);
    w.SetTab(0);
    Grid *grid = c.grdFonts;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Home);
    // Column 1 holds the family name.
    ASSERT_EQ(grid->Model().CellText(grid->Model().Row(), 1), QStringLiteral("DejaVu Sans"));
    ASSERT_EQ(c.txtFontName->text(), QStringLiteral("DejaVu Sans"));

    QTest::keyClicks(grid, QStringLiteral("lib"));
    EXPECT_EQ(grid->Model().CellText(grid->Model().Row(), 1), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(c.txtFontName->text(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(grid)->focusChild()->text(QAccessible::Name),
              QStringLiteral("Liberation Mono"));
    // The jump leaves the highlight in the name column.
    EXPECT_EQ(grid->Model().Col(), 1);
}

// A key with its modifiers and the family it should land on.
struct JumpCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *wanted;
};

class ListJumps : public Accessibility, public ::testing::WithParamInterface<JumpCase>
{
};

TEST_P(ListJumps, MoveTheHighlightAndThePreviewFollows)
{
    frmMain &w = shown();
    MainWindowControls c(w);
    w.SetTab(0);
    Grid *grid = c.grdFonts;
    grid->setFocus();
    // Each jump starts from a middle row, so Home, End and the page keys must all move the
    // highlight.
    grid->Model().SetRow(2);
    grid->Model().SetCol(1);
    const JumpCase &jump = GetParam();
    QTest::keyClick(grid, jump.key, jump.modifiers);
    EXPECT_EQ(grid->Model().CellText(grid->Model().Row(), 1), QString::fromLatin1(jump.wanted));
    EXPECT_EQ(c.txtFontName->text(), QString::fromLatin1(jump.wanted));
}

// With five families, a page down reaches the last one and a page up the first, as Ctrl+End and
// Ctrl+Home do.
INSTANTIATE_TEST_SUITE_P(Keys, ListJumps,
                         ::testing::Values(JumpCase{"Home", Qt::Key_Home, Qt::NoModifier, "DejaVu Sans"},
                                           JumpCase{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, "DejaVu Sans"},
                                           JumpCase{"End", Qt::Key_End, Qt::NoModifier, "Liberation Serif"},
                                           JumpCase{"CtrlEnd", Qt::Key_End, Qt::ControlModifier, "Liberation Serif"},
                                           JumpCase{"PageDown", Qt::Key_PageDown, Qt::NoModifier, "Liberation Serif"},
                                           JumpCase{"PageUp", Qt::Key_PageUp, Qt::NoModifier, "DejaVu Sans"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace glyphor::test
