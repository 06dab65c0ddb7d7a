// The Compare Fonts window: rows drawn in their own faces, faces added only
// for the rows near the view, the filters and their count, the keys, the
// dark palette and what a screen reader reads.
#include "compare/frm_compare.h"

#include "compare/compare_model.h"
#include "platform/font_coverage.h"
#include "platform/font_style_reader.h"
#include "platform/font_system.h"

#include "dark_palette.h"
#include "fake_font_system.h"
#include "font_fixtures.h"
#include "modal_dialog.h"
#include "test_environment.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace glyphor;
using namespace glyphor::test;

namespace {

// Each test gets a fresh temporary folder and its own font system, style reader and coverage. The
// fake font system wraps the real Linux one and exposes added, a map whose keys' file names end in
// an index such as 0.fot.
class CompareWindowTest : public ::testing::Test
{
protected:
    // Builds the window over the fixture's fonts, style reader and coverage, without showing it.
    std::unique_ptr<frmCompare> open(const CompareInput &input)
    {
        auto dialog = std::make_unique<frmCompare>(
            CompareServices{m_fonts, *m_styleReader, *m_coverage}, input);
        return dialog;
    }
    // Waits until the window is exposed, so the list has a size and rows in view, before waiting
    // for those rows' faces.
    static void showAndPaint(frmCompare &dialog)
    {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        waitForFaces(dialog);
    }
    // Draws the rows in view and waits until they have their fonts.
    static void waitForFaces(frmCompare &dialog)
    {
        // A synchronous repaint makes the view draw the rows it shows.
        list(dialog)->viewport()->repaint();
        QCoreApplication::processEvents();
        // Processes events for at most 10000 rounds while FacesPending is true. If it is still
        // true afterwards the expectation fails, so a load that never ends stops the wait instead
        // of hanging the test.
        for (int turns = 0; dialog.FacesPending() && turns < 10000; ++turns)
            QCoreApplication::processEvents();
        EXPECT_FALSE(dialog.FacesPending());
    }
    static QListView *list(frmCompare &dialog)
    {
        return dialog.findChild<QListView *>(QStringLiteral("lstCompare"));
    }
    template <typename T> static T *control(frmCompare &dialog, const char *name)
    {
        return dialog.findChild<T *>(QString::fromLatin1(name));
    }
    // A folder holding the files, copied under their own names.
    CompareInput filesInput(const QStringList &sources)
    {
        CompareInput input;
        input.filesView = true;
        input.folder = m_dir.path();
        for (const QString &source : sources) {
            const QString name = QFileInfo(source).fileName();
            // QFile::copy does not overwrite, so every source must have a distinct file name.
            EXPECT_TRUE(QFile::copy(source, m_dir.filePath(name)));
            input.names.append(name);
            // One unchecked row per file, so no row is checked.
            input.checks.append(false);
        }
        input.sampleText = QStringLiteral("Hamburgefonstiv 0123 WAVE");
        return input;
    }
    // The resources added now, by the index of their font.
    QStringList addedResources() const
    {
        // Keeps only the keys' file names, so entries read as 0.fot or 79.fot.
        QStringList names;
        for (auto it = m_fonts.added.cbegin(); it != m_fonts.added.cend(); ++it)
            names.append(QFileInfo(it.key()).fileName());
        return names;
    }

    QTemporaryDir m_dir;
    // m_realFonts is declared before m_fonts, which is built from it, so it is initialised first.
    std::unique_ptr<FontSystem> m_realFonts = makeLinuxFontSystem();
    FakeFontSystem m_fonts{m_realFonts.get()};
    std::unique_ptr<FontStyleReader> m_styleReader = makeFreeTypeStyleReader();
    std::unique_ptr<FontCoverage> m_coverage = makeFontconfigCoverage();
};

// The same fc-list family lookup as the command test's: comma-separated names are split into
// separate entries.
QStringList familiesWith(const QString &pattern)
{
    QProcess process;
    process.start(QStringLiteral("fc-list"), {pattern, QStringLiteral("family")});
    EXPECT_TRUE(process.waitForFinished(30000));
    QStringList families;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        families += line.split(u',');
    return families;
}

const QStringList Typefaces = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                               QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Sans")};

// Four typeface rows, none checked, with a short sample text.
CompareInput typefacesInput()
{
    CompareInput input;
    input.names = Typefaces;
    input.checks = QList<bool>(Typefaces.size(), false);
    input.sampleText = QStringLiteral("Sample");
    return input;
}

} // namespace

