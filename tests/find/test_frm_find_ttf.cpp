// The "Find a font file" dialog on the offscreen platform: real folders and
// font files, the real font services, printing through a CUPS scheduler of
// the test's own and the PDF file without a printer.
#include "find/frm_find_ttf.h"

#include "base/error_advice.h"
#include "base/globals.h"
#include "base/services.h"
#include "base/twips.h"
#include "catalog/dir_list_box.h"
#include "catalog/drive_list_box.h"
#include "fake_dialogs.h"
#include "fake_font_coverage.h"
#include "fake_font_info_source.h"
#include "fake_process_launcher.h"
#include "fake_settings_store.h"
#include "fake_style_reader.h"
#include "fake_system_info.h"
#include "fake_trash.h"
#include "pdf_tools.h"
#include "platform/font_system.h"
#include "platform/print_service.h"
#include "private_cups.h"
#include "scripted_lp.h"
#include "test_environment.h"
#include "test_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace glyphor::test {
namespace {

// Points at the scheduler that main starts; the print tests assert that it is set and running
// before they use it.
PrivateCups *scheduler = nullptr;
// The queue that main starts on the scheduler. The print tests stop it from accepting jobs and
// compare the dialog's messages against this name.
const QString Queue = QStringLiteral("GlyphorFind");

// The fixture fonts are copied into the test tree under other names, so matching by file name and
// matching by typeface name can be told apart. For example, "other.ttf" holds the Sans face, so a
// search for "SANS" can find it only through its typeface name.
const QString Sans = DejaVuDir + QStringLiteral("DejaVuSans.ttf");
const QString Mono = DejaVuDir + QStringLiteral("DejaVuSansMono.ttf");
const QString Serif = DejaVuDir + QStringLiteral("DejaVuSerif.ttf");

// Runs check on every turn of the event loop while a search runs, until it
// returns true.
class DuringSearch
{
public:
    // An interval of 0 makes the timer fire on each pass of the event loop. The check therefore
    // only runs while something processes events, such as a search that lets events run or a
    // nested wait.
    explicit DuringSearch(std::function<bool()> check)
        : m_check(std::move(check))
    {
        m_timer.setInterval(0);
        // The timer is the context object, so the connection goes away with the timer and the
        // lambda never runs after this watcher is destroyed. The watcher stops the first time the
        // check returns true and never checks again.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (m_check())
                m_timer.stop();
        });
        m_timer.start();
    }

private:
    // Called on every tick until it returns true; it captures the test's locals by reference, so
    // the watcher must not outlive them.
    std::function<bool()> m_check;
    QTimer m_timer;
};

