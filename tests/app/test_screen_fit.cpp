// Every window of the program, and a message box with a long text, lies
// within the available area of a 1280 x 1024 screen, its buttons on the
// screen. Run at 1x and at QT_SCALE_FACTOR=2, where the screen is 640 x 512.
#include "app/frm_main.h"
#include "app/frm_startup.h"
#include "base/form_tools.h"
#include "catalog/dir_list_box.h"
#include "copy/frm_sel_dir.h"
#include "fake_instance_channel.h"
#include "main_window_fixture.h"
#include "modal_dialog.h"
#include "platform/dialogs.h"
#include "platform/instance_lock.h"
#include "print/frm_cancel.h"
#include "test_environment.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace glyphor::test {
namespace {

// "" when window's frame lies within the available area of its screen, else
// where it lies and the room there.
std::string offScreen(const QWidget &window)
{
    const QRect room = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (room.contains(frame))
        return "";
    return QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7")
        .arg(window.objectName())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(room.width())
        .arg(room.height())
        .toStdString();
}

// "" when every button of box lies within the box and the screen, else the
// buttons that do not.
std::string buttonsOffScreen(const QWidget &box)
{
    const QRect room = box.screen()->availableGeometry();
    std::string off;
    for (const QAbstractButton *button : box.findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(&box))
            continue;
        const QRect inBox(button->mapTo(&box, QPoint(0, 0)), button->size());
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!box.rect().contains(inBox) || !room.contains(onScreen))
            off += " '" + button->text().toStdString() + "'";
    }
    return off;
}

QString manyLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Noto Sans Family Number %1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

class ScreenFit : public ::testing::Test
{
protected:
    frmMain &shown()
    {
        if (!m_shown) {
            frmMain &w = f.load();
            w.show();
            QApplication::setActiveWindow(&w);
            QApplication::processEvents();
            m_shown = true;
        }
        return f.window();
    }

    // Where the dialog the main window's command opens lies.
    std::string offScreenDialogOf(const char *command)
    {
        frmMain &w = shown();
        std::string off = "not driven";
        const auto driven = driveNextModalDialog([&](QDialog &dialog) {
            off = offScreen(dialog) + buttonsOffScreen(dialog);
        });
        w.findChild<QAction *>(QString::fromLatin1(command))->trigger();
        EXPECT_TRUE(*driven) << command;
        return off;
    }

    // The shown window, previewing a font file, so that Font Information
    // has a face to show.
    frmMain &showingAFontFile()
    {
        const QString folder = f.scratchDir();
        copyFixture(LiberationSans, folder, QStringLiteral("LiberationSans-Regular.ttf"));
        frmMain &w = shown();
        w.SetTab(1);
        ui(w).dirDirectory->SetPath(folder);
        return w;
    }

    MainWindowFixture f;
    bool m_shown = false;
};

TEST_F(ScreenFit, TheTestsScreenIsTheOneTheyDescribe)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal scale = qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2.0 : 1.0;
    EXPECT_EQ(screen->availableGeometry().size(), QSize(1280, 1024) / scale);
}

TEST_F(ScreenFit, TheMainWindowAndTheDialogsOfItsMenusFit)
{
    EXPECT_EQ(offScreen(shown()), "");
    for (const char *command : {"selPrint", "selARCST", "selAddSite", "selFindFont"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(offScreenDialogOf(command), "");
    }
}

// The controls of dialog that the Tab key reaches but that lie outside the
// part of the dialog shown, once each has the focus.
QStringList hiddenWhenFocused(QDialog &dialog)
{
    QApplication::setActiveWindow(&dialog);
    QStringList hidden;
    QWidget *first = QApplication::focusWidget();
    QWidget *focused = first;
    do {
        if (!focused)
            return {QStringLiteral("no focus")};
        // The part of the dialog its control shows: the dialog, or the
        // visible part of the area it scrolls in.
        QRect shown = dialog.rect();
        for (QWidget *parent = focused->parentWidget(); parent && parent != &dialog; parent = parent->parentWidget())
            shown &= QRect(parent->mapTo(&dialog, QPoint(0, 0)), parent->size());
        if (!shown.contains(QRect(focused->mapTo(&dialog, QPoint(0, 0)), focused->size())))
            hidden << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
    } while (focused != first && hidden.size() < 50);
    return hidden;
}

TEST_F(ScreenFit, FontInformationFitsAndShowsEachFieldItsFocusIsIn)
{
    frmMain &w = showingAFontFile();
    EXPECT_EQ(offScreenDialogOf("selFontInfo"), "");

    QStringList hidden = {QStringLiteral("not driven")};
    const auto driven = driveNextModalDialog([&](QDialog &dialog) { hidden = hiddenWhenFocused(dialog); });
    w.findChild<QAction *>(QStringLiteral("selFontInfo"))->trigger();
    EXPECT_TRUE(*driven);
    EXPECT_EQ(hidden.join(u' '), QString());
}

// A dialog is placed over the main window; where the window lies in a
// corner of the screen, a dialog larger than it stays on the screen.
TEST_F(ScreenFit, TheDialogsOfAWindowInACornerFit)
{
    frmMain &w = showingAFontFile();
    const QRect room = w.screen()->availableGeometry();
    for (const bool topLeft : {true, false}) {
        SCOPED_TRACE(topLeft ? "top left" : "bottom right");
        const QSize size = w.frameGeometry().size();
        w.move(topLeft ? room.topLeft() : room.bottomRight() - QPoint(size.width(), size.height()) + QPoint(1, 1));
        QApplication::processEvents();
        ASSERT_EQ(offScreen(w), "");
        for (const char *command : {"selPrint", "selARCST", "selAddSite", "selFindFont", "selFontInfo"}) {
            SCOPED_TRACE(command);
            EXPECT_EQ(offScreenDialogOf(command), "");
        }
    }
}

TEST_F(ScreenFit, TheProgressAndDestinationDialogsFit)
{
    frmMain &w = shown();
    const QFont font = FormFont(f.fonts);
    frmCancel progress(font, &w);
    progress.show();
    EXPECT_EQ(offScreen(progress) + buttonsOffScreen(progress), "");
    frmSelDir destination(f.system, f.dialogs, font, QStringLiteral("/"), QStringLiteral("/"), &w);
    destination.show();
    EXPECT_EQ(offScreen(destination) + buttonsOffScreen(destination), "");
}

TEST_F(ScreenFit, TheSplashAndTheWindowItLoadsFit)
{
    InstanceLock lock(f.scratchDir() + QStringLiteral("glyphor.lock"));
    FakeInstanceChannel channel;
    frmStartup splash(*f.services, lock, channel, {});
    const auto main = splash.Form_Load();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(offScreen(*main), "");
    // Hidden once the main window is shown, the splash keeps its place.
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(offScreen(splash), "");
}

// The real message box, answered as a user would, with what it showed.
struct ShownBox
{
    std::string off = "not shown";
    // With its details shown.
    std::string offWithDetails = "no details";
    QString text;
    QString details;
    int result = 0;
};

ShownBox showBox(const std::function<int()> &open, QMessageBox::StandardButton press)
{
    ShownBox shown;
    const auto driven = driveNextModalDialog([&](QDialog &dialog) {
        auto *box = qobject_cast<QMessageBox *>(&dialog);
        ASSERT_NE(box, nullptr);
        shown.off = offScreen(*box) + buttonsOffScreen(*box);
        shown.text = box->text();
        shown.details = box->detailedText();
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::ActionRole) {
                button->click();
                QApplication::processEvents();
                shown.offWithDetails = offScreen(*box) + buttonsOffScreen(*box);
            }
        }
        box->button(press)->click();
    });
    shown.result = open();
    EXPECT_TRUE(*driven);
    return shown;
}