TEST_F(CompareWindowTest, EachFileRowIsDrawnInTheFilesOwnFace)
{
    // Files of several weights, widths and two families, so each row's face must come from its own
    // file.
    CompareInput input = filesInput({DejaVuSans, DejaVuSansExtraLight, DejaVuSansCondensed,
                                     DejaVuSerifBoldItalic, LiberationSerifItalic});
    QFile notAFont(m_dir.filePath(QStringLiteral("notes.ttf")));
    ASSERT_TRUE(notAFont.open(QIODevice::WriteOnly));
    notAFont.write("not a font");
    notAFont.close();
    // The text file is added as a row after the copies, so it is in the folder but is not a font.
    input.names.append(QStringLiteral("notes.ttf"));
    input.checks.append(false);

    const auto dialog = open(input);
    showAndPaint(*dialog);
    QAbstractItemModel *model = list(*dialog)->model();
    ASSERT_EQ(model->rowCount(), input.names.size());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QString name = index.data(Qt::DisplayRole).toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(name, input.names[row]);
        if (name == QStringLiteral("notes.ttf")) {
            // The non-font row stays listed but is marked unusable, and no face is checked for it.
            EXPECT_FALSE(index.data(CompareModel::UsableRole).toBool());
            continue;
        }
        ASSERT_TRUE(index.data(CompareModel::UsableRole).toBool());
        const QFont font = index.data(CompareModel::FontRole).value<QFont>();
        // The row's font must draw the same glyphs the file holds, as the two fixture helpers
        // report.
        EXPECT_EQ(drawnGlyphs(font), fileGlyphs(m_dir.filePath(name)));
    }
}

TEST_F(CompareWindowTest, ATypefaceIsDrawnInItsFamilyAtTheWindowsSize)
{
    CompareInput input = typefacesInput();
    input.pointSize = 150; // beyond the largest size
    const auto dialog = open(input);
    showAndPaint(*dialog);
    // The spin box clamps the requested 150 to 99, and the row's font takes the clamped size.
    EXPECT_EQ(control<QSpinBox>(*dialog, "spnSize")->value(), 99);
    const QModelIndex first = list(*dialog)->model()->index(0, 0);
    const QFont font = first.data(CompareModel::FontRole).value<QFont>();
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font.pointSize(), 99);
    EXPECT_EQ(drawnGlyphs(font), fileGlyphs(DejaVuSans));
    control<QSpinBox>(*dialog, "spnSize")->setValue(20);
    // Changing the size changes the font the same row returns, without reopening the window.
    EXPECT_EQ(first.data(CompareModel::FontRole).value<QFont>().pointSize(), 20);
}