// Each test gets a fresh temporary tree and a dialog wired to fakes, except for the font system
// and the print service. Members are built in declaration order, so m_printer comes after m_dir,
// whose path it uses. m_services is declared last, so every member it refers to already exists.
class FrmFindTTFTest : public ::testing::Test
{
protected:
    // Layout under the temporary root: app/, fonts/ holding serif.ttf, docs/ where the print
    // service saves its PDFs, and tree/ with a/sans.ttf, b/mono.ttf and c/other.ttf. FindPath is
    // set to tree/ so the dialog opens there unless a test changes it.
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // the temporary folder.
        ASSERT_TRUE(m_dir.isValid());
        const QString root = m_dir.path();
        for (const char *sub : {"app", "fonts", "docs", "tree"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        // These globals end in a slash, while the tests expect the folder list to report the font
        // folder as ".../fonts" with no slash.
        m_globals.AppDir = root + QStringLiteral("/app/");
        m_globals.FontDir = root + QStringLiteral("/fonts/");
        tree = root + QStringLiteral("/tree");
        copyFixture(Serif, m_globals.FontDir, QStringLiteral("serif.ttf"));
        for (const char *folder : {"a", "b", "c"})
            QDir(tree).mkpath(QString::fromLatin1(folder));
        copyFixture(Sans, tree + QStringLiteral("/a"), QStringLiteral("sans.ttf"));
        copyFixture(Mono, tree + QStringLiteral("/b"), QStringLiteral("mono.ttf"));
        copyFixture(Sans, tree + QStringLiteral("/c"), QStringLiteral("other.ttf"));
        m_globals.FindPath = tree;
    }

    // The wait for exposure means geometry, screen placement and focus are settled before a test
    // reads them. EXPECT rather than ASSERT is used here because a fatal assertion cannot be used
    // in a function that returns a value.
    std::unique_ptr<frmFindTTF> open()
    {
        auto dialog = std::make_unique<frmFindTTF>(m_services);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    template<typename T>
    static T *child(frmFindTTF &d, const char *name)
    {
        // Looks the control up by object name. On a miss, the failure message carries that name,
        // which tells which control the dialog lacks.
        T *found = d.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QPushButton *button(frmFindTTF &d, const char *name) { return child<QPushButton>(d, name); }
    static QLabel *lblStep(frmFindTTF &d) { return child<QLabel>(d, "lblStep"); }
    static ExtentListBox *matches(frmFindTTF &d) { return child<ExtentListBox>(d, "lstTTFMatch"); }
    static DirListBox *dir1(frmFindTTF &d) { return child<DirListBox>(d, "dir1"); }
    // Returns the row texts in list order, so the tests check both the matches and their order.
    static QStringList entries(frmFindTTF &d)
    {
        QStringList items;
        for (int row = 0; row < matches(d)->count(); ++row)
            items << matches(d)->item(row)->text();
        return items;
    }

    // Types the text and presses Search; returns when the search has ended.
    static void search(frmFindTTF &d, const QString &text)
    {
        // The search starts inside click(), and any DuringSearch watcher a test has set up runs
        // inside this call while the search lets events run.
        child<QLineEdit>(d, "Text1")->setText(text);
        button(d, "cmdSearch")->click();
    }

    QString entry(const QString &face, const QString &path) const
    {
        // This is the form of one row in the matches list: for example, ("DejaVu Sans",
        // ".../a/sans.ttf") gives "DejaVu Sans; .../a/sans.ttf". The print tests count lines
        // holding "; " to count entries.
        return face + QStringLiteral("; ") + path;
    }

    // Removed with everything copied into it when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString tree;
    Globals m_globals;
    FakeSettingsStore m_settings;
    // One for the program, made on first use: a static made before main()
    // would read the machine's fontconfig set-up instead of the tests' own.
    static FontSystem &fonts()
    {
        static const std::unique_ptr<FontSystem> system = makeLinuxFontSystem();
        return *system;
    }
    FakeStyleReader m_styleReader;
    FakeDialogs m_dialogs;
    FakeProcessLauncher m_processes;
    FakeSystemInfo m_system;
    // Given the docs folder; the print tests look there for the PDF that is kept when printing
    // fails or no printer exists.
    std::unique_ptr<PrintService> m_printer = makeLinuxPrintService(m_dir.path() + QStringLiteral("/docs"));
    FakeFontInfoSource m_fontInfo;
    FakeTrash m_trash;
    FakeFontCoverage m_coverage;
    // Declared last so that each reference it takes is to a member that has already been
    // constructed.
    Services m_services{m_globals,  m_settings, fonts(),     m_styleReader, m_dialogs,
                        m_processes, m_system,  *m_printer, m_fontInfo,    m_trash,
                        m_coverage};
};

TEST_F(FrmFindTTFTest, OpensCentredAtItsLayoutWithTheFourStepsAndAtRest)
{
    const auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Find a font file"));
    const double dpi = d->logicalDpiX();
    // The dialog's client size is its design size in twips, turned into pixels at the dialog's
    // logical DPI.
    EXPECT_EQ(d->size(), TwipsRect(0, 0, 7185, 4395, dpi).size());
    const QRect screen = d->screen()->geometry();
    const QRect frame = d->frameGeometry();
    // The tolerance of one pixel allows the centring to round either way when the spare width or
    // height is odd.
    EXPECT_LE(std::abs(frame.left() - screen.left() - (screen.width() - frame.width()) / 2), 1);
    EXPECT_LE(std::abs(frame.top() - screen.top() - (screen.height() - frame.height()) / 2), 1);

    struct Control
    {
        const char *name;
        QString text;
        QRect twips;
    };
    // An entry with an empty rectangle has only its text checked: a default QRect is null, so the
    // geometry check below skips it.
    const Control controls[] = {
        {"Frame1", QStringLiteral("Steps"), {90, 90, 3465, 3705}},
        {"Frame2", QStringLiteral("Files &matching typeface name or filename"), {3690, 90, 3435, 3705}},
        {"Label1_1", QStringLiteral("2.  Select a dri&ve to search:"), {}},
        {"Label1_2", QStringLiteral("3.  Select a &directory to start the search from:"), {}},
        {"Label1_3", QStringLiteral("4.  Press the 'Search' button"), {}},
        {"cmdFontsDir", QStringLiteral("..."), {3060, 2940, 315, 285}},
        {"cmdPrintList", QStringLiteral("Print List"), {2040, 3180, 1200, 375}},
        {"cmdSearch", QStringLiteral("&Search"), {4560, 3930, 1200, 375}},
        {"cmdClose", QStringLiteral("Close"), {5910, 3930, 1200, 375}},
        {"lblStep", QStringLiteral("Step 0 of 4"), {}},
    };
    for (const Control &c : controls) {
        SCOPED_TRACE(c.name);
        QWidget *widget = d->findChild<QWidget *>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        if (auto *b = qobject_cast<QPushButton *>(widget)) {
            EXPECT_EQ(b->text(), c.text);
            // No button is the default, so Enter goes to the focused control; the folder test
            // relies on this.
            EXPECT_FALSE(b->isDefault());
        } else if (auto *g = qobject_cast<QGroupBox *>(widget)) {
            EXPECT_EQ(g->title(), c.text);
        } else if (auto *l = qobject_cast<QLabel *>(widget)) {
            EXPECT_EQ(l->text(), c.text);
        }
        // Only controls with a design rectangle must sit exactly at that rectangle converted from
        // twips.
        if (!c.twips.isNull()) {
            EXPECT_EQ(widget->geometry(), TwipsRect(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height(), dpi));
        }
    }
    EXPECT_EQ(child<QLabel>(*d, "Label1_0")->text(),
              QStringLiteral("1.  &Enter either a partial or full typeface name or the partial or full name of a font file:"));
    EXPECT_EQ(child<QLabel>(*d, "Label1_0")->buddy(), child<QLineEdit>(*d, "Text1"));
    // Each step is shown whole inside its frame, above the input it names,
    // whatever room the stand-in font needs.
    const QRect frame1 = child<QGroupBox>(*d, "Frame1")->contentsRect();
    const std::pair<const char *, const char *> steps[] = {
        {"Label1_0", "Text1"}, {"Label1_1", "drv1"}, {"Label1_2", "dir1"}};
    for (const auto &[labelName, inputName] : steps) {
        SCOPED_TRACE(labelName);
        QLabel *label = child<QLabel>(*d, labelName);
        QWidget *input = d->findChild<QWidget *>(QString::fromLatin1(inputName));
        // A wrapping label needs the height for its current width; a label that does not wrap
        // needs its size hint in both directions, checked next.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), needed);
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width());
        }
        EXPECT_TRUE(frame1.contains(label->geometry()));
        // Strictly above: the label's last pixel row lies above the input's first.
        EXPECT_LT(label->geometry().bottom(), input->geometry().top());
        EXPECT_EQ(label->buddy(), input);
    }
    EXPECT_EQ(matches(*d)->parentWidget(), child<QGroupBox>(*d, "Frame2"));
    // At rest the step label is greyed, and Print List is off because no search has filled the
    // list.
    EXPECT_FALSE(lblStep(*d)->isEnabled());
    EXPECT_FALSE(button(*d, "cmdPrintList")->isEnabled());
    EXPECT_EQ(dir1(*d)->Path(), tree);
}

TEST_F(FrmFindTTFTest, ALargerDialogGivesTheRoomToTheMatchesAndNeverGetsSmaller)
{
    const auto d = open();
    const double dpi = d->logicalDpiX();
    const QSize first = TwipsRect(0, 0, 7185, 4395, dpi).size();
    // The design size is also the minimum, and the dialog is not fixed-size, so it can grow but
    // not shrink.
    EXPECT_EQ(d->minimumSize(), first);
    EXPECT_FALSE(d->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    const auto at = [&](const char *name) { return d->findChild<QWidget *>(QString::fromLatin1(name))->geometry(); };
    const auto design = [&](int x, int y, int w, int h) { return TwipsRect(x, y, w, h, dpi); };
    const QRect stepsBefore = at("Label1_0");
    const QRect stepBefore = at("lblStep");

    d->resize(first + QSize(240, 160));
    // Lets the resize and the layout it triggers be processed before the geometry is read.
    QTest::qWait(20);
    // The whole growth of 240 by 160 goes to the matches frame and its list; the buttons move by
    // it, the steps frame only grows taller, and the step label moves down by 160.
    EXPECT_EQ(at("Frame2"), design(3690, 90, 3435, 3705).adjusted(0, 0, 240, 160));
    EXPECT_EQ(at("lstTTFMatch"), design(150, 300, 3105, 2790).adjusted(0, 0, 240, 160));
    EXPECT_EQ(at("cmdPrintList"), design(2040, 3180, 1200, 375).translated(240, 160));
    EXPECT_EQ(at("cmdSearch"), design(4560, 3930, 1200, 375).translated(240, 160));
    EXPECT_EQ(at("cmdClose"), design(5910, 3930, 1200, 375).translated(240, 160));
    EXPECT_EQ(at("Frame1"), design(90, 90, 3465, 3705).adjusted(0, 0, 0, 160));
    EXPECT_EQ(at("lblStep"), stepBefore.translated(0, 160));
    EXPECT_EQ(at("Label1_0"), stepsBefore) << "the steps keep their places";

    // A request below the minimum leaves the dialog at its design size, and the controls go back
    // to their design places.
    d->resize(first - QSize(50, 50));
    QTest::qWait(20);
    EXPECT_EQ(d->size(), first);
    EXPECT_EQ(at("lstTTFMatch"), design(150, 300, 3105, 2790));
    EXPECT_EQ(at("cmdClose"), design(5910, 3930, 1200, 375));
}

TEST_F(FrmFindTTFTest, OpensAtTheStoredFolderElseAtTheFontFolder)
{
    struct Case
    {
        const char *name;
        QString findPath;
        QString opened;
        bool reported;
    };
    // A stored folder is used as is. An empty one falls back to the font folder silently, and a
    // missing one falls back to it with a single note.
    const Case cases[] = {
        {"a stored folder", tree + QStringLiteral("/b"), tree + QStringLiteral("/b"), false},
        {"none stored", QString(), m_dir.path() + QStringLiteral("/fonts"), false},
        {"a stored folder that is gone", tree + QStringLiteral("/gone"), m_dir.path() + QStringLiteral("/fonts"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what earlier cases showed, so the note count belongs to this case.
        m_dialogs.clear();
        m_globals.FindPath = c.findPath;
        const auto d = open();
        EXPECT_EQ(dir1(*d)->Path(), c.opened);
        EXPECT_EQ(m_dialogs.messages(QStringLiteral("Please Note")).size(), c.reported ? 1u : 0u);
    }
}

TEST_F(FrmFindTTFTest, ASearchListsTheMatchesOnceAndComesBackToRest)
{
    const auto d = open();
    QStringList captions;
    QStringList closeCaptions;
    bool busy = true;
    // Records each new caption once, collapsing repeats between ticks, and every Close caption.
    // busy is ANDed on each tick, so a single tick with a control enabled, or with the step label
    // greyed, makes it false.
    DuringSearch watch([&] {
        const QString text = lblStep(*d)->text();
        if (captions.isEmpty() || captions.last() != text)
            captions << text;
        closeCaptions << button(*d, "cmdClose")->text();
        busy = busy && !button(*d, "cmdSearch")->isEnabled() && !dir1(*d)->isEnabled()
               && !child<DriveListBox>(*d, "drv1")->isEnabled() && !button(*d, "cmdFontsDir")->isEnabled()
               && lblStep(*d)->isEnabled();
        return false;
    });
    search(*d, QStringLiteral("SANS"));

    // Matching ignores case: "SANS" matches sans.ttf by both its file name and its typeface, yet
    // it is listed once. other.ttf and mono.ttf match only through their typeface names.
    EXPECT_EQ(entries(*d), (QStringList{entry(QStringLiteral("DejaVu Sans"), tree + QStringLiteral("/a/sans.ttf")),
                                        entry(QStringLiteral("DejaVu Sans"), tree + QStringLiteral("/c/other.ttf")),
                                        entry(QStringLiteral("DejaVu Sans Mono"), tree + QStringLiteral("/b/mono.ttf"))}));
    // The stages in order, the folder count among them.
    EXPECT_TRUE(captions.contains(QStringLiteral("Step 1 of 4")));
    EXPECT_EQ(captions.last(), QStringLiteral("Step 4 of 4"));
    EXPECT_LT(captions.indexOf(QStringLiteral("Step 2 of 4")), captions.indexOf(QStringLiteral("Step 3 of 4")));
    EXPECT_TRUE(busy);
    EXPECT_TRUE(closeCaptions.contains(QStringLiteral("Cancel")));

    EXPECT_EQ(lblStep(*d)->text(), QStringLiteral("Step 4 of 4"));
    EXPECT_FALSE(lblStep(*d)->isEnabled());
    EXPECT_EQ(button(*d, "cmdClose")->text(), QStringLiteral("Close"));
    EXPECT_TRUE(button(*d, "cmdSearch")->isEnabled());
    EXPECT_TRUE(dir1(*d)->isEnabled());
    EXPECT_TRUE(button(*d, "cmdPrintList")->isEnabled());
    // The cancel flag is back at False once the search has ended.
    EXPECT_EQ(m_globals.CancelRequested, False);
    EXPECT_TRUE(m_dialogs.shown.empty());

    // The scroll range reaches the end of the entry with the most characters.
    const QString longest = entry(QStringLiteral("DejaVu Sans Mono"), tree + QStringLiteral("/b/mono.ttf"));
    const double width = QFontMetricsF(d->font()).horizontalAdvance(longest);
    // The extent is the entry's width in the dialog font, rounded to the nearest pixel.
    EXPECT_EQ(matches(*d)->HorizontalExtent(), int(std::nearbyint(width)));
    // Scrolled fully right, that entry shows whole: the range takes in the
    // margins the style leaves beside an entry's text.
    ExtentListBox *list = matches(*d);
    // Narrowing the list to 100 pixels forces horizontal scrolling; processing events lets the
    // scroll range follow the new width.
    list->resize(100, list->height());
    QCoreApplication::processEvents();
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    const QRect item = list->visualRect(list->model()->index(int(entries(*d).indexOf(longest)), 0));
    // The text area inside an item is its rectangle less the style's focus-frame margin plus one
    // pixel on each side.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QRect text = item.adjusted(margin, 0, -margin, 0);
    EXPECT_LT(text.right(), list->viewport()->width());
    // The entry comes back unelided only if it fits the text area's width.
    EXPECT_EQ(list->fontMetrics().elidedText(longest, Qt::ElideRight, text.width()), longest);

    // Another search, the font folder's file among its matches; then one that
    // finds nothing and leaves no scroll range and Print List disabled.
    search(*d, QStringLiteral("serif"));
    // The search starts in tree/ but still lists the file in the font folder, so the font folder
    // is searched whatever the start folder is.
    EXPECT_EQ(entries(*d), QStringList{entry(QStringLiteral("DejaVu Serif"), m_dir.path() + QStringLiteral("/fonts/serif.ttf"))});
    search(*d, QStringLiteral("Helvetica"));
    EXPECT_TRUE(entries(*d).isEmpty());
    // With no match, both the extent and the scroll bar's range drop to 0.
    EXPECT_EQ(matches(*d)->HorizontalExtent(), 0);
    EXPECT_EQ(matches(*d)->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(button(*d, "cmdPrintList")->isEnabled());
    EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(FrmFindTTFTest, CancelStopsEachStageWithTheResultsOfThatStage)
{
    // Enough folders that the walk lets events run before it ends.
    for (int i = 0; i < 300; ++i)
        QDir(tree).mkpath(QStringLiteral("many/%1/inner").arg(i));

    enum class Press { Button, Escape };
    struct Case
    {
        const char *name;
        QString text;
        std::function<bool(frmFindTTF &)> when;
        Press press;
        int matchesLeft;
        QString stepLeft;
    };
    // Empty text matches every file name in stage 3. For stage 4 the text is "dejavu", which no
    // file name in the tree holds, so the list fills only while matching typeface names. A
    // matchesLeft of -1 means whatever the list held when cancel was pressed.
    const Case cases[] = {
        // Events run once the first stage is announced, before the walk.
        {"walking the folders", QString(),
         [](frmFindTTF &d) { return lblStep(d)->text() == QStringLiteral("Step 1 of 4"); }, Press::Escape, 0,
         QStringLiteral("Dirs:  ")},
        {"collecting the font files", QString(),
         [](frmFindTTF &d) { return lblStep(d)->text() == QStringLiteral("Step 2 of 4"); }, Press::Button, 0,
         QStringLiteral("Step 2 of 4")},
        {"matching file names", QString(),
         [](frmFindTTF &d) {
             return lblStep(d)->text() == QStringLiteral("Step 3 of 4") && matches(d)->count() > 0;
         },
         Press::Escape, -1, QStringLiteral("Step 3 of 4")},
        {"matching typeface names", QStringLiteral("dejavu"),
         [](frmFindTTF &d) {
             return lblStep(d)->text() == QStringLiteral("Step 4 of 4") && matches(d)->count() > 0;
         },
         Press::Button, -1, QStringLiteral("Step 4 of 4")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = open();
        int seenMatches = -1;
        // Fires once, as soon as the case's stage is seen. It records the list's count at that
        // moment, then presses Escape or clicks Close.
        DuringSearch canceller([&] {
            if (!c.when(*d))
                return false;
            seenMatches = matches(*d)->count();
            if (c.press == Press::Escape)
                QTest::keyClick(d.get(), Qt::Key_Escape);
            else
                button(*d, "cmdClose")->click();
            return true;
        });
        search(*d, c.text);
        // seenMatches stays at -1 if the watcher never saw the stage, for example because the
        // search ended before it.
        ASSERT_GE(seenMatches, 0) << "the stage was not seen";
        EXPECT_TRUE(d->isVisible()) << "Cancel does not close the dialog";
        const int expected = c.matchesLeft >= 0 ? c.matchesLeft : seenMatches;
        EXPECT_EQ(matches(*d)->count(), expected);
        EXPECT_LT(matches(*d)->count(), 5) << "the search stopped before its end";
        EXPECT_TRUE(lblStep(*d)->text().startsWith(c.stepLeft)) << lblStep(*d)->text().toStdString();
        // Print List is enabled exactly when the cancelled search left at least one match.
        EXPECT_EQ(button(*d, "cmdPrintList")->isEnabled(), expected > 0);
        EXPECT_EQ(button(*d, "cmdClose")->text(), QStringLiteral("Close"));
        // Cancel is acknowledged: the flag is reset to False after the search stops.
        EXPECT_EQ(m_globals.CancelRequested, False);
    }
}

TEST_F(FrmFindTTFTest, TheCloseBoxDuringASearchStopsItAndThenCloses)
{
    // The dialog opens in tree/a, and then the global is cleared, so the final check shows that
    // closing stored the folder again.
    m_globals.FindPath = tree + QStringLiteral("/a");
    const auto d = open();
    m_globals.FindPath.clear();
    bool stillOpen = false;
    DuringSearch closer([&] {
        if (lblStep(*d)->text() != QStringLiteral("Step 2 of 4"))
            return false;
        // Requested during stage 2. The dialog is still visible right after close() returns, and
        // it closes only once the search has stopped.
        d->close();
        stillOpen = d->isVisible();
        return true;
    });
    search(*d, QString());
    EXPECT_TRUE(stillOpen) << "the dialog waits for the search to stop";
    EXPECT_FALSE(d->isVisible());
    // Stopped in stage 2, before any matching, so no entries were listed.
    EXPECT_TRUE(entries(*d).isEmpty());
    EXPECT_EQ(m_globals.CancelRequested, False);
    EXPECT_EQ(m_globals.FindPath, tree + QStringLiteral("/a"));
}

TEST_F(FrmFindTTFTest, CloseEscapeAndTheCloseBoxStoreTheFolderWhenIdle)
{
    // Close, Escape and the window's close box, each tried on a fresh dialog that has been moved
    // to tree/c.
    const std::function<void(frmFindTTF &)> ways[] = {
        [](frmFindTTF &d) { button(d, "cmdClose")->click(); },
        [](frmFindTTF &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](frmFindTTF &d) { d.close(); },
    };
    for (const auto &closeIt : ways) {
        // Reset for each way, so the check sees the folder stored by this close and not by the
        // last one.
        m_globals.FindPath = tree;
        const auto d = open();
        dir1(*d)->SetPath(tree + QStringLiteral("/c"));
        closeIt(*d);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(m_globals.FindPath, tree + QStringLiteral("/c"));
    }
}

TEST_F(FrmFindTTFTest, TheDotsButtonOpensTheFontFolderAndEnterOpensTheHighlightedFolder)
{
    const auto d = open();
    DirListBox *folders = dir1(*d);
    folders->setFocus();
    // The highlighted entry is a sub-folder of the open folder.
    for (int row = 0; row < folders->count(); ++row) {
        if (folders->item(row)->text() == QStringLiteral("b"))
            folders->setCurrentRow(row);
    }
    ASSERT_EQ(folders->HighlightedPath(), tree + QStringLiteral("/b"));
    // Enter opens the highlighted folder. Since no button is the default, it does not press a
    // button or close the dialog.
    QTest::keyClick(folders, Qt::Key_Return);
    EXPECT_EQ(folders->Path(), tree + QStringLiteral("/b"));
    EXPECT_TRUE(d->isVisible()) << "Enter is the folder list's, no button's";

    button(*d, "cmdFontsDir")->click();
    EXPECT_EQ(folders->Path(), m_dir.path() + QStringLiteral("/fonts"));
    // Moving to the font folder shows no message.
    EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(FrmFindTTFTest, ChoosingADriveOpensItsRootOrReportsItAndGoesBack)
{
    const QString ready = tree + QStringLiteral("/b");
    const QString notReady = tree + QStringLiteral("/c");
    // The fake system lists three drives; the one in notReady is reported as not ready when
    // chosen.
    m_system.drives = {QStringLiteral("/"), ready, notReady};
    m_system.notReady.insert(notReady);
    m_globals.FindPath = tree + QStringLiteral("/a");

    struct Case
    {
        QString drive;
        QString driveAfter;
        QString folderAfter;
        bool reported;
    };
    // A ready drive opens at its root. Choosing the not-ready one shows a note and leaves the
    // drive list on "/" and the folder list on tree/a.
    const Case cases[] = {
        {ready, ready, ready, false},
        {notReady, QStringLiteral("/"), tree + QStringLiteral("/a"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drive.toStdString());
        m_dialogs.clear();
        const auto d = open();
        auto *drives = child<DriveListBox>(*d, "drv1");
        drives->SetDrive(c.drive);
        EXPECT_EQ(drives->Drive(), c.driveAfter);
        EXPECT_EQ(dir1(*d)->Path(), c.folderAfter);
        const auto reports = m_dialogs.messages(QStringLiteral("Please Note"));
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_TRUE(reports.front().prompt.contains(QStringLiteral("is not ready")))
                << reports.front().prompt.toStdString();
        }
    }
}

TEST_F(FrmFindTTFTest, AStartFolderRemovedBeforeTheSearchIsReportedAndTheDialogRests)
{
    m_globals.FindPath = tree + QStringLiteral("/c");
    const auto d = open();
    // The folder is removed after the dialog has opened it, so the search itself meets the missing
    // path.
    ASSERT_TRUE(QDir(tree + QStringLiteral("/c")).removeRecursively());
    search(*d, QString());
    // A single note naming "Path not found"; afterwards Close reads Close again and Search is
    // enabled.
    ASSERT_EQ(m_dialogs.messages(QStringLiteral("Please Note")).size(), 1u);
    EXPECT_TRUE(m_dialogs.shown.front().prompt.contains(QStringLiteral("Path not found")))
        << m_dialogs.shown.front().prompt.toStdString();
    EXPECT_EQ(button(*d, "cmdClose")->text(), QStringLiteral("Close"));
    EXPECT_TRUE(button(*d, "cmdSearch")->isEnabled());
    EXPECT_EQ(m_globals.CancelRequested, False);
}

// The same fixture; the tests under this name print through the scheduler that main starts.
class PrintListTest : public FrmFindTTFTest
{
};

TEST_F(PrintListTest, AnEntryLongerThanTheLineGoesOnOverIndentedLines)
{
    ASSERT_TRUE(scheduler && scheduler->running()) << scheduler->error().toStdString();
    // One folder name longer than a whole line (no place to break in it), and
    // a path that needs several lines.
    const QString deep = tree + QStringLiteral("/b/") + QString(120, u'x') + QStringLiteral("/")
                         + QStringLiteral("folder ").repeated(12).trimmed();
    ASSERT_TRUE(QDir().mkpath(deep));
    copyFixture(Mono, deep, QStringLiteral("far away mono.ttf"));
    const auto d = open();
    search(*d, QStringLiteral("mono"));
    // The two matches are tree/b/mono.ttf and the copy in the deep folder.
    ASSERT_EQ(matches(*d)->count(), 2);
    const QStringList lines = entries(*d);

    // The job count before the click, so the newest job after it is the list.
    const int before = int(scheduler->waitForJobs(0, 0).size());
    button(*d, "cmdPrintList")->click();
    const QStringList jobs = scheduler->waitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    // Every character of every entry is on the paper, in order.
    const auto squeezed = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("\\s")));
    };
    const QString printed = squeezed(pdfText(jobs.last()));
    qsizetype at = 0;
    for (const QString &line : lines) {
        const qsizetype found = printed.indexOf(squeezed(line), at);
        ASSERT_GE(found, 0) << line.toStdString() << " not whole in:\n" << pdfText(jobs.last()).toStdString();
        at = found + 1;
    }
    // The long entry starts at the margin and goes on over indented lines;
    // the short one keeps one line.
    const QStringList laid = pdfText(jobs.last(), true).split(u'\n', Qt::SkipEmptyParts);
    const QString longEntry = lines.at(0).size() > lines.at(1).size() ? lines.at(0) : lines.at(1);
    const QString shortEntry = lines.at(0).size() > lines.at(1).size() ? lines.at(1) : lines.at(0);
    // Finds the first line that begins the long entry and is not the short entry's own line.
    qsizetype first = 0;
    while (first < laid.size()
           && !(longEntry.startsWith(laid.at(first).trimmed()) && laid.at(first).trimmed() != shortEntry))
        ++first;
    ASSERT_LT(first, laid.size()) << pdfText(jobs.last(), true).toStdString();
    // The indent is the position of the first character that is not a space.
    const qsizetype firstIndent = laid.at(first).indexOf(QRegularExpression(QStringLiteral("\\S")));
    int continued = 0;
    // Continuation lines run until an empty line or a line holding "; ", which starts another
    // entry; each must be indented more than the entry's first line.
    for (qsizetype k = first + 1;
         k < laid.size() && !laid.at(k).trimmed().isEmpty() && !laid.at(k).contains(QStringLiteral("; "));
         ++k) {
        EXPECT_GT(laid.at(k).indexOf(QRegularExpression(QStringLiteral("\\S"))), firstIndent)
            << laid.at(k).toStdString();
        ++continued;
    }
    // At least three continuation lines, from the unbreakable folder name and the long folder
    // name.
    EXPECT_GE(continued, 3);
    // The short entry appears on exactly one line.
    EXPECT_EQ(laid.filter(shortEntry).size(), 1);
}

TEST_F(PrintListTest, ARefusingPrinterGivesTheAdviceThenItsReasonAndTheListIsKept)
{
    ASSERT_TRUE(scheduler && scheduler->running()) << scheduler->error().toStdString();
    const auto d = open();
    search(*d, QStringLiteral("mono"));
    ASSERT_EQ(matches(*d)->count(), 1);
    // The queue refuses jobs during the click and is restored right after it, so the tests that
    // follow get an accepting queue.
    ASSERT_TRUE(scheduler->setAccepting(Queue, false));
    button(*d, "cmdPrintList")->click();
    scheduler->setAccepting(Queue, true);

    ASSERT_EQ(m_dialogs.shown.size(), 2u);
    const QString note = m_dialogs.shown[0].prompt;
    EXPECT_EQ(m_dialogs.shown[0].title, QStringLiteral("Please Note"));
    // The first message is the advice for 482, a blank line, then the scheduler's reason.
    EXPECT_TRUE(note.startsWith(GetErrorAdvice(482) + QStringLiteral("\r\n\r\n"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("not accepting jobs"))) << note.toStdString();
    // The refused list is kept as the only file in docs/, and the second message names it.
    const QStringList kept = QDir(m_dir.path() + QStringLiteral("/docs")).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString pdf = m_dir.path() + QStringLiteral("/docs/") + kept.first();
    EXPECT_EQ(m_dialogs.shown[1].prompt, QStringLiteral("The printer '") + Queue
                                             + QStringLiteral("' did not take the list; it was saved in '") + pdf
                                             + QStringLiteral("'."));
    EXPECT_TRUE(pdfText(pdf).contains(entries(*d).first()));
}

TEST_F(PrintListTest, CancelWhileThePrintSystemHangsKeepsTheListAndSaysWhere)
{
    ASSERT_TRUE(scheduler && scheduler->running()) << scheduler->error().toStdString();
    const auto d = open();
    search(*d, QStringLiteral("mono"));
    ASSERT_EQ(matches(*d)->count(), 1);
    const ScriptedLp lp("exec sleep 600\n");
    // Once lp hangs, the dialog still answers: Close reads Cancel, the other
    // commands wait, and a click on it gives the hand-over up.
    bool waitedOnLp = false;
    bool othersWaited = false;
    DuringSearch cancel([&] {
        // Waits until lp has started and Close reads Cancel, then clicks it once.
        if (lp.pid() <= 0 || button(*d, "cmdClose")->text() != QStringLiteral("Cancel"))
            return false;
        waitedOnLp = true;
        othersWaited = !button(*d, "cmdSearch")->isEnabled() && !button(*d, "cmdPrintList")->isEnabled();
        QTest::mouseClick(button(*d, "cmdClose"), Qt::LeftButton);
        return true;
    });
    // Returns only after the click in the watcher has given up the hand-over.
    button(*d, "cmdPrintList")->click();

    EXPECT_TRUE(waitedOnLp);
    EXPECT_TRUE(othersWaited);
    const QStringList kept = QDir(m_dir.path() + QStringLiteral("/docs")).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString pdf = m_dir.path() + QStringLiteral("/docs/") + kept.first();
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    // The one message names the kept PDF; afterwards the dialog is at rest and still open.
    EXPECT_EQ(m_dialogs.shown[0].prompt,
              QStringLiteral("Printing was cancelled; the list was saved in '") + pdf + QStringLiteral("'."));
    EXPECT_TRUE(pdfText(pdf).contains(entries(*d).first()));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(button(*d, "cmdClose")->text(), QStringLiteral("Close"));
    EXPECT_TRUE(button(*d, "cmdSearch")->isEnabled());
    EXPECT_TRUE(button(*d, "cmdPrintList")->isEnabled());
    EXPECT_EQ(m_globals.CancelRequested, False);
}

TEST_F(PrintListTest, PrintsEachMatchAsALineOnTheDefaultPrinterElseInAPdf)
{
    ASSERT_TRUE(scheduler && scheduler->running()) << scheduler->error().toStdString();
    // Enough matches for a second page.
    for (int i = 0; i < 80; ++i)
        copyFixture(Mono, tree + QStringLiteral("/b"), QStringLiteral("mono%1.ttf").arg(i, 2, 10, QLatin1Char('0')));
    const auto d = open();
    search(*d, QStringLiteral("mono"));
    ASSERT_EQ(matches(*d)->count(), 81);
    const QStringList lines = entries(*d);

    const int before = int(scheduler->waitForJobs(0, 0).size());
    button(*d, "cmdPrintList")->click();
    const QStringList jobs = scheduler->waitForJobs(before + 1);
    ASSERT_EQ(jobs.size(), before + 1);
    const QString printed = pdfText(jobs.last());
    // Each entry takes one printed line, since the count of lines holding "; " equals the number
    // of entries.
    EXPECT_EQ(printed.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("; ")).size(), lines.size());
    qsizetype at = 0;
    for (const QString &line : lines) {
        const qsizetype found = printed.indexOf(line, at);
        ASSERT_GE(found, 0) << line.toStdString() << " not in order in:\n" << printed.toStdString();
        // Searching on from the end of the last find checks that the entries are printed in list
        // order.
        at = found + line.size();
    }
    EXPECT_GE(pdfPageCount(jobs.last()), 2);
    // Plain text in a fixed-pitch face: no ligature turns a path's "fi" into
    // another character.
    EXPECT_EQ(pdfFonts(jobs.last()), QStringList{QStringLiteral("LiberationMono")});
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    // A job the printer took leaves no file in docs/; the later check for exactly one file relies
    // on this.
    EXPECT_EQ(m_dialogs.shown.front().prompt, QStringLiteral("The list was sent to the printer '") + Queue + "'.");

    // Without a printer the list goes to a PDF file, and the message names it.
    scheduler->stop();
    m_dialogs.clear();
    button(*d, "cmdPrintList")->click();
    const QStringList files = QDir(m_dir.path() + QStringLiteral("/docs")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString pdf = m_dir.path() + QStringLiteral("/docs/") + files.first();
    EXPECT_TRUE(pdfText(pdf).contains(lines.first()));
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown.front().prompt, QStringLiteral("The list was saved in '") + pdf + "'.");
}

} // namespace
} // namespace glyphor::test

int main(int argc, char **argv)
{
    // The scheduler lives across every test and is torn down when main returns.
    glyphor::test::PrivateCups cups;
    return glyphor::test::runTests(argc, argv, [&] {
        // Starts the queue the print tests use and publishes the scheduler. The pointer is set
        // even if the start fails; the print tests then report the scheduler's error.
        cups.start(glyphor::test::Queue);
        glyphor::test::scheduler = &cups;
    });
}