TEST_F(ScreenFit, AMessageBoxWithALongTextFitsWithTheWholeTextInItsDetails)
{
    shown();
    const auto dialogs = makeQtDialogs();
    const QString text = QStringLiteral("These system families are not removed:\r\n") + manyLines(300)
                         + QStringLiteral("\r\nRemove the others?");
    const ShownBox box = showBox([&] { return dialogs->MsgBox(text, Mb::YesNo + Mb::Question, QStringLiteral("Remove")); },
                                 QMessageBox::No);
    EXPECT_EQ(box.off, "");
    EXPECT_EQ(box.offWithDetails, "");
    EXPECT_EQ(box.result, MbResult::No);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("These system families are not removed:\nNoto Sans Family Number 1\n")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("\n...\nRemove the others?"))) << "the question stays";
    EXPECT_LT(box.text.size(), text.size());
    QString whole = text;
    whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(box.details, whole);
}

TEST_F(ScreenFit, ALongParagraphWithoutLineBreaksFits)
{
    shown();
    const auto dialogs = makeQtDialogs();
    QString text;
    for (int i = 0; i < 800; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    const ShownBox box = showBox([&] { return dialogs->MsgBox(text, Mb::OkOnly, QStringLiteral("Long")); },
                                 QMessageBox::Ok);
    EXPECT_EQ(box.off, "");
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("word0 word1 ")));
    EXPECT_EQ(box.offWithDetails, "");
    EXPECT_LT(box.text.size(), text.size());
    EXPECT_TRUE(box.details == text) << "the whole text in the details";
}

TEST_F(ScreenFit, AShortMessageIsShownAsItIs)
{
    shown();
    const auto dialogs = makeQtDialogs();
    const QString text = QStringLiteral("First line\r\nSecond line");
    const ShownBox box = showBox([&] { return dialogs->MsgBox(text, Mb::OkCancel, QStringLiteral("Short")); },
                                 QMessageBox::Ok);
    EXPECT_EQ(box.off, "");
    EXPECT_EQ(box.text, QStringLiteral("First line\nSecond line"));
    EXPECT_TRUE(box.details.isEmpty());
    EXPECT_EQ(box.offWithDetails, "no details");
    EXPECT_EQ(box.result, MbResult::Ok);
}

TEST_F(ScreenFit, TheAboutBoxWithALongTextFits)
{
    shown();
    const auto dialogs = makeQtDialogs();
    const ShownBox box = showBox(
        [&] {
            dialogs->About(QString(), manyLines(300));
            return 0;
        },
        QMessageBox::Ok);
    EXPECT_EQ(box.off, "");
    EXPECT_EQ(box.offWithDetails, "");
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Noto Sans Family Number 1\n")));
    EXPECT_FALSE(box.details.isEmpty());
}

} // namespace
} // namespace glyphor::test

// The tests' own screen: 1280 x 1024 pixels at 96 dpi, described to the
// offscreen platform in a file.
int main(int argc, char **argv)
{
    return glyphor::test::runTests(argc, argv, [] {
        const QString config = glyphor::test::TestEnvironment::instance().home() + QStringLiteral("/screens.json");
        QFile file(config);
        const QByteArray screens = R"({"screens":[{"name":"fit","x":0,"y":0,"width":1280,"height":1024,)"
                                   R"("logicalDpi":96,"dpr":1}]})";
        if (!file.open(QIODevice::WriteOnly) || file.write(screens) != screens.size())
            throw std::runtime_error("cannot write the screen description");
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    });
}