TEST_F(CompareWindowTest, FacesAreAddedForTheRowsNearTheViewAndLetGoAfter)
{
    CompareInput input;
    input.filesView = true;
    input.folder = m_dir.path();
    for (int i = 0; i < 80; ++i) {
        // 80 copies of one file, named copy00 to copy79 through the two-digit zero padding.
        const QString name = QStringLiteral("copy%1.ttf").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(DejaVuSans, m_dir.filePath(name)));
        input.names.append(name);
        input.checks.append(false);
    }
    input.sampleText = QStringLiteral("Sample");
    {
        // The inner scope destroys the window before the final check.
        const auto dialog = open(input);
        // A window 300 pixels high shows only some of the 80 rows, so fewer than 20 faces are
        // expected at first.
        dialog->resize(500, 300);
        showAndPaint(*dialog);
        const QStringList first = addedResources();
        EXPECT_FALSE(first.isEmpty());
        EXPECT_LT(first.size(), 20);
        EXPECT_TRUE(first.contains(QStringLiteral("0.fot")));

        list(*dialog)->scrollToBottom();
        waitForFaces(*dialog);
        // Scrolling to the end adds the last rows' faces, and ReleaseFacesOutOfView then drops the
        // first rows'. What remains holds 79 but not 0, and fewer than 40 in all.
        dialog->ReleaseFacesOutOfView();
        const QStringList last = addedResources();
        EXPECT_TRUE(last.contains(QStringLiteral("79.fot")));
        EXPECT_FALSE(last.contains(QStringLiteral("0.fot")));
        EXPECT_LT(last.size(), 40);
    }
    // Closed: nothing the window added stays added.
    EXPECT_TRUE(m_fonts.added.isEmpty());
}

TEST_F(CompareWindowTest, TheFiltersKeepWhatFontconfigSaysAndTheWindowCountsThem)
{
    const auto dialog = open(typefacesInput());
    showAndPaint(*dialog);
    auto *count = control<QLabel>(*dialog, "lblCount");
    // With no filter all four fonts count as shown, and lblWhich gives the reason all of them are
    // compared.
    EXPECT_EQ(count->text(), QStringLiteral("4 of 4 fonts shown"));
    EXPECT_EQ(control<QLabel>(*dialog, "lblWhich")->text(),
              QStringLiteral("All 4 listed typefaces (none is checked)."));

    // The expected rows come from fc-list's answer for the Hebrew letter, and the asserts make
    // them neither none nor all of the rows.
    const QStringList hebrew = familiesWith(QStringLiteral(":charset=5d0"));
    QList<int> expected;
    for (int row = 0; row < Typefaces.size(); ++row) {
        if (hebrew.contains(Typefaces[row]))
            expected.append(row);
    }
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_LT(expected.size(), Typefaces.size());

    // "Can show" asks for the sample text unless given its own text.
    control<QCheckBox>(*dialog, "chkCanShow")->setChecked(true);
    // All four fonts hold the letters of Sample, so turning the filter on keeps every row.
    EXPECT_EQ(dialog->ShownRows(), (QList<int>{0, 1, 2, 3}));
    auto *sample = control<QLineEdit>(*dialog, "txtSample");
    sample->setFocus();
    // Moves the cursor to the end so the typed letter is appended.
    sample->end(false);
    // A letter no key of the test's keyboard has, typed as an input method
    // would.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u05D0"));
    QCoreApplication::sendEvent(sample, &typed);
    ASSERT_EQ(sample->text(), QStringLiteral("Sample\u05D0"));
    // The Can show filter follows the edited sample text at once and keeps only the fonts that
    // hold the Hebrew letter.
    EXPECT_EQ(dialog->ShownRows(), expected);
    // The count label follows the filter, for example 2 of 4 when two fonts are kept.
    EXPECT_EQ(count->text(), QStringLiteral("%1 of 4 fonts shown").arg(expected.size()));
    control<QLineEdit>(*dialog, "txtCanShow")->setText(QStringLiteral("abc"));
    // A text of its own in txtCanShow replaces the sample text for the filter, and all four fonts
    // hold abc.
    EXPECT_EQ(dialog->ShownRows(), (QList<int>{0, 1, 2, 3}));
    control<QCheckBox>(*dialog, "chkCanShow")->setChecked(false);

    // greekAndHebrew holds fc-list's answer for he alone. The loop also requires el, so a row must
    // cover both languages.
    const QStringList greekAndHebrew = familiesWith(QStringLiteral(":lang=he"));
    const QStringList greek = familiesWith(QStringLiteral(":lang=el"));
    expected.clear();
    for (int row = 0; row < Typefaces.size(); ++row) {
        if (greekAndHebrew.contains(Typefaces[row]) && greek.contains(Typefaces[row]))
            expected.append(row);
    }
    dialog->SetLanguages({QStringLiteral("el"), QStringLiteral("he")});
    EXPECT_EQ(dialog->ShownRows(), expected);
    // lblLanguages names each code by its language name with the code in parentheses, in the order
    // given.
    EXPECT_EQ(control<QLabel>(*dialog, "lblLanguages")->text(), QStringLiteral("Greek (el), Hebrew (he)"));
    dialog->SetLanguages({QStringLiteral("ja")});
    // No font here covers Japanese, so nothing is shown and Check these is disabled.
    EXPECT_TRUE(dialog->ShownRows().isEmpty());
    EXPECT_FALSE(control<QPushButton>(*dialog, "cmdCheck")->isEnabled());
    // An empty list clears the language filter.
    dialog->SetLanguages({});
    EXPECT_EQ(dialog->ShownRows(), (QList<int>{0, 1, 2, 3}));
}

