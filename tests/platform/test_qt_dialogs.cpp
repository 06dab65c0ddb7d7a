/*
 * Tests the Qt dialogs: the file-filter conversion, message boxes, the About box and the file and
 * folder choosers. Every dialog runs modally and blocks the test, so a ModalAnswerer is created
 * first. Its timer keeps firing inside the dialog's own event loop, finds the active modal widget,
 * records what it shows into locals or a ShownBox, and then clicks, accepts, rejects or closes it.
 * The seen() check shows that the answer actually ran, rather than the call returning without ever
 * showing a window.
 */
#include "platform/dialogs.h"
#include "platform/file_dialog_filter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace glyphor;

namespace {

// Acts on the next modal window once it is shown, as a user would.
class ModalAnswerer
{
public:
    // The timer checks every 10 ms and stops at the first visible modal widget, so each answerer
    // acts exactly once. A second dialog needs a new answerer.
    explicit ModalAnswerer(std::function<void(QWidget *)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        // The timer is the connection's context object, so the slot dies with the answerer and
        // cannot fire after it is destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            m_timer.stop();
            m_seen = true;
            m_answer(modal);
        });
        m_timer.start();
    }

    // Stays false if no modal window became visible while the answerer existed.
    bool seen() const { return m_seen; }

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    bool m_seen = false;
};

struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

} // namespace

// A filter is a run of description and pattern parts separated by "|", with patterns inside a part
// separated by ";".
struct FilterCase
{
    const char *name;
    QString filter;
    QString expected;
};

class FileFilterTest : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FileFilterTest, ConvertsToQtForm)
{
    EXPECT_EQ(qtFileFilter(GetParam().filter), GetParam().expected);
}

// "*.exe" in any case and "*.*" both become "*". Blanks around patterns are dropped, a description
// without patterns gets "(*)", several filters are joined with ";;", and a trailing bar adds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Filters, FileFilterTest,
    ::testing::Values(
        FilterCase{"Empty", "", ""},
        FilterCase{"OnePattern", "Font files |*.ttf", "Font files (*.ttf)"},
        FilterCase{"SeveralPatterns", "Fonts|*.ttf;*.otf", "Fonts (*.ttf *.otf)"},
        FilterCase{"BlanksAroundPatterns", "Fonts | *.ttf ; *.otf ", "Fonts (*.ttf *.otf)"},
        FilterCase{"ProgramsHaveNoExtension", "Internet Browsers |*.exe", "Internet Browsers (*)"},
        FilterCase{"UpperCaseExe", "Programs|*.EXE", "Programs (*)"},
        FilterCase{"StarDotStar", "All files|*.*", "All files (*)"},
        FilterCase{"TwoFilters", "Fonts|*.ttf|Text|*.txt", "Fonts (*.ttf);;Text (*.txt)"},
        FilterCase{"DescriptionWithoutPatterns", "Anything", "Anything (*)"},
        FilterCase{"TrailingBar", "Fonts|*.ttf|", "Fonts (*.ttf)"}),
    [](const auto &info) { return std::string(info.param.name); });

// The code adds a button-set value (0 to 5) to an icon value: 16 gives Critical, 32 Question, 48
// Warning and 64 Information. For example, 2 + 48 gives Abort, Retry and Ignore with a warning
// icon.
struct MsgBoxCase
{
    const char *name;
    int code;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    int result;
};

class QtMsgBoxTest : public ::testing::TestWithParam<MsgBoxCase>
{
};

TEST_P(QtMsgBoxTest, ShowsIconAndButtonsAndReturnsThePressedOne)
{
    ShownBox shown;
    const QMessageBox::StandardButton press = GetParam().press;
    // Captures press by value, because the lambda runs later from the timer.
    ModalAnswerer answerer([&shown, press](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.buttons = box->standardButtons();
        box->button(press)->click();
    });

    // The text checks that "\r\n" becomes "\n" while the markup-like "<b>" is passed through into
    // the box text unchanged.
    const int result = makeQtDialogs()->MsgBox("First line\r\nSecond <b>line</b>", GetParam().code,
                                               "Please Note");
    ASSERT_TRUE(answerer.seen());
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(shown.title, QString("Please Note"));
    EXPECT_EQ(shown.text, QString("First line\nSecond <b>line</b>"));
    EXPECT_EQ(shown.icon, GetParam().icon);
    EXPECT_EQ(shown.buttons, GetParam().buttons);
}

using B = QMessageBox::StandardButton;

INSTANTIATE_TEST_SUITE_P(
    Codes, QtMsgBoxTest,
    ::testing::Values(
        MsgBoxCase{"OkOnlyInformation", 64, QMessageBox::Information, B::Ok, B::Ok, MbResult::Ok},
        MsgBoxCase{"OkCancelCritical", 1 + 16, QMessageBox::Critical, B::Ok | B::Cancel, B::Cancel,
                   MbResult::Cancel},
        MsgBoxCase{"AbortRetryIgnoreWarning", 2 + 48, QMessageBox::Warning,
                   B::Abort | B::Retry | B::Ignore, B::Ignore, MbResult::Ignore},
        MsgBoxCase{"YesNoCancelQuestion", 3 + 32, QMessageBox::Question, B::Yes | B::No | B::Cancel,
                   B::No, MbResult::No},
        MsgBoxCase{"YesNoWithoutIcon", 4, QMessageBox::NoIcon, B::Yes | B::No, B::Yes,
                   MbResult::Yes},
        MsgBoxCase{"RetryCancelInformation", 5 + 64, QMessageBox::Information,
                   B::Retry | B::Cancel, B::Retry, MbResult::Retry}),
    [](const auto &info) { return std::string(info.param.name); });