TEST_F(CompareWindowTest, TheCheckedRowsAreComparedAndCheckTheseReportsTheShownOnes)
{
    CompareInput input = typefacesInput();
    input.checks = {true, false, true, true};
    const auto dialog = open(input);
    showAndPaint(*dialog);
    // Rows 0, 2 and 3 are checked, so only those are compared, and lblWhich counts them.
    EXPECT_EQ(control<QLabel>(*dialog, "lblWhich")->text(), QStringLiteral("The 3 checked typefaces."));
    dialog->SetLanguages({QStringLiteral("he")});
    const QList<int> shown = dialog->ShownRows();
    // The spy records the argument of checkFonts, the shown rows as a list of row indices.
    QSignalSpy checked(dialog.get(), &frmCompare::checkFonts);
    control<QPushButton>(*dialog, "cmdCheck")->click();
    ASSERT_EQ(checked.size(), 1);
    EXPECT_EQ(checked.at(0).at(0).value<QList<int>>(), shown);
    // Each shown row was a checked one, since unchecked row 1 was never compared.
    for (const int row : shown)
        EXPECT_TRUE(input.checks[row]);
    // Check these also closes the window.
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(CompareWindowTest, KeysAsInTheOtherDialogs)
{
    {
        const auto dialog = open(typefacesInput());
        showAndPaint(*dialog);
        // Makes the dialog the active window so that keys go to its focus widget.
        QApplication::setActiveWindow(dialog.get());
        // Typing goes to the sample text first.
        EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(*dialog, "txtSample"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        // Escape closes the window as rejected.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    {
        // Enter on a row shows its font in the main window, and closes.
        const auto dialog = open(typefacesInput());
        showAndPaint(*dialog);
        QApplication::setActiveWindow(dialog.get());
        QSignalSpy shown(dialog.get(), &frmCompare::showFont);
        QListView *rows = list(*dialog);
        rows->setFocus();
        // With row 2 current, Return sends showFont with 2 and accepts the dialog.
        rows->setCurrentIndex(rows->model()->index(2, 0));
        QTest::keyClick(rows, Qt::Key_Return);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.at(0).at(0).toInt(), 2);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    {
        // A double-click shows the font and leaves the window open.
        const auto dialog = open(typefacesInput());
        showAndPaint(*dialog);
        QSignalSpy shown(dialog.get(), &frmCompare::showFont);
        QListView *rows = list(*dialog);
        const QRect second = rows->visualRect(rows->model()->index(1, 0));
        // The plain click comes first, as in a real double-click's events.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, second.center());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.at(0).at(0).toInt(), 1);
        // Unlike Return, the double-click leaves the window open.
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(CompareWindowTest, RowsAreReadAsTheirNamesAndWrapWhenAsked)
{
    const auto dialog = open(typefacesInput());
    showAndPaint(*dialog);
    QListView *rows = list(*dialog);
    for (int row = 0; row < Typefaces.size(); ++row)
        EXPECT_EQ(rows->model()->index(row, 0).data(Qt::AccessibleTextRole).toString(), Typefaces[row]);
    // The view's accessible children must read the same names, in row order.
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(rows);
    ASSERT_NE(view, nullptr);
    QStringList read;
    for (int i = 0; i < view->childCount(); ++i)
        read.append(view->child(i)->text(QAccessible::Name));
    EXPECT_EQ(read, Typefaces);

    // Narrowed to 320 pixels so that the long sample cannot fit on one line. The row's single-line
    // height is measured before wrap is turned on.
    dialog->resize(320, dialog->height());
    QCoreApplication::processEvents();
    const int oneLine = rows->visualRect(rows->model()->index(0, 0)).height();
    control<QLineEdit>(*dialog, "txtSample")
        ->setText(QStringLiteral("A sample text long enough to need several lines in a narrow window "
                                 "at this size, and then some more words"));
    control<QCheckBox>(*dialog, "chkWrap")->setChecked(true);
    waitForFaces(*dialog);
    waitForFaces(*dialog);
    // The wrapped row must be at least twice the single-line height, less 20 pixels.
    EXPECT_GT(rows->visualRect(rows->model()->index(0, 0)).height(), 2 * oneLine - 20);
}

TEST_F(CompareWindowTest, ReadableInADarkPalette)
{
    const DarkPalette dark;
    const auto dialog = open(typefacesInput());
    showAndPaint(*dialog);
    QListView *rows = list(*dialog);
    // Grabs only row 3's rectangle from the viewport.
    const QImage image = rows->viewport()->grab(rows->visualRect(rows->model()->index(3, 0))).toImage();
    int light = 0;
    int dim = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Pixels with a gray level above 160 count as light and those below 80 as dim. Those
            // in between count as neither.
            if (qGray(image.pixel(x, y)) > 160)
                ++light;
            else if (qGray(image.pixel(x, y)) < 80)
                ++dim;
        }
    }
    // Light ink on a dark ground.
    EXPECT_GT(light, 50);
    // Over 50 light pixels shows that ink was drawn, and more dim pixels than light ones shows
    // that the ground is dark.
    EXPECT_GT(dim, light);
}

TEST_F(CompareWindowTest, LanguagesAreChosenByNameFromFontconfigsList)
{
    const auto dialog = open(typefacesInput());
    showAndPaint(*dialog);
    QStringList offered;
    // The language chooser is modal. The lambda reads every offered name, then for each wanted
    // name filters the list with txtFind and checks the first row left.
    const auto driven = driveNextModalDialog([&](QDialog &chooser) {
        auto *find = chooser.findChild<QLineEdit *>(QStringLiteral("txtFind"));
        auto *languages = chooser.findChild<QListView *>(QStringLiteral("lstLanguages"));
        ASSERT_NE(find, nullptr);
        ASSERT_NE(languages, nullptr);
        QAbstractItemModel *model = languages->model();
        for (int row = 0; row < model->rowCount(); ++row)
            offered.append(model->index(row, 0).data().toString());
        for (const QString &name : {QStringLiteral("Greek (el)"), QStringLiteral("Russian (ru)")}) {
            find->setText(name);
            ASSERT_GE(model->rowCount(), 1) << name.toStdString();
            // The row is checked through the model's check state rather than by clicking its box.
            model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        }
        // The find text is cleared before accepting, and both checks must survive that.
        find->clear();
        chooser.accept();
    });
    control<QPushButton>(*dialog, "cmdLanguages")->click();
    EXPECT_TRUE(*driven);
    EXPECT_TRUE(offered.contains(QStringLiteral("Japanese (ja)")));
    // The chooser offers one entry per fontconfig language, no more and no fewer.
    EXPECT_EQ(offered.size(), m_coverage->Languages().size());
    // The window returns the chosen languages as codes, el before ru.
    EXPECT_EQ(dialog->Languages(), (QStringList{QStringLiteral("el"), QStringLiteral("ru")}));
    EXPECT_EQ(control<QLabel>(*dialog, "lblLanguages")->text(), QStringLiteral("Greek (el), Russian (ru)"));
}