// Adding 256 to a Yes/No code (4) makes the second button, No, the default. The click still
// chooses Yes, so the result and the default are checked separately.
TEST(QtDialogsTest, DefaultButtonCodeChoosesTheSecondButton)
{
    QMessageBox::StandardButton defaultButton = B::NoButton;
    ModalAnswerer answerer([&defaultButton](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        defaultButton = box->standardButton(box->defaultButton());
        box->button(B::Yes)->click();
    });
    EXPECT_EQ(makeQtDialogs()->MsgBox("Delete?", 4 + 256, "Title"), MbResult::Yes);
    EXPECT_EQ(defaultButton, B::No);
}

TEST(QtDialogsTest, ClosingTheBoxAnswersItsWayOut)
{
    // A Yes/No/Cancel box (3) closed without a click returns Cancel.
    ModalAnswerer answerer([](QWidget *modal) { modal->close(); });
    EXPECT_EQ(makeQtDialogs()->MsgBox("Go on?", 3, "Title"), MbResult::Cancel);
}

// OpenFile reports a cancel as nullopt, whereas BrowseForFolder reports one as an empty string.
// The filter reaches the dialog already converted.
TEST(QtDialogsTest, CancelledChoosersGiveNothing)
{
    {
        ModalAnswerer answerer([](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QString("Find Browser"));
            EXPECT_EQ(dialog->nameFilters(), QStringList("Internet Browsers (*)"));
            dialog->reject();
        });
        EXPECT_EQ(makeQtDialogs()->OpenFile({"Find Browser", "Internet Browsers |*.exe", "", ""}),
                  std::nullopt);
        EXPECT_TRUE(answerer.seen());
    }
    {
        ModalAnswerer answerer([](QWidget *modal) {
            EXPECT_EQ(modal->windowTitle(), QString("Select a destination"));
            // This cast is not checked, so it assumes the folder chooser is a QDialog.
            qobject_cast<QDialog *>(modal)->reject();
        });
        EXPECT_EQ(makeQtDialogs()->BrowseForFolder("Select a destination", QString()), QString());
        EXPECT_TRUE(answerer.seen());
    }
}

TEST(QtDialogsTest, ChoosersOpenAtTheirStartFolderElseAtHomeNeverTheWorkingFolder)
{
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    const QString home = QDir::homePath();
    const QString gone = start.filePath("gone");
    // If the working folder were home, the home fallback and a working-folder fallback would look
    // the same and the test could not tell them apart.
    ASSERT_NE(QDir::currentPath(), home);
    const auto openedAt = [](const std::function<void()> &choose) {
        QString folder;
        ModalAnswerer answerer([&folder](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        choose();
        EXPECT_TRUE(answerer.seen());
        return folder;
    };
    const auto browse = [&](const QString &from) {
        return openedAt([&] { makeQtDialogs()->BrowseForFolder("Select a destination", from); });
    };
    // An empty start folder and one that no longer exists both fall back to home.
    EXPECT_EQ(browse(start.path()), start.path());
    EXPECT_EQ(browse(QString()), home);
    EXPECT_EQ(browse(gone), home);

    // The OpenFile fields are title, filter, file and folder.
    const auto open = [&](const QString &file, const QString &folder) {
        return openedAt([&] { makeQtDialogs()->OpenFile({"Find Browser", "Internet Browsers |*.exe", file, folder}); });
    };
    // The given folder is used when the file is empty or its folder is gone. If both are empty,
    // home is used.
    EXPECT_EQ(open(QString(), start.path()), start.path());
    EXPECT_EQ(open(gone + "/browser", start.path()), start.path());
    EXPECT_EQ(open(QString(), QString()), home);
    // When the folder is gone but the file's folder exists, the chooser opens in the file's
    // folder.
    EXPECT_EQ(open(start.filePath("browser"), gone), start.path()) << "the file's folder";
}

TEST(QtDialogsTest, OpenFileReturnsTheChosenFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("firefox"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ModalAnswerer answerer([](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        static_cast<QDialog *>(dialog)->accept();
    });
    // Accepting right away, with the file preselected, returns that file's full path.
    EXPECT_EQ(makeQtDialogs()->OpenFile({"Find Browser", "Internet Browsers |*.exe",
                                         dir.filePath("firefox"), ""}),
              std::optional<QString>(dir.filePath("firefox")));
}

TEST(QtDialogsTest, AboutBoxCaptionAndText)
{
    ShownBox shown;
    const auto answer = [&shown](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        shown.title = box->windowTitle();
        shown.text = box->text();
        box->button(B::Ok)->click();
    };
    {
        ModalAnswerer answerer(answer);
        // An empty title gives "About Glyphor", and "\r\n" in the text becomes "\n".
        makeQtDialogs()->About("", "Glyphor Version 3.10 32-bit\r\nCopyright");
    }
    EXPECT_EQ(shown.title, QString("About Glyphor"));
    EXPECT_EQ(shown.text, QString("Glyphor Version 3.10 32-bit\nCopyright"));
    {
        ModalAnswerer answerer(answer);
        makeQtDialogs()->About("Font Tool", "x");
    }
    EXPECT_EQ(shown.title, QString("Font Tool"));
}
